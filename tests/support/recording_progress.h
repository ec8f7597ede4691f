#pragma once
// A progress window double: records whether it was shown, every step text,
// maximum and value, and runs a test's hooks as texts arrive.
#include <QList>
#include <QStringList>
#include <functional>

#include "platform/progress.h"

namespace testing_support {

class RecordingProgress final : public platform::ProgressWindow {
public:
    void showWindow() override
    {
        shown = true;
        if (onShow)
            onShow();
    }
    void setProgressText(const QString &text) override
    {
        texts << text;
        if (onText)
            onText(text);
    }
    void setProgressMaximum(int m) override { maxima << m; }
    void setProgressValue(int v) override { values << v; }
    void yield() override { ++yields; }

    bool shown = false;
    QStringList texts;
    QList<int> maxima;
    QList<int> values;
    int yields = 0;
    std::function<void()> onShow;
    std::function<void(const QString &)> onText;
};

} // namespace testing_support

#pragma once
// The small progress window of the programs that do one job and end (Upgrade's
// Form1, Shuttlebox's frmMain): the step in lblProgress, the progress in PB.
#include <QElapsedTimer>
#include <QWidget>

#include "platform/progress.h"

class QLabel;
class QProgressBar;

class ProgressForm : public QWidget, public platform::ProgressWindow {
public:
    ProgressForm(const QString &caption, const QString &firstStep, QWidget *parent = nullptr);

    void showWindow() override;
    void setProgressText(const QString &text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void yield() override;

    QLabel *lblProgress;
    QProgressBar *PB;

private:
    // A run may report every file or row; the window follows at the pace of
    // a screen, as painting and looking for events each time would cost more
    // than the work itself.
    QElapsedTimer painted_;
    QString pendingText_;
    int pendingValue_ = 0;
};

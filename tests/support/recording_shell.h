#pragma once
// The shell double: records every link opened and every program started, and
// answers with a set result. Installed for its lifetime.
#include <vector>

#include "platform/shell.h"

namespace testing_support {

struct ShellCall {
    enum Kind { OpenUrl, StartProgram } kind;
    QUrl url;
    QString program;
    QStringList arguments;
    QString workingFolder;
};

class RecordingShell final : public platform::Shell {
public:
    RecordingShell() : scope_(*this) {}

    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override;

    void setResult(bool result) { result_ = result; }
    const std::vector<ShellCall> &calls() const { return calls_; }

private:
    std::vector<ShellCall> calls_;
    bool result_ = true;
    platform::ShellScope scope_;
};

} // namespace testing_support

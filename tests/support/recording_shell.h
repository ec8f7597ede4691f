#pragma once
// The shell double: records every link opened and every program started, and
// answers with a set result. Installed for its lifetime.
#include <functional>
#include <vector>

#include "platform/shell.h"

namespace testing_support {

struct ShellCall {
    enum Kind { OpenUrl, StartProgram, StartProgramAndWait } kind;
    QUrl url;
    QString program;
    QStringList arguments;
    QString workingFolder;
    int waitMs = 0; // StartProgramAndWait only
};

class RecordingShell final : public platform::Shell {
public:
    RecordingShell() : scope_(*this) {}

    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override;
    platform::ProgramEnd startProgramAndWait(const QString &program, const QStringList &arguments, int waitMs,
                                             const QString &workingFolder) override;

    void setResult(bool result) { result_ = result; }
    // How every waited-for program ends (by default: it exits with status 0).
    void setProgramEnd(const platform::ProgramEnd &end) { end_ = end; }
    // Runs on every call once it is recorded, as if the program had started
    // (a fake player appearing on the bus, a file the program writes).
    void setOnCall(std::function<void(const ShellCall &)> onCall) { onCall_ = std::move(onCall); }
    const std::vector<ShellCall> &calls() const { return calls_; }

private:
    void record(ShellCall call);

    std::vector<ShellCall> calls_;
    bool result_ = true;
    platform::ProgramEnd end_{platform::ProgramEnd::Exited, 0, {}};
    std::function<void(const ShellCall &)> onCall_;
    platform::ShellScope scope_;
};

} // namespace testing_support

/*
 * Notes shell calls instead of carrying them out: each override builds a ShellCall, record()
 * stores it and runs the test's hook, and a preset answer is returned.
 */
#include "support/recording_shell.h"

namespace testing_support {

void RecordingShell::record(ShellCall call)
{
    calls_.push_back(std::move(call));
    // The answer is read after this, so a hook can still set the result of the call it sees.
    if (onCall_)
        onCall_(calls_.back());
}

bool RecordingShell::openUrl(const QUrl &url)
{
    record({ShellCall::OpenUrl, url, {}, {}, {}});
    return result_;
}

bool RecordingShell::startProgram(const QString &program, const QStringList &arguments,
                                  const QString &workingFolder)
{
    record({ShellCall::StartProgram, {}, program, arguments, workingFolder});
    return result_;
}

platform::ProgramEnd RecordingShell::startProgramAndWait(const QString &program, const QStringList &arguments,
                                                         int waitMs, const QString &workingFolder)
{
    record({ShellCall::StartProgramAndWait, {}, program, arguments, workingFolder, waitMs});
    return end_;
}

} // namespace testing_support

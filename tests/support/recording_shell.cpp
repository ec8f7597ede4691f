#include "support/recording_shell.h"

namespace testing_support {

bool RecordingShell::openUrl(const QUrl &url)
{
    calls_.push_back({ShellCall::OpenUrl, url, {}, {}, {}});
    return result_;
}

bool RecordingShell::startProgram(const QString &program, const QStringList &arguments,
                                  const QString &workingFolder)
{
    calls_.push_back({ShellCall::StartProgram, {}, program, arguments, workingFolder});
    return result_;
}

} // namespace testing_support

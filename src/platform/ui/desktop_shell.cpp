#include "platform/ui/desktop_shell.h"

namespace platform {

bool DesktopShell::openUrl(const QUrl &url)
{
    // Qt's own opening counts the opener's start as success: a desktop
    // without a web browser would open nothing and say nothing.
    return openWithDesktop(url);
}

bool DesktopShell::startProgram(const QString &program, const QStringList &arguments,
                                const QString &workingFolder)
{
    return startDetached(program, arguments, workingFolder);
}

ProgramEnd DesktopShell::startProgramAndWait(const QString &program, const QStringList &arguments, int waitMs,
                                             const QString &workingFolder)
{
    return startAndWait(program, arguments, waitMs, workingFolder);
}

} // namespace platform

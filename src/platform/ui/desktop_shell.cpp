#include "platform/ui/desktop_shell.h"

#include <QDesktopServices>

namespace platform {

bool DesktopShell::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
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

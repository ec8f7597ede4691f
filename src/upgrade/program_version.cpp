/*
 * Reads the version from the running executable, found through the /proc/self/exe link when there
 * is no application object to ask.
 */
#include "upgrade/program_version.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "shell/sysinfo.h"

QString ProgramVersion()
{
    const QFileInfo exe(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return GetVersionInfo(exe.absolutePath(), exe.fileName()).FileVersion;
}

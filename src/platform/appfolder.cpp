/*
 * Works out the program's folders from environment variables, with fallbacks when they are unset.
 * appFolder takes the first choice that applies and, when it ends at the per-user folder, has seed
 * fill it from the executables' folder. That path and configFolder both rest on homePath, so an
 * XDG variable that is empty counts as unset.
 */
#include "platform/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace platform {
namespace {

QString envPath(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QString homePath(const char *xdgName, const char *fallback)
{
    QString dir = envPath(xdgName);
    if (dir.isEmpty())
        dir = QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
    return QDir::cleanPath(dir);
}

bool isWritableFolder(const QString &dir)
{
    const QByteArray native = QFile::encodeName(dir);
    return !native.isEmpty() && ::access(native.constData(), W_OK) == 0;
}

// Copies the shipped files (not the executables) that the user's folder lacks.
void seed(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        // Only executables without a suffix are skipped; a library such as "x.so" is copied even
        // with its executable bit set.
        if (info.isExecutable() && info.suffix().isEmpty())
            continue;
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // A file already there is kept, so the user's own changes survive later runs.
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

} // namespace

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Qt knows the program's path only once the application object exists; before that, the
    // kernel's link gives it.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString appFolder()
{
    const QString home = envPath("TUNEKIT_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    const QString exe = executableFolder();
    if (isWritableFolder(exe))
        return exe;
    const QString user = dataHome() + QStringLiteral("/tunekit");
    // Limits the walk through the shipped files to one per process.
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        seed(exe, user);
    }
    return user;
}

QString configFolder()
{
    const QString dir = homePath("XDG_CONFIG_HOME", ".config") + QStringLiteral("/tunekit");
    QDir().mkpath(dir);
    return dir;
}

QString dataHome()
{
    return homePath("XDG_DATA_HOME", ".local/share");
}

} // namespace platform

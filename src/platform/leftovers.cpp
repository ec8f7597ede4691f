#include "platform/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A name that tells no process is an older version's; its run took seconds.
constexpr qint64 kUntoldAgeSeconds = 60 * 60;

// Whether a process of id `pid` runs here. Asked of the system without a
// signal sent; a process of another user answers "not permitted", which
// still means that it runs.
bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return true; // no id of a process: keep the file rather than guess
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

QString temporaryNameBeside(const QString &target, const QString &kind)
{
    const QFileInfo info(target);
    const QString stem = info.path() + QStringLiteral("/.") + info.fileName() + u'.' + kind + u'-'
                       + QString::number(QCoreApplication::applicationPid()) + u'-';
    QString name;
    do {
        name = stem + QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
    return name;
}

QRegularExpression temporaryNamePattern(const QString &name, const QString &kind, const QString &tail)
{
    const QString base = name.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(name);
    return QRegularExpression(QStringLiteral("^\\.%1\\.%2-(?<pid>[0-9]+)-[0-9a-f]+%3$")
                                  .arg(base, QRegularExpression::escape(kind), tail));
}

int removeLeftovers(const QString &folder, const QRegularExpression &pattern)
{
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = folder + u'/' + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString pid = match.captured(QStringLiteral("pid"));
        const bool gone = pid.isEmpty()
                            ? now - st.st_mtime >= kUntoldAgeSeconds
                            : !processRuns(pid.toLongLong());
        if (gone && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace platform

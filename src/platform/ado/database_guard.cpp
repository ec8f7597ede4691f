#include "platform/ado/database_guard.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ado/sqlite_locks.h"

namespace ado {
namespace {

// Where SQLite's Unix file layer keeps its locks in the log index: the write
// lock at byte 120, then the checkpoint, recovery and five read locks, and at
// byte 128 the byte every open connection holds. Those of the database file:
// sqlite_locks.h.
constexpr off_t kIndexWriteLock = 120;
constexpr off_t kIndexInUse = 128;
// A writer of another program holds the write lock for one transaction.
constexpr int kWriterWaitMs = 5000;

QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Whether another process holds a lock on the span (this process's own
// record locks never count against it).
std::optional<bool> lockedByOther(int fd, off_t start, off_t length, QString *why)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    if (::fcntl(fd, F_GETLK, &probe) != 0) {
        if (why)
            *why = systemError();
        return std::nullopt;
    }
    return probe.l_type != F_UNLCK;
}

} // namespace

DatabaseGuard::DatabaseGuard(QString path) : path_(std::move(path)) {}

DatabaseGuard::~DatabaseGuard()
{
    if (fileFd_ >= 0)
        ::close(fileFd_);
    if (indexFd_ >= 0)
        ::close(indexFd_);
}

// Opens `file` once for the guard's life; 0 when it is not there, -1 (with the
// reason) when it cannot be opened, 1 when open.
int DatabaseGuard::open(const QString &file, int *fd, QString *why)
{
    if (*fd >= 0)
        return 1;
    *fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (*fd >= 0)
        return 1;
    if (errno == ENOENT)
        return 0;
    if (why)
        *why = systemError();
    return -1;
}

std::optional<bool> DatabaseGuard::usedElsewhere(QString *why)
{
    const int file = open(path_, &fileFd_, why);
    if (file < 0)
        return std::nullopt;
    if (file == 0)
        return false;
    const std::optional<bool> reading = lockedByOther(fileFd_, kPendingByte, kFileLockSpan, why);
    if (!reading || *reading)
        return reading;
    const int index = open(path_ + QStringLiteral("-shm"), &indexFd_, why);
    if (index < 0)
        return std::nullopt;
    if (index == 0)
        return false;
    return lockedByOther(indexFd_, kIndexInUse, 1, why);
}

bool DatabaseGuard::keepWritersOut(QString *why)
{
    const int index = open(path_ + QStringLiteral("-shm"), &indexFd_, why);
    if (index <= 0) {
        if (index == 0 && why)
            *why = QStringLiteral("The database has no log index.");
        return false;
    }
    // A lock of the open file itself, not of the process, so it neither
    // merges with nor is dropped by the record locks SQLite takes on the
    // same file for this process's own handle.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kIndexWriteLock;
    lock.l_len = 1;
    const QDeadlineTimer deadline(kWriterWaitMs);
    for (;;) {
        if (::fcntl(indexFd_, F_OFD_SETLK, &lock) == 0)
            return true;
        const int code = errno;
        if ((code != EAGAIN && code != EACCES) || deadline.hasExpired()) {
            if (why)
                *why = code == EAGAIN || code == EACCES
                           ? QStringLiteral("Another program is writing to the database.")
                           : systemError(code);
            return false;
        }
        QThread::msleep(20);
    }
}

} // namespace ado

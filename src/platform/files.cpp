#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/quiet_open.h"

namespace platform {
namespace {

// Unnamed files are named through their descriptor's entry in /proc.
QByteArray procPath(int fd)
{
    return QByteArray("/proc/self/fd/") + QByteArray::number(fd);
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// What a file of `mode` is instead of a regular file.
QString notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a file");
    return QStringLiteral("It is not a regular file");
}

} // namespace

int openRegularFile(int folder, const char *path, QString *why, qint64 *size)
{
    const int fd = openQuietly(folder, path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        // What cannot be opened at all (a socket) is told by what it is.
        struct stat st {};
        if (why)
            *why = ::fstatat(folder, path, &st, 0) == 0 && !S_ISREG(st.st_mode) ? notAFile(st.st_mode)
                                                                                 : systemReason(code);
        return -1;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    const int code = errno;
    if (!stated || !S_ISREG(st.st_mode)) {
        if (why)
            *why = stated ? notAFile(st.st_mode) : systemReason(code);
        ::close(fd);
        return -1;
    }
    // A regular file's reads never wait; the flag goes so that what reads
    // it sees the file as opened the usual way.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = qint64(st.st_size);
    return fd;
}

bool openRegularFile(QFile &file, QString *why)
{
    QString reason;
    const int fd = openRegularFile(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), &reason);
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (fd >= 0) {
        reason = file.errorString();
        ::close(fd);
    }
    if (why)
        *why = reason;
    return false;
}

bool reasonIsDiskFull(const QString &reason)
{
    // SQLite's own words for its "full" result, whatever the system said.
    static const QString database = QStringLiteral("database or disk is full");
    return reason.contains(systemReason(ENOSPC)) || reason.contains(systemReason(EDQUOT))
        || reason.contains(database, Qt::CaseInsensitive);
}

bool writeAll(QIODevice &out, const QByteArray &bytes, QString &error)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 waiting = out.bytesToWrite();
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        if (written > 0) {
            done += written;
            continue;
        }
        // A write into a full buffer first hands the buffer on, and fails
        // without a reason when the disk took only part of it; what it did
        // take shows as less waiting, and the next write tells why.
        if (written < 0 && out.bytesToWrite() < waiting)
            continue;
        error = out.errorString();
        return false;
    }
    return true;
}

bool flushAll(QFileDevice &file, QString &error)
{
    for (qint64 waiting = file.bytesToWrite(); !file.flush();) {
        const qint64 left = file.bytesToWrite();
        if (left >= waiting) {
            error = file.errorString();
            return false;
        }
        waiting = left;
    }
    return true;
}

bool fileFound(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENAMETOOLONG:
        return false;
    default:
        return true;
    }
}

bool renameOver(const QString &from, const QString &to, QString &error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

std::unique_ptr<QFile> createUnnamedFile(const QString &folder)
{
#ifdef O_TMPFILE
    const QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr; // EOPNOTSUPP, EISDIR on older kernels, a folder not there: no unnamed file
    if (::access(procPath(fd).constData(), F_OK) != 0) {
        ::close(fd); // it could never be named
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
#else
    Q_UNUSED(folder);
    return nullptr;
#endif
}

bool isUnnamedFile(const QFileDevice &file)
{
    return file.isOpen() && file.fileName().isEmpty() && file.handle() >= 0;
}

bool nameUnnamedFile(QFile &file, const QString &path, QString &error)
{
    if (!isUnnamedFile(file)) {
        error = QStringLiteral("The file is not an unnamed file.");
        return false;
    }
    if (!flushAll(file, error))
        return false;
    const QByteArray target = QFile::encodeName(path);
    if (::linkat(AT_FDCWD, procPath(file.handle()).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW)
        != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace platform

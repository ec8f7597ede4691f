#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Unnamed files are named through their descriptor's entry in /proc.
QByteArray procPath(int fd)
{
    return QByteArray("/proc/self/fd/") + QByteArray::number(fd);
}

} // namespace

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
    if (!file.flush()) {
        error = file.errorString();
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    if (::linkat(AT_FDCWD, procPath(file.handle()).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW)
        != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace platform

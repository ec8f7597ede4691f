#include "platform/read_only_file.h"

#include "platform/files.h"
#include "platform/quiet_open.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

OpenFolder::OpenFolder(const QString &path)
    : fd_(openQuietly(AT_FDCWD, QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY))
{
}

OpenFolder::~OpenFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ReadOnlyFile::ReadOnlyFile(const QString &path)
{
    open(AT_FDCWD, path);
}

ReadOnlyFile::ReadOnlyFile(const QString &path, const OpenFolder &folder, const QString &name)
{
    if (folder.isOpen())
        open(folder.fd_, name);
    else
        open(AT_FDCWD, path);
}

void ReadOnlyFile::open(int folder, const QString &path)
{
    // A song is a regular file: a pipe or a device of that name is never
    // read (opening a pipe would wait for a writer, a device could give
    // bytes without end).
    fd_ = openRegularFile(folder, QFile::encodeName(path).constData(), &error_, &size_);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray ReadOnlyFile::read(qint64 offset, qint64 count)
{
    if (fd_ < 0 || offset < 0 || count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    // A read may give fewer bytes than asked without being at the end.
    while (done < count) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace platform

#include "platform/folder_listing.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// What an entry is, its link followed: 'f' a file, 'd' a folder, 0 anything else.
char kindOf(int folder, const dirent &entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return 'f';
    case DT_DIR:
        return 'd';
    case DT_LNK:
    case DT_UNKNOWN:
        break; // asked below
    default:
        return 0;
    }
    struct stat st {};
    if (::fstatat(folder, entry.d_name, &st, 0) != 0)
        return 0;
    if (S_ISREG(st.st_mode))
        return 'f';
    if (S_ISDIR(st.st_mode))
        return 'd';
    return 0;
}

} // namespace

FolderListing listFolder(const QString &path)
{
    FolderListing listing;
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        listing.error = systemError(errno);
        return listing;
    }
    struct stat self {};
    if (::fstat(fd, &self) != 0) {
        listing.error = systemError(errno);
        ::close(fd);
        return listing;
    }
    listing.identity = {quint64(self.st_dev), quint64(self.st_ino)};
    DIR *dir = ::fdopendir(fd); // owns fd from here
    if (!dir) {
        listing.error = systemError(errno);
        ::close(fd);
        return listing;
    }
    const int folder = ::dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) {
                listing.error = systemError(errno);
                ::closedir(dir);
                return listing;
            }
            break;
        }
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        switch (kindOf(folder, *entry)) {
        case 'f':
            listing.files.append(QFile::decodeName(name));
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                listing.linkedFiles.append(listing.files.back());
            break;
        case 'd':
            listing.folders.append(QFile::decodeName(name));
            break;
        default:
            break;
        }
    }
    ::closedir(dir);
    listing.ok = true;
    return listing;
}

} // namespace platform

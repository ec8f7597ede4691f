/*
 * Reads one folder through a single open descriptor: first its identity, then its entries block by
 * block, each sorted by kindOf into files or folders. kindOf settles an entry by the type that
 * came with it, and asks the system again only for links and untold types. A failure to open, stat
 * or read the folder returns early with the reason in error.
 */
#include "platform/folder_listing.h"

#include "platform/quiet_open.h"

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
char kindOf(int folder, const dirent64 &entry)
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
    // Flags of 0 follow a link to its target; a broken link, or an entry removed meanwhile, fails
    // here and is left out without failing the listing.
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
    const int folder = openQuietly(AT_FDCWD, native.constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) {
        listing.error = systemError(errno);
        return listing;
    }
    struct stat self {};
    if (::fstat(folder, &self) != 0) {
        // Taken before close, which may change errno.
        listing.error = systemError(errno);
        ::close(folder);
        return listing;
    }
    listing.identity = {quint64(self.st_dev), quint64(self.st_ino)};
    // The entries straight from the system, a block at a time: the stream
    // readdir wraps them in asks about the folder again for nothing.
    alignas(dirent64) char block[32768];
    for (;;) {
        const ssize_t got = ::getdents64(folder, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            listing.error = systemError(errno);
            ::close(folder);
            return listing;
        }
        if (got == 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(block + at);
            // Records vary in length, so lengths of 24 and 32 move from 0 to 24 to 56; stepping
            // before the skip below keeps "." from looping for ever.
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            switch (kindOf(folder, *entry)) {
            case 'f':
                listing.files.append(QFile::decodeName(name));
                // d_type still describes the entry itself, not the link's target.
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
    }
    ::close(folder);
    // Set only after the last block: a read that fails midway leaves ok false, with the names
    // gathered so far still in the lists.
    listing.ok = true;
    return listing;
}

} // namespace platform

#pragma once
// One folder's entries as a walk of the folder tree needs them: the names of
// its files and of its sub-folders (symbolic links followed to what they name),
// the folder's own identity on its device, so that a walk can tell a folder it
// has already visited (a link back up the tree) from a new one, and the
// reason when the folder cannot be read.
#include <QString>
#include <QStringList>

namespace platform {

struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FolderIdentity &) const = default;
};

inline size_t qHash(const FolderIdentity &id, size_t seed = 0)
{
    return ::qHash(id.device, seed) ^ ::qHash(id.inode, seed * 31 + 7);
}

struct FolderListing {
    bool ok = false;
    QString error; // why the folder could not be read
    FolderIdentity identity;
    // In the order the file system gives them; "." and ".." left out. An
    // entry that is neither (a device, a broken link) is in neither list.
    QStringList files;
    QStringList folders;
    // The files that are (or may be) symbolic links: what they name may lie
    // on another device than the folder.
    QStringList linkedFiles;
};

FolderListing listFolder(const QString &path);

} // namespace platform

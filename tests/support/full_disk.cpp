/*
 * Makes writes fail with a system error, either faked inside SQLite or on a real mounted tmpfs.
 * For the fake, the constructor stores limits in globals and swaps two entries of SQLite's system
 * call table; each later write passes through counts() and full(), then ends as -1 with errno or
 * in the saved original. The replacements are plain functions without a context pointer, hence the
 * globals, so two such objects must not live at once.
 */
#include "support/full_disk.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {
namespace {

using Pwrite64 = ssize_t (*)(int, const void *, size_t, off_t);
using Write = ssize_t (*)(int, const void *, size_t);

std::atomic<int> g_writesLeft{0};
std::atomic<int> g_refused{0};
std::atomic<int> g_failure{ENOSPC};
QByteArray g_onlyFile; // set before the calls are taken over, cleared after
Pwrite64 g_pwrite64 = nullptr;
Write g_write = nullptr;

// Whether the write to `fd` counts: any, or one to the chosen file or one
// beside it.
bool counts(int fd)
{
    if (g_onlyFile.isEmpty())
        return true;
    char path[4096];
    // readlink adds no closing NUL, so only its length bounds the path. It yields the resolved
    // path, so the chosen name must be given without symbolic links.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return length > 0 && QByteArrayView(path, length).startsWith(g_onlyFile);
}

// Whether this write to `fd` finds the disk full.
bool full(int fd)
{
    // Writes to other files are sorted out first and use up nothing. fetch_sub returns the old
    // value: with 2 left, writes see 2, 1, 0 and the third is refused, as are those after it.
    if (!counts(fd) || g_writesLeft.fetch_sub(1) > 0)
        return false;
    g_refused.fetch_add(1);
    errno = g_failure;
    return true;
}

ssize_t fullPwrite64(int fd, const void *data, size_t size, off_t offset)
{
    return full(fd) ? -1 : g_pwrite64(fd, data, size, offset);
}

ssize_t fullWrite(int fd, const void *data, size_t size)
{
    return full(fd) ? -1 : g_write(fd, data, size);
}

sqlite3_vfs *unixFiles()
{
    sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
    // The system call members exist only from version 3 of the structure, so the version is tested
    // before they are read.
    return vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall && vfs->xGetSystemCall ? vfs : nullptr;
}

} // namespace

DatabaseDiskFills::DatabaseDiskFills(int writesLeft, const QString &onlyFile, int failure)
{
    sqlite3_vfs *vfs = unixFiles();
    if (!vfs)
        return;
    g_writesLeft = writesLeft;
    g_refused = 0;
    g_failure = failure;
    g_onlyFile = QFile::encodeName(onlyFile);
    // The originals are fetched before the swap; afterwards the table would return the
    // replacements, which would then call themselves without end.
    g_pwrite64 = reinterpret_cast<Pwrite64>(vfs->xGetSystemCall(vfs, "pwrite64"));
    g_write = reinterpret_cast<Write>(vfs->xGetSystemCall(vfs, "write"));
    active_ = g_pwrite64 && g_write
           && vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&fullPwrite64)) == SQLITE_OK
           && vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&fullWrite)) == SQLITE_OK;
}

DatabaseDiskFills::~DatabaseDiskFills()
{
    if (sqlite3_vfs *vfs = unixFiles()) {
        // No replacement: the system's own calls again.
        vfs->xSetSystemCall(vfs, "pwrite64", nullptr);
        vfs->xSetSystemCall(vfs, "write", nullptr);
    }
    g_onlyFile.clear();
}

int DatabaseDiskFills::refused() const
{
    return g_refused;
}

SmallFileSystem::SmallFileSystem(const QString &folder, qint64 bytes) : folder_(folder)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tunekit-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        == 0)
        mounted_ = true;
    else
        why_ = QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    // Without the check, a failed mount would lead to unmounting something else on that folder.
    // MNT_DETACH works even while files there are open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill(qint64 bytesLeft)
{
    struct statvfs info {};
    if (!mounted_ || ::statvfs(QFile::encodeName(folder_).constData(), &info) != 0)
        return false;
    const qint64 free = qint64(info.f_bavail) * qint64(info.f_frsize);
    if (free <= bytesLeft)
        return true;
    // Taken for real, not a file with a hole: the space is gone.
    QFile filler(folder_ + QStringLiteral("/filler"));
    // Append keeps an earlier filler, so a second call extends it from its present end. With
    // 300000 bytes free and 4096 to leave, 295904 are allocated.
    return filler.open(QIODevice::WriteOnly | QIODevice::Append)
        && ::posix_fallocate(filler.handle(), filler.size(), off_t(free - bytesLeft)) == 0;
}

} // namespace testing_support

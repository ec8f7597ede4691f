#include "platform/quiet_open.h"

#include <cerrno>
#include <fcntl.h>

namespace platform {
namespace {

int openRetried(int folder, const char *path, int flags)
{
    int fd = -1;
    do {
        fd = ::openat(folder, path, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

int openQuietly(int folder, const char *path, int flags)
{
    const int fd = openRetried(folder, path, flags | O_NOATIME);
    // Refused to one who does not own the file: the access time is theirs to keep.
    if (fd < 0 && errno == EPERM)
        return openRetried(folder, path, flags);
    return fd;
}

} // namespace platform

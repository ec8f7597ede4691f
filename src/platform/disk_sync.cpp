#include "platform/disk_sync.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

bool syncToDisk(QFileDevice &file, QString &error)
{
    if (!flushAll(file, error))
        return false;
    const int fd = file.handle();
    if (fd < 0) {
        error = QStringLiteral("The file is not open.");
        return false;
    }
    int result = 0;
    do {
        result = ::fdatasync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool startWriteBack(QFileDevice &file, QString &error)
{
    if (!flushAll(file, error))
        return false;
    // Only a hint: where the call is missing or refused, the sync that must
    // follow writes the data all the same.
    if (const int fd = file.handle(); fd >= 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

} // namespace platform

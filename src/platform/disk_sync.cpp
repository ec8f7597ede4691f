#include "platform/disk_sync.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

bool syncToDisk(QFileDevice &file, QString &error)
{
    if (!file.flush()) {
        error = file.errorString();
        return false;
    }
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

} // namespace platform

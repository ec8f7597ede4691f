#pragma once
// Making a written file's bytes durable before it is renamed over another:
// without it a crash soon after the rename can leave the new name with a file
// whose bytes never reached the disk.
#include <QFileDevice>
#include <QString>

namespace platform {

// Flushes `file` (open for writing) and waits until its data is on the disk.
// False, with the system's reason in `error`, when either fails.
bool syncToDisk(QFileDevice &file, QString &error);

} // namespace platform

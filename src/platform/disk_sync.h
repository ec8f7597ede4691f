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
// Flushes `file` and starts writing its data to the disk without waiting, so
// that the syncs of many files that follow overlap rather than queue one
// behind the other. Makes nothing durable by itself; false when the flush fails.
bool startWriteBack(QFileDevice &file, QString &error);

} // namespace platform

#pragma once
// Changing a small shared file (the registry, settings, ini and language
// files) so that programs changing it at the same time lose nothing: each
// change takes the file's lock, reads the file as it is now, changes it, and
// writes the new version beside it, on the disk, renamed over the old one. A
// reader never sees half a file and never needs the lock.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// No file changed this way is larger; a larger one is no file of ours.
inline constexpr qint64 kMaxLockedFileSize = 32 * 1024 * 1024;
// How long a change waits at most for another program's change to end.
inline constexpr int kFileLockWaitMs = 5000;

enum class FileChange { Unchanged, Changed, Refused };

// `current` is the file's content, nullopt when there is no file; the edit
// puts the new content into `next` and answers Changed, or answers Unchanged
// (nothing is written) or Refused (nothing is written, the change fails).
using FileEdit = std::function<FileChange(const std::optional<QByteArray> &current, QByteArray &next)>;

// Runs `edit` on `file` under the lock file `lockFile`. False when the lock
// is not had in time, the file is there but cannot be read (or is too large
// to be ours), the edit refuses, or the new version cannot be written; the
// file is then as it was.
bool changeLockedFile(const QString &file, const QString &lockFile, const FileEdit &edit);

// The whole file, nullopt when it cannot be read or is too large to be ours.
std::optional<QByteArray> readSmallFile(const QString &file);

} // namespace platform

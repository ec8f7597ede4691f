#pragma once
#include <QString>

namespace platform {

// Whether a file can be opened for reading, as the programs ask it: false only
// when nothing is found at the path or its device is not there (an empty
// drive); any other refusal (a folder, a locked or unreadable file) is true.
bool fileFound(const QString &path);

// Renames `from` over `to` in one step (an existing `to` is replaced, never
// removed first). False, with the system's reason in `error`, when it fails.
bool renameOver(const QString &from, const QString &to, QString &error);

} // namespace platform

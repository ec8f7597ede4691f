#pragma once
#include <QFile>
#include <QString>
#include <memory>

namespace platform {

// Whether a file can be opened for reading, as the programs ask it: false only
// when nothing is found at the path or its device is not there (an empty
// drive); any other refusal (a folder, a locked or unreadable file) is true.
bool fileFound(const QString &path);

// Renames `from` over `to` in one step (an existing `to` is replaced, never
// removed first). False, with the system's reason in `error`, when it fails.
bool renameOver(const QString &from, const QString &to, QString &error);

// A new file without a name in `folder`, open for writing. Until
// nameUnnamedFile gives it a name no program sees it, and a process that dies
// before leaves nothing behind. Null where the file system cannot make one;
// the caller then makes a named file.
std::unique_ptr<QFile> createUnnamedFile(const QString &folder);
// Whether `file` is open without a file name of its own, as createUnnamedFile
// makes it (naming it gives it a name on the disk, not in `file`).
bool isUnnamedFile(const QFileDevice &file);
// Gives `file`, made by createUnnamedFile and still open, the name `path` in
// its folder. False, with the system's reason, when something is at `path`
// already or the link fails.
bool nameUnnamedFile(QFile &file, const QString &path, QString &error);

} // namespace platform

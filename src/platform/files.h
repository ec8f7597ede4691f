#pragma once
#include <QFile>
#include <QString>
#include <memory>

namespace platform {

// Whether a file can be opened for reading, as the programs ask it: false only
// when nothing is found at the path or its device is not there (an empty
// drive); any other refusal (a folder, a locked or unreadable file) is true.
bool fileFound(const QString &path);

// Opens `path` (relative to the open folder `folder`, or to the working
// folder with AT_FDCWD) for reading, only when it is a regular file. The open
// never waits: a pipe without a writer would keep it waiting for ever, and a
// device is never read as a file (one gives bytes without end). The
// descriptor (reads from it wait as usual), with the file's length in `size`
// when asked; -1 with the reason in `why`: the system's ("Permission
// denied"), or what it is instead of a file ("It is a pipe, not a file").
int openRegularFile(int folder, const char *path, QString *why, qint64 *size = nullptr);
// `file`, named by its file name, opened read-only the same way. Every file
// that comes from outside the programs (a song, a playlist, a report, a text
// or settings file) is opened so. False, with the reason.
bool openRegularFile(QFile &file, QString *why = nullptr);

// Whether the reason of a failed write, as the system or the database layer
// told it, is a full disk (or a used-up disk quota, full for this user).
bool reasonIsDiskFull(const QString &reason);

// Writes all of `bytes` to `out`. A disk that fills up takes only part of a
// write, and a short write carries no reason of its own (Qt then tells
// "Unknown error"), so what is left is written again until the system
// refuses it with its own reason ("No space left on device"). False, with
// that reason in `error`, when a write takes nothing.
bool writeAll(QIODevice &out, const QByteArray &bytes, QString &error);
// Hands what `file` holds in its buffer to the system, the same way.
bool flushAll(QFileDevice &file, QString &error);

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

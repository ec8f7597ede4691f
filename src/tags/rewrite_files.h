#pragma once
// The file operations of a tag rewrite, gathered behind one seam so that a
// test can make any single step fail (an unreadable file, a temporary file
// that cannot be created, a disk that fills up, a rename that is refused).
// Each member does what the file system does; a test overrides the one it
// breaks.
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <memory>

#include "platform/files.h"

namespace tags {

class RewriteFiles {
public:
    virtual ~RewriteFiles() = default;

    // `path` opened for reading; null, with the reason in `error`, when it cannot be.
    virtual std::unique_ptr<QIODevice> openForReading(const QString &path, QString &error);
    // A new file, opened for writing, that will be `path` once name() gives it
    // that name: where the file system allows, it has no name until then, so
    // an interruption leaves nothing behind; elsewhere it is made at `path` at
    // once. An older file at `path` (what an interrupted rewrite left) is
    // removed first (a link is removed, not followed). Null, with the reason,
    // when it cannot be made or something else is in the way.
    virtual std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error);
    // Gives `file`, made by createNew(path) and still open, its name `path`,
    // once it is complete; a file made under its name has it already.
    virtual bool name(QFileDevice &file, const QString &path, QString &error);
    // A complete copy of `from` at `to`, which never names a partial copy:
    // the copy is written unnamed (or beside `to` as "<to>.part") and takes
    // the name when whole. Not forced to the disk.
    virtual bool copy(const QString &from, const QString &to, QString &error);
    // Makes `folder` and the folders above it that are missing.
    virtual bool makeFolder(const QString &folder, QString &error);
    // Renames `from` over `to` in one step.
    virtual bool replace(const QString &from, const QString &to, QString &error);
    // Gives `from` the name `to` without ever replacing a file at `to`, one
    // made a moment ago included: false, with the reason, when `to` is taken.
    virtual bool renameNew(const QString &from, const QString &to, QString &error);
    // Forces what was written to `file` to the disk.
    virtual bool sync(QFileDevice &file, QString &error);
    // Starts writing `file`'s bytes to the disk without waiting for them, so
    // that the syncs of a group of files that follow overlap; false, with the
    // reason, when its buffered bytes cannot be handed to the system.
    virtual bool startSync(QFileDevice &file, QString &error);
    // Makes the names made, renamed or removed in `folder` durable.
    virtual bool syncFolder(const QString &folder, QString &error);
    virtual bool remove(const QString &path);
    virtual bool exists(const QString &path);
};

// The file system itself.
RewriteFiles &systemFiles();

// Writes all of `bytes`, with the system's reason when it cannot.
using platform::writeAll;

} // namespace tags

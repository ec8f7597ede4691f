#include "platform/locked_file.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <memory>

#include "platform/disk_sync.h"
#include "platform/files.h"
#include "platform/leftovers.h"

namespace platform {
namespace {

// Takes the lock, trying often: a change holds it for a few milliseconds
// and a program changing one file after another lets it go only for an
// instant between two, so a program that looked seldom could wait behind
// it for long. A lock whose program has died is taken over.
bool takeLock(QLockFile &lock)
{
    const QDeadlineTimer deadline(kFileLockWaitMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        // Pauses of random length keep two waiting programs out of step.
        QThread::msleep(1 + QRandomGenerator::global()->bounded(3));
    }
}

// The kind of name of a new version beside its file (leftovers.h).
const QString kNewKind = QStringLiteral("new");
// Links followed to the file they name, at most this many.
constexpr int kMostLinks = 40;

// The file a change writes: `file`, or the file its links lead to, so that a
// link stays a link; empty when the links go round.
QString finalFile(const QString &file)
{
    QFileInfo info(file);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == kMostLinks)
            return {};
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

// Writes `bytes` as the new version of `file`: beside it, on the disk, then
// renamed over it. Where the file system allows, the new version has no name
// until it is complete; elsewhere it is made under a hidden name of this
// process, which the next change removes when this process died midway.
bool replaceFile(const QString &file, const QByteArray &bytes)
{
    const QFileInfo info(file);
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return false;
    const QString temporary = temporaryNameBeside(file, kNewKind);
    std::unique_ptr<QFile> out = createUnnamedFile(info.path());
    bool named = false;
    if (!out) {
        out = std::make_unique<QFile>(temporary);
        // NewOnly never opens what is already there, a link planted meanwhile included.
        if (!out->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        named = true;
    }
    // The new version keeps the old one's permissions.
    if (info.exists())
        out->setPermissions(info.permissions());
    QString error;
    bool done = out->write(bytes) == bytes.size() && syncToDisk(*out, error);
    if (done && !named)
        done = named = nameUnnamedFile(*out, temporary, error);
    out.reset();
    done = done && renameOver(temporary, file, error);
    if (!done && named)
        QFile::remove(temporary);
    return done;
}

} // namespace

std::optional<QByteArray> readSmallFile(const QString &file)
{
    // Only a regular file: a pipe of that name would keep the read waiting.
    QFile f(file);
    if (!openRegularFile(f) || f.size() > kMaxLockedFileSize)
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool changeLockedFile(const QString &file, const QString &lockFile, const FileEdit &edit)
{
    QLockFile lock(lockFile);
    if (!takeLock(lock))
        return false;
    const QString target = finalFile(file);
    if (target.isEmpty())
        return false;
    // Every change of the file is made under its lock: a new version found
    // beside it now is one a change killed midway left, unless its writer
    // still runs (a change of the same file through another lock file).
    const QFileInfo targetInfo(target);
    removeLeftovers(targetInfo.path(), temporaryNamePattern(targetInfo.fileName(), kNewKind));
    std::optional<QByteArray> current;
    if (QFileInfo::exists(file)) {
        current = readSmallFile(file);
        if (!current)
            return false; // never write over what could not be read
    }
    QByteArray next;
    switch (edit(current, next)) {
    case FileChange::Unchanged:
        return true;
    case FileChange::Refused:
        return false;
    case FileChange::Changed:
        break;
    }
    return replaceFile(target, next);
}

} // namespace platform

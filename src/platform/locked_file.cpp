#include "platform/locked_file.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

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

} // namespace

std::optional<QByteArray> readSmallFile(const QString &file)
{
    QFile f(file);
    if (f.size() > kMaxLockedFileSize || !f.open(QIODevice::ReadOnly))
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
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(next) != next.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace platform

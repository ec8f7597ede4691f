#include "tags/rewrite_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/disk_sync.h"
#include "platform/file_moves.h"
#include "platform/files.h"

namespace tags {
namespace {

constexpr qint64 kCopyBlock = 1024 * 1024;

} // namespace

std::unique_ptr<QIODevice> RewriteFiles::openForReading(const QString &path, QString &error)
{
    auto file = std::make_unique<QFile>(path);
    if (!platform::openRegularFile(*file, &error))
        return nullptr;
    return file;
}

std::unique_ptr<QFileDevice> RewriteFiles::createNew(const QString &path, QString &error)
{
    QFile::remove(path);
    const QFileInfo there(path);
    if (there.exists() || there.isSymLink()) {
        error = QStringLiteral("'%1' is in the way").arg(path);
        return nullptr;
    }
    if (std::unique_ptr<QFile> unnamed = platform::createUnnamedFile(there.path()))
        return unnamed;
    auto file = std::make_unique<QFile>(path);
    // NewOnly never opens what is already there, a link planted meanwhile included.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = file->errorString();
        return nullptr;
    }
    return file;
}

bool RewriteFiles::name(QFileDevice &file, const QString &path, QString &error)
{
    if (!platform::isUnnamedFile(file))
        return true;
    auto *unnamed = qobject_cast<QFile *>(&file);
    if (!unnamed) {
        error = QStringLiteral("The new file cannot be named '%1'.").arg(path);
        return false;
    }
    return platform::nameUnnamedFile(*unnamed, path, error);
}

bool RewriteFiles::copy(const QString &from, const QString &to, QString &error)
{
    // Not forced to the disk: a copy that a crash spoils costs only itself,
    // and the rewrite that follows makes its own file durable.
    const QString part = to + QStringLiteral(".part");
    QFile source(from);
    std::unique_ptr<QFileDevice> out = platform::openRegularFile(source, &error) ? createNew(part, error) : nullptr;
    bool copied = out != nullptr;
    while (copied && !source.atEnd()) {
        const QByteArray block = source.read(kCopyBlock);
        if (block.isEmpty())
            error = source.errorString();
        copied = !block.isEmpty() && writeAll(*out, block, error);
    }
    copied = copied && platform::flushAll(*out, error);
    // The older copy goes first: renamed over an existing file, the new copy
    // would be forced to the disk at once by file systems that guard
    // replacements that way, which a backup need not be.
    if (copied)
        QFile::remove(to);
    if (copied && out && platform::isUnnamedFile(*out)) {
        // Named straight as the copy: it never had another name.
        copied = name(*out, to, error);
        out.reset();
        return copied;
    }
    out.reset();
    if (!copied || !platform::renameOver(part, to, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool RewriteFiles::makeFolder(const QString &folder, QString &error)
{
    if (QDir().mkpath(folder))
        return true;
    error = QStringLiteral("The folder '%1' could not be made.").arg(folder);
    return false;
}

bool RewriteFiles::replace(const QString &from, const QString &to, QString &error)
{
    return platform::renameOver(from, to, error);
}

bool RewriteFiles::renameNew(const QString &from, const QString &to, QString &error)
{
    return platform::systemFileSteps().rename(from, to, false, error) == platform::RenameResult::Done;
}

bool RewriteFiles::sync(QFileDevice &file, QString &error)
{
    return platform::syncToDisk(file, error);
}

bool RewriteFiles::startSync(QFileDevice &file, QString &error)
{
    return platform::startWriteBack(file, error);
}

bool RewriteFiles::syncFolder(const QString &folder, QString &error)
{
    return platform::systemFileSteps().syncFolder(folder, error);
}

bool RewriteFiles::remove(const QString &path)
{
    return QFile::remove(path);
}

bool RewriteFiles::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

RewriteFiles &systemFiles()
{
    static RewriteFiles files;
    return files;
}

} // namespace tags

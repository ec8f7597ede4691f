#include "listwright/staged_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/disk_sync.h"
#include "platform/files.h"
#include "platform/leftovers.h"

namespace {

constexpr qint64 kCopyBlock = 1024 * 1024;
// The kinds of names a run gives beside a list: its new file, and a second
// name for the earlier one while the new one takes its place.
const QString kNewKind = QStringLiteral("new");
const QString kOldKind = QStringLiteral("old");

// A new list is readable by others, as a file the user saved would be; a
// list that replaces one keeps that one's permissions.
void setFinalPermissions(const QString &temporary, const QString &target)
{
    const QFileInfo old(target);
    QFile::setPermissions(temporary, old.exists() ? old.permissions()
                                                  : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                        | QFile::ReadOther);
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A second name for an earlier file, beside it; empty when the file system
// gives none (no hard links there), when the file is missing or a folder.
QString keepEarlier(const QString &target)
{
    const QFileInfo info(target);
    if (!info.isFile())
        return {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = platform::temporaryNameBeside(info.absoluteFilePath(), kOldKind);
        std::error_code code;
        std::filesystem::create_hard_link(nativePath(target), nativePath(name), code);
        if (!code)
            return name;
        if (code != std::errc::file_exists)
            return {};
    }
    return {};
}

// Removes what runs that were killed left beside `target`: its temporary
// files, the zip library's temporary files for them, second names of earlier
// files, and the names older versions gave them ("." name "." six letters or
// digits, "." name ".old-" letters or digits).
void removeStale(const QFileInfo &target)
{
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    platform::removeLeftovers(folder, platform::temporaryNamePattern(name, kNewKind));
    platform::removeLeftovers(folder, platform::temporaryNamePattern(name, kNewKind, QStringLiteral("\\.[A-Za-z0-9]{6}")));
    platform::removeLeftovers(folder, platform::temporaryNamePattern(name, kOldKind));
    platform::removeLeftovers(folder, QRegularExpression(QStringLiteral("^\\.%1\\.(old-)?[A-Za-z0-9]+$")
                                                             .arg(QRegularExpression::escape(name))));
}

} // namespace

StagedFiles::~StagedFiles()
{
    discard();
}

QString StagedFiles::stage(const QString &target, QString &error)
{
    const QFileInfo info(target);
    removeStale(info);
    const QString temporary = platform::temporaryNameBeside(info.absoluteFilePath(), kNewKind);
    QFile file(temporary);
    // NewOnly never opens what is already there, a link planted meanwhile included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = QStringLiteral("%1: %2").arg(target, file.errorString());
        return {};
    }
    entries_.push_back({temporary, target});
    return temporary;
}

bool StagedFiles::stageCopy(const QString &source, const QString &target, QString &error)
{
    const QString temporary = stage(target, error);
    if (temporary.isEmpty())
        return false;
    QFile in(source);
    QFile out(temporary);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(source, in.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(temporary, out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(kCopyBlock);
        if (block.isEmpty()) {
            error = QStringLiteral("%1: %2").arg(source, in.errorString());
            return false;
        }
        if (!platform::writeAll(out, block, error)) {
            error = QStringLiteral("%1: %2").arg(target, error);
            return false;
        }
    }
    return true;
}

bool StagedFiles::commit(QString &error)
{
    for (const Entry &e : entries_) {
        QFile file(e.temporary);
        QString reason;
        if (!file.open(QIODevice::ReadWrite) || !platform::syncToDisk(file, reason)) {
            error = QStringLiteral("%1: %2").arg(e.target, reason.isEmpty() ? file.errorString() : reason);
            return false;
        }
    }
    std::vector<Earlier> backups;
    for (const Entry &e : entries_)
        backups.push_back({QFileInfo::exists(e.target), keepEarlier(e.target)});
    bool placed = true;
    size_t i = 0;
    for (; i < entries_.size() && placed; ++i) {
        Entry &e = entries_[i];
        setFinalPermissions(e.temporary, e.target);
        QString reason;
        placed = platform::renameOver(e.temporary, e.target, reason);
        if (!placed)
            error = QStringLiteral("%1: %2").arg(e.target, reason);
        e.placed = placed;
    }
    if (!placed)
        putBack(i - 1, backups);
    for (const Earlier &b : backups)
        if (!b.copy.isEmpty())
            QFile::remove(b.copy);
    return placed;
}

void StagedFiles::putBack(size_t placed, const std::vector<Earlier> &backups)
{
    for (size_t i = 0; i < placed; ++i) {
        QString reason;
        if (!backups[i].copy.isEmpty())
            platform::renameOver(backups[i].copy, entries_[i].target, reason);
        else if (!backups[i].existed)
            QFile::remove(entries_[i].target);
    }
}

void StagedFiles::discard()
{
    for (const Entry &e : entries_)
        if (!e.placed)
            QFile::remove(e.temporary);
    entries_.clear();
}

QStringList StagedFiles::temporaryFiles() const
{
    QStringList out;
    for (const Entry &e : entries_)
        if (!e.placed)
            out << e.temporary;
    return out;
}

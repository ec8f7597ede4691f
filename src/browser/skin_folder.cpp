/*
 * Creates temporary folders for skins, unpacks archives into them and holds the one in use.
 * UnpackSkin fills a new folder and hands it over in its result; SkinFolder::replaceWith then
 * takes ownership. A folder lives exactly as long as its QTemporaryDir, so dropping the pointer
 * deletes the files.
 */
#include "browser/skin_folder.h"

#include <QDir>
#include <QStandardPaths>

#include "browser/skin_files.h"
#include "platform/unzip/cunzip.h"

namespace browser {

QString SkinCacheFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative path is ignored, as it would depend on the current directory.
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/tunekit");
}

std::unique_ptr<QTemporaryDir> NewSkinFolder()
{
    // QTemporaryDir does not create missing parents. A failure here shows up as an invalid folder
    // in the result.
    QDir().mkpath(SkinCacheFolder());
    // A temporary folder is made new (never an existing one) and readable by its owner alone.
    auto dir = std::make_unique<QTemporaryDir>(SkinCacheFolder() + QStringLiteral("/Browser skin-XXXXXX"));
    dir->setAutoRemove(true);
    return dir;
}

void OpenSkinArchive(platform::cUnzip &unzip, const QString &path)
{
    unzip.setZipFile(path);
    unzip.Directory();
}

// Needs OpenSkinArchive to have been called on the same `unzip` first.
void ExtractSkinArchive(platform::cUnzip &unzip, const QString &folder)
{
    unzip.setUnzipFolder(folder);
    unzip.Unzip();
}

// Returning early destroys the staging folder with whatever was extracted into it.
UnpackedSkin UnpackSkin(const QString &name)
{
    UnpackedSkin result;
    const QString archive = SkinArchivePath(name);
    // The outcome keeps its initial value, Missing.
    if (archive.isEmpty()) {
        result.reason = QStringLiteral("No skin archive \"%1\".").arg(name);
        return result;
    }
    std::unique_ptr<QTemporaryDir> staging = NewSkinFolder();
    if (!staging->isValid()) {
        result.outcome = UnpackedSkin::NoFolder;
        result.reason = staging->errorString();
        return result;
    }
    platform::cUnzip unzip;
    OpenSkinArchive(unzip, archive);
    unzip.setOverwriteExisting(true);
    ExtractSkinArchive(unzip, staging->path());
    result.reason = unzip.LastReason();
    switch (unzip.LastStatus()) {
    case platform::UnzipStatus::Refused:
        result.outcome = UnpackedSkin::Refused;
        return result;
    case platform::UnzipStatus::Unreadable:
    case platform::UnzipStatus::NoArchive:
        result.outcome = UnpackedSkin::Unreadable;
        return result;
    // Other statuses count as unpacked, even if some members were left out; ChangeSkin then checks
    // for the pictures it needs.
    default:
        break;
    }
    result.outcome = UnpackedSkin::Unpacked;
    result.folder = std::move(staging);
    return result;
}

SkinFolder::SkinFolder() : dir_(NewSkinFolder()) {}

SkinFolder::~SkinFolder() = default;

QString SkinFolder::path() const
{
    return dir_ && dir_->isValid() ? dir_->path() : QString();
}

void SkinFolder::replaceWith(std::unique_ptr<QTemporaryDir> staged)
{
    // The assignment destroys the previous folder object, which removes its files from disk.
    dir_ = std::move(staged);
}

void SkinFolder::renew()
{
    // The new folder is made before the old one goes, so the two never share a path.
    dir_ = NewSkinFolder();
}

void SkinFolder::DeleteSkin()
{
    dir_.reset();
}

} // namespace browser

#pragma once
// The folder the skin in use is read from: one per running Browser, created
// new and private under $XDG_CACHE_HOME/tunekit/ and removed when Browser
// ends, so two Browsers never share one. An archive is unpacked into a fresh
// staging folder beside it, which becomes the skin folder only once the skin
// is accepted: a refused skin leaves the one in use whole.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace platform {
class cUnzip;
}

namespace browser {

// The parent of every Browser's skin folders.
QString SkinCacheFolder();

// A private folder under SkinCacheFolder(); invalid when it cannot be made.
std::unique_ptr<QTemporaryDir> NewSkinFolder();

// The archive's members listed (ZipFile, Directory) and extracted
// (UnzipFolder, Unzip) into `folder`.
void OpenSkinArchive(platform::cUnzip &unzip, const QString &path);
void ExtractSkinArchive(platform::cUnzip &unzip, const QString &folder);

struct UnpackedSkin {
    enum Outcome {
        Unpacked,   // the archive's files are in `folder` (some may have been refused)
        Missing,    // no such archive, or a name that is no plain file name
        Unreadable, // not a ZIP archive, or one that cannot be read
        Refused,    // over the limits of what a skin archive may hold
        NoFolder,   // the staging folder could not be made
    };
    Outcome outcome = Missing;
    std::unique_ptr<QTemporaryDir> folder; // set for Unpacked
    QString reason;
};
// Unpacks the skin archive `name` (a file name in the player's Skins folder)
// into a new staging folder.
UnpackedSkin UnpackSkin(const QString &name);

// The skin folder in use.
class SkinFolder {
public:
    SkinFolder();
    ~SkinFolder();

    // The folder; empty once removed or when it could not be made.
    QString path() const;
    // Takes `staged` as the skin folder; the one it replaces is removed.
    void replaceWith(std::unique_ptr<QTemporaryDir> staged);
    // Starts over with an empty folder.
    void renew();
    // Empties and removes the folder (at the end of the program).
    void DeleteSkin();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace browser

#pragma once
// One file's catalogue row. AddOrUpdateMP3 reads the file's tags and either
// adds its MP3s row (with the CDs row of the labelled volume that holds it) or
// updates the rows that already carry its path. The program's database
// object, the CD cache, the volume answers and the progress line are handed
// in; nothing is kept in module state.
#include <QString>
#include <QVariantList>
#include <optional>

#include "platform/clock.h"

class ADOclass;
struct ID3v2Info;
struct TagRead;
namespace platform {
class ProgressSink;
}

// AddOrUpdateMP3's answers; the scan, "Add File" and the batch log tell them apart.
enum AddOrUpdateResult : int {
    MP3NotAdded = 0,         // failed; Reason says why
    MP3AddedWithoutTags = 1, // added; the file has neither an ID3v1 nor an ID3v2 tag
    MP3Added = 2,
    MP3Updated = 3,          // a row with the file's path existed
};

// The reason texts the catalogue keeps for files with a missing tag.
QString NoID3v2Reason();
QString NoID3v1Reason();
QString NoTagsReason(const QString &path);

// The kind and label of the volume that holds a file, as the catalogue needs
// them.
class VolumeInfo {
public:
    virtual ~VolumeInfo() = default;
    // DriveTypeName: "Removable", "Fixed", "Remote Disk", "CD-ROM", "RAM Disk",
    // or empty when the path names no drive.
    virtual QString driveType(const QString &path) = 0;
    // The volume's label; empty when it has none.
    virtual QString volumeLabel(const QString &path) = 0;
};

// The system's answers (DriveTypeName, VolumeSerial). Asking costs a read of
// the mount table, so the answers for a folder are kept while its files follow
// one another closely, as in a scan; after a pause they are asked again, since
// a disk may have been changed meanwhile.
class SystemVolumes final : public VolumeInfo {
public:
    explicit SystemVolumes(platform::MonotonicClock &clock = platform::steadyClock());
    QString driveType(const QString &path) override;
    QString volumeLabel(const QString &path) override;

    static constexpr int kFreshMs = 2000;

private:
    struct Answers {
        QString folder;
        std::optional<QString> type;
        std::optional<QString> label;
        qint64 usedAt = 0;
    };
    // The kept answers for `path`'s folder, emptied when they may be stale.
    Answers &answersFor(const QString &path);

    platform::MonotonicClock &clock_;
    Answers kept_;
};

// The CDs row of the last labelled volume met, so that the files of one CD
// cost one CDs lookup in all. The program owns one for its run and hands it
// to AddOrUpdateMP3; the commands that rename or delete CDs rows call
// Invalidate(). A kept row is also looked up again after a pause in its use,
// so a row changed by another program is not relied on for long.
class CDCache {
public:
    explicit CDCache(platform::MonotonicClock &clock = platform::steadyClock());

    // The ID kept for `label` (compared exactly) while it may be used
    // without asking the database.
    std::optional<qint32> find(const QString &label);
    // `id` is the CDs row of `label`, as the database just answered.
    void remember(const QString &label, qint32 id);
    // Forgets the kept row: a CDs row was renamed or deleted.
    void Invalidate();

    static constexpr int kTrustMs = 2000;

private:
    platform::MonotonicClock &clock_;
    QString label_;
    qint32 id_ = 0;
    qint64 usedAt_ = 0;
    bool valid_ = false;
};

// What AddOrUpdateMP3 works with.
struct CatalogueRowServices {
    ADOclass &ADO;
    CDCache &CDs;
    VolumeInfo &Volumes;
    platform::ProgressSink *Progress = nullptr; // the splash window's progress line
    // The caller knows that no row carries the paths it hands in (a scan that
    // emptied the catalogue, with no other program writing to it since): the
    // lookup by path is left out and each file gets a new row.
    bool PathsAreNew = false;
};

// `text`, or the empty text when it holds a character of the codes 0 to 9,
// 11, 12 or 14 to 27, or half a surrogate pair: such a text is not stored.
// Line breaks (10, 13) stay.
QString CleanTagText(const QString &text);

// A file's tag values as its catalogue row keeps them: the ID3v2 record, or,
// for a file with an ID3v1 block and no ID3v2 tag, the block's fields (NULs
// stripped, the genre's number as text, the track); texts CleanTagText.
ID3v2Info CatalogueTagValues(const TagRead &read);
// The row's Title, Artist, Album, Year, Comment, Genre (its name) and Lyrics
// for the tag values `v2` (CatalogueTagValues), in the columns' order.
QVariantList CatalogueRowValues(const ID3v2Info &v2);

// Adds or updates the catalogue row of the MP3 file `Path` and answers one of
// AddOrUpdateResult. `Reason` is written only for a missing tag and for a
// failure; callers empty it before the call. The lookup and the insert or
// update run under the catalogue's write lock (or in the caller's open
// transaction), so programs adding one file at once leave one row. A path
// that could not be stored as it is (not valid UTF-8 on disk, or not valid
// Unicode) is refused, the reason naming it.
int AddOrUpdateMP3(const CatalogueRowServices &services, const QString &Path, QString &Reason);
// The same with the file's tags already read (ReadMP3Info of `Path`), as a
// scan that has read them for its report hands them on. A read whose file
// could not be opened adds nothing, the reason naming the file.
int AddOrUpdateMP3(const CatalogueRowServices &services, const QString &Path, const TagRead &read, QString &Reason);

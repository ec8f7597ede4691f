#pragma once
// Rewriting one MP3 file with new ID3v1 and ID3v2 tags. The writer is handed
// the read of the very file it rewrites (ReadMP3Info with preferV2 false) and
// rebuilds the file from that read's raw tags: the new file is written whole
// beside the target, takes the name "<target>.bck" once it is complete and on
// the disk (where the file system allows, it has no name before, so a rewrite
// cut short leaves no copy behind) and is renamed over the target, so the
// file is either left as it was or replaced whole. A backup copy goes to the
// "Backup" folder of the program folder first, the player lets go of the file
// while it is replaced, and the catalogue row is brought up to date only once
// the file was replaced.
//
// RewriteTags is the core that Tunedeck's WriteTags and Reportscope's writer
// share; they differ in how they update the catalogue and whether they show
// their steps.
#include <QString>
#include <functional>

#include "tags/mp3info.h"

class ADOclass;
struct AppSettings;
namespace platform {
class MonotonicClock;
class ProgressSink;
} // namespace platform
namespace tags {
class RewriteFiles;
}

enum class WriteOutcome {
    NothingToDo, // the file already carries these tags: file, backup and catalogue untouched
    Written,     // the file was replaced
    Failed,      // the file is as it was; Reason says why
};

struct WriteResult {
    WriteOutcome Outcome = WriteOutcome::Failed;
    // Why the write failed; after a write, why the catalogue update failed
    // (empty when it succeeded or was not asked for).
    QString Reason;
};

// What a writer works with besides the file.
struct TagWriterSetup {
    bool BackUpFiles = true;          // AppSettings::BackUpFiles
    bool UpdateDBAfterEditing = true; // AppSettings::UpdateDBAfterEditing
    platform::ProgressSink *Progress = nullptr; // the step texts; none when null
    platform::MonotonicClock *Clock = nullptr;  // for the waits; the steady clock when null
    tags::RewriteFiles *Files = nullptr;        // the file system when null
    // A failure is shown in a message box at once; a caller that writes many
    // files and tells every failure together at the end turns it off.
    bool TellFailures = true;
    // Only the tags the file lacks are written: a tag it has is kept byte for
    // byte (rebuilt, it would gain the genre and track frames it lacks).
    bool OnlyMissingTags = false;
};
// The two flags from the settings in use.
TagWriterSetup TagWriterSetupFrom(const AppSettings &settings);

// The catalogue's part of a rewrite, run after the file was replaced: the new
// ID3v2 values and the target's path. False, with the reason, when it failed.
using CatalogueUpdate = std::function<bool(const ID3v2Info &V2, const QString &Target, QString &Reason)>;

// How long the writer waits at most: for the backup copy to appear, for the
// player to let go of the file it was playing, and for the target to be
// replaced while the system refuses.
inline constexpr int kBackupWaitMs = 3000;
inline constexpr int kPlayerLetGoMs = 1000;
inline constexpr int kReplaceWaitMs = 3000;

// Rewrites `Target` with the tags of `V1` and `V2`. `Read` is the file's read
// with preferV2 false; a read of another path is refused. `OldV2` holds the
// ID3v2 values before the change: a field emptied since loses its frame.
// `WriteV1` / `WriteV2` false remove that tag. BuildID3v1Tag / BuildID3v2Tag
// may turn a Genre of -1 / "-1" into 255 / "255" in `V1` / `V2`. A failure is
// also shown in a message box, unless `setup.TellFailures` is off. The writer
// cannot be entered again while it runs (it lets events run): such a call
// fails.
WriteResult RewriteTags(const TagWriterSetup &setup, const CatalogueUpdate &update, ID3v1Info &V1, ID3v2Info &V2,
                        const ID3v2Info &OldV2, const TagRead &Read, const QString &Target, bool WriteV1,
                        bool WriteV2);

// One file of RewriteTagsTogether: what RewriteTags takes, and its result.
struct TagRewrite {
    ID3v1Info V1;
    ID3v2Info V2;
    ID3v2Info OldV2;
    TagRead Read;
    QString Target;
    bool WriteV1 = true;
    bool WriteV2 = true;
    WriteResult Result; // what became of the file
};

// How many files RewriteTagsTogether makes durable together at most: the
// cost of a sync is shared by the files of a group, while each file of it
// holds its new version open until it is renamed.
inline constexpr qsizetype kRewriteGroup = 100;

// RewriteTags on many files, whose syncs are shared: for a group of files
// the backup copies and the new versions are written, all are forced to the
// disk together (and the backup folder), each new version is renamed over
// its file, the files' folders are forced to the disk, and only then is each
// file's catalogue row brought up to date. A kill at any moment leaves each
// file whole, as it was or as it was to become. Larger lists go in groups of
// kRewriteGroup, in order. Each file's Result says what became of it; a file
// that fails is left as it was and the others go on.
void RewriteTagsTogether(const TagWriterSetup &setup, const CatalogueUpdate &update, QList<TagRewrite> &files);

// Tunedeck's writer: RewriteTags whose catalogue update is the saved query
// EditMP3 on `ADO`, the step texts going to `setup.Progress`.
WriteResult WriteTags(ADOclass &ADO, const TagWriterSetup &setup, ID3v1Info &V1, ID3v2Info &V2,
                      const ID3v2Info &OldV2, const TagRead &Read, const QString &Target, bool WriteV1,
                      bool WriteV2);

// Shows `text` on `progress` (when there is one) and lets pending events run,
// so that it is painted at once.
void SetProgressText(platform::ProgressSink *progress, const QString &text);

// When the player is playing or pausing `Target` (compared exactly), stops it
// and sets `State` (1 playing, 3 paused) and `Position` (milliseconds).
// Answers the player's current file; empty when the player is not running or
// is stopped.
QString ReleaseFromPlayer(const QString &Target, int &State, qint32 &Position);
// When `Playing` (ReleaseFromPlayer's answer) is `Target`, plays `Target`
// again from the whole second nearest to `Position` (enqueuing it when the
// playlist lost it) and pauses it again when `State` is 3.
void ResumeInPlayer(const QString &Playing, const QString &Target, int State, qint32 Position);

#pragma once
// Batch mode: Tunedeck started with file paths adds or updates each file in
// the catalogue (text files are imported as lyrics), logs what it did, and
// ends without showing its catalogue window. This is how Shuttlebox hands
// over the files it moved.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>

#include "catalogue/left_out.h"
#include "tags/tag_writer.h"

class ADOclass;
class VolumeInfo;
namespace platform {
class MonotonicClock;
class ProgressSink;
}

// The batch log's name in the program folder.
inline constexpr QLatin1String kBatchLogName("Solution.txt");

// What batch mode works with: the program's own, or a test's.
struct BatchSetup {
    ADOclass &ADO;
    // How the lyrics import rewrites files (its progress line is Progress).
    TagWriterSetup Lyrics = {};
    // The splash window's progress line; none when null.
    platform::ProgressSink *Progress = nullptr;
    // The date and time the log and the report carry; the system's when empty.
    std::function<QDateTime()> Now = {};
    // Where the log and the integrity report are; the program folder when empty.
    QString Folder = {};
    // The volumes' kinds and labels; the system's when null.
    VolumeInfo *Volumes = nullptr;
    // The pace of the progress line and of the commits; the system's steady
    // clock when null.
    platform::MonotonicClock *Clock = nullptr;
};

// What one run did with its MP3 files.
struct BatchOutcome {
    QStringList Added = {};
    QStringList Updated = {};
    using Failure = LeftOutEntry;
    QList<Failure> Failed = {};
};

// The log's block for `outcome` at `when`: a lone CR between its lines, CR LF
// at its end.
QByteArray BatchLogBlock(const BatchOutcome &outcome, const QDateTime &when);

// Works through `paths`, each argument one path as it stands (a relative one
// is taken from the current folder): ".txt" files, in any letter case, are
// imported as lyrics, the others added to the catalogue or updated; a file
// added with a reason (a missing tag) gets an integrity-report record, and so
// does a file updated with one whose record the report lacks (a run killed
// between the row and its record left it so); the log block is appended to
// the batch log.
//
// The rows go in as the catalogue window's scan writes them: in batches, each
// one transaction, with the progress line shown at the scan's pace rather
// than for each file. A file counts as added or updated, and gets its record,
// once its batch is committed, so a run killed midway leaves the batches
// committed until then, each row with its record or (killed between the two)
// without it. A log or report record that cannot be written is told on
// standard error and the run goes on. Returns the exit status: 0 when every
// MP3 file was added or updated and every record and the log were written,
// else 1.
int RunBatch(const QStringList &paths, const BatchSetup &setup);

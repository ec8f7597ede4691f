#pragma once
// "Create tags from filename", one file at a time: the checks before a file
// is touched, its read, the cut of its name by the mask into the tag it
// lacks, and the write; a run over many files, which keeps the report up to
// date as it goes; and the one message that tells, after a run, every file
// that was not written and why.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "tags/tag_writer.h"

class ADOclass;

namespace reportscope {

struct NameOutcome {
    enum Kind {
        Written, // the file was replaced; its record leaves the report
        Skipped, // nothing was written: not a file to write, or nothing to change
        Failed,  // the write failed; the file is as it was
        // Nothing was written: the file has both tags and one of them holds
        // what the mask would write (a run cut short wrote it); its
        // catalogue row is brought up to date and its record leaves the report.
        AlreadyTagged,
    };
    QString Path;
    Kind Outcome = Skipped;
    // Why it was skipped or failed; for a written file, why the catalogue
    // was not brought up to date (empty when it was).
    QString Reason;

    // Whether the file's record is to leave the report.
    bool LeavesReport() const { return Outcome == Written || Outcome == AlreadyTagged; }
};

// Fills the tag `path` lacks from its name cut by the mask `elements` (a
// mask MaskProblem accepts), over the values of the tag it has, and writes
// it with WriteMaskTags. Only an existing regular file whose name ends
// ".mp3" (in any letter case) is read, and only when its name gives a field
// a value. A file that has both tags is never written; when one of them
// holds what the name gives, its catalogue row is brought up to date.
NameOutcome CreateTagsFromName(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                               const QString &path);

// How far the report may fall behind the files a run has done: a record
// waits at most this long (on the setup's clock), plus the group of files
// being written then, before the report is rewritten without it.
inline constexpr qint64 kReportBehindMs = 1000;

// What a run of "Create tags from filename" asks of its caller.
struct NameRunHooks {
    // Takes the records of these files out of the report; false when it could
    // not (it tells why): the run then tries no more rewrites.
    std::function<bool(const QSet<QString> &)> removeRecords;
    // Before file i (counted from 0) is read: false stops the run there (the
    // files read before it are still written).
    std::function<bool(qsizetype)> before;
    // After file i, once its group was written and its catalogue row
    // updated, its record taken out of the report or waiting.
    std::function<void(qsizetype)> after;
};

// CreateTagsFromName over `paths` in order, in groups of kRewriteGroup files
// that are written and made durable together. The records of the files done
// leave the report while the run goes on, in batches, never more than
// kReportBehindMs behind, and the rest at the end (the run stopped included),
// so a run cut short leaves in the report hardly any file it had done, and a
// second run drops those without writing them again, bringing their
// catalogue rows up to date. The outcomes, in order.
QList<NameOutcome> TagFilesFromNames(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                                     const QStringList &paths, const NameRunHooks &hooks);

// The message naming each file a run left as it was (and each written file
// whose catalogue row was not updated), with the reason; empty when none.
QString RunProblemsMessage(const QList<NameOutcome> &outcomes);

} // namespace reportscope

#pragma once
// "Create tags from filename", one file at a time: the checks before a file
// is touched, its read, the cut of its name by the mask into the tag it
// lacks, and the write; and the one message that tells, after a run, every
// file that was not written and why.
#include <QList>
#include <QString>
#include <QStringList>

#include "tags/tag_writer.h"

class ADOclass;

namespace reportscope {

struct NameOutcome {
    enum Kind {
        Written, // the file was replaced; its record leaves the report
        Skipped, // nothing was written: not a file to write, or nothing to change
        Failed,  // the write failed; the file is as it was
    };
    QString Path;
    Kind Outcome = Skipped;
    // Why it was skipped or failed; for a written file, why the catalogue
    // was not brought up to date (empty when it was).
    QString Reason;
};

// Fills the tag `path` lacks from its name cut by the mask `elements` (a
// mask MaskProblem accepts) and writes it with WriteMaskTags. Only an
// existing regular file whose name ends ".mp3" (in any letter case) is
// read, and only when its name gives a field a value.
NameOutcome CreateTagsFromName(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                               const QString &path);

// The message naming each file a run left as it was (and each written file
// whose catalogue row was not updated), with the reason; empty when none.
QString RunProblemsMessage(const QList<NameOutcome> &outcomes);

} // namespace reportscope

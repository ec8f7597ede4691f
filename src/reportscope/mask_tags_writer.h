#pragma once
// Reportscope's tag writer: the suite's rewrite of MP3 files (each new file
// written whole beside its target and renamed over it, the backup, the
// player's hand-over), whose catalogue update runs the saved queries Edit1
// and then Edit2 once the file was replaced, with the row a scan of the
// rewritten file would store.
#include <QList>
#include <QString>

#include "tags/tag_writer.h"

class ADOclass;

namespace reportscope {

// Rewrites `Path` with `V1` and `V2` from `Read`, the file's read (preferV2
// false); `OldV2` is the ID3v2 record as read. Only the tags the file lacks
// are written: a tag it has stays byte for byte. True only when the file was
// replaced; `result` (when given) says what happened and why.
bool WriteMaskTags(ADOclass &ADO, const TagWriterSetup &setup, ID3v1Info &V1, ID3v2Info &V2, const ID3v2Info &OldV2,
                   const TagRead &Read, const QString &Path, bool WriteV1, bool WriteV2,
                   WriteResult *result = nullptr);

// WriteMaskTags on many files, their syncs shared (RewriteTagsTogether):
// each file's Result says what became of it.
void WriteMaskTagsTogether(ADOclass &ADO, const TagWriterSetup &setup, QList<TagRewrite> &files);

// Brings the catalogue rows of `path` up to date with the file as it is now,
// as a scan of it would store them, through Edit1 and then Edit2 (which runs
// whatever Edit1 did). False, with the reason, when either failed.
bool UpdateMaskRow(ADOclass &ADO, const QString &path, QString &reason);

} // namespace reportscope

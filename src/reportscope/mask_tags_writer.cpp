#include "reportscope/mask_tags_writer.h"

#include <QVariantList>

#include "db/adoclass.h"
#include "tags/catalogue_row.h"

namespace reportscope {
namespace {

CatalogueUpdate edit(ADOclass &ADO)
{
    // The row is made from the file as it now is, not from the values handed
    // in: the tag a file had stays as it was, and a scan would store it.
    return [&ADO](const ID3v2Info &, const QString &path, QString &reason) { return UpdateMaskRow(ADO, path, reason); };
}

// The mask fills the tags a file lacks; those it has stay as they are.
TagWriterSetup onlyMissing(const TagWriterSetup &setup)
{
    TagWriterSetup only = setup;
    only.OnlyMissingTags = true;
    return only;
}

} // namespace

bool UpdateMaskRow(ADOclass &ADO, const QString &path, QString &reason)
{
    const TagRead read = ReadMP3Info(path, false);
    if (!read.ReadError.isEmpty()) {
        reason = QStringLiteral("The file '%1' could not be read: %2").arg(path, read.ReadError);
        return false;
    }
    QVariantList values = CatalogueRowValues(CatalogueTagValues(read));
    values << path;
    const QString marker = QStringLiteral("?");
    ADO.ExecuteSQL(QStringLiteral("Edit1"), SQLStored | SQLUpdate, values, marker);
    const bool first = ADO.SQLSucceded;
    const QString firstReason = ADO.Reason;
    // Edit2 runs whatever Edit1 did; it leaves the artist as it is.
    values.removeAt(1);
    ADO.ExecuteSQL(QStringLiteral("Edit2"), SQLStored | SQLUpdate, values, marker);
    reason = first ? ADO.Reason : firstReason;
    return first && ADO.SQLSucceded;
}

bool WriteMaskTags(ADOclass &ADO, const TagWriterSetup &setup, ID3v1Info &V1, ID3v2Info &V2, const ID3v2Info &OldV2,
                   const TagRead &Read, const QString &Path, bool WriteV1, bool WriteV2, WriteResult *result)
{
    const WriteResult written = RewriteTags(onlyMissing(setup), edit(ADO), V1, V2, OldV2, Read, Path, WriteV1, WriteV2);
    if (result)
        *result = written;
    return written.Outcome == WriteOutcome::Written;
}

void WriteMaskTagsTogether(ADOclass &ADO, const TagWriterSetup &setup, QList<TagRewrite> &files)
{
    RewriteTagsTogether(onlyMissing(setup), edit(ADO), files);
}

} // namespace reportscope

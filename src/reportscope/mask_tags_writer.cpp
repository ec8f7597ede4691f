#include "reportscope/mask_tags_writer.h"

#include <QVariantList>

#include "db/adoclass.h"

namespace reportscope {

bool WriteMaskTags(ADOclass &ADO, const TagWriterSetup &setup, ID3v1Info &V1, ID3v2Info &V2, const ID3v2Info &OldV2,
                   const TagRead &Read, const QString &Path, bool WriteV1, bool WriteV2, WriteResult *result)
{
    const CatalogueUpdate edit = [&ADO](const ID3v2Info &v2, const QString &path, QString &reason) {
        const QString genre = GenreName(v2.Genre);
        const QString marker = QStringLiteral("?");
        ADO.ExecuteSQL(QStringLiteral("Edit1"), SQLStored | SQLUpdate,
                       QVariantList{v2.Title, v2.Artist, v2.Album, v2.Year, v2.Comment, genre, v2.Lyrics, path},
                       marker);
        const bool first = ADO.SQLSucceded;
        const QString firstReason = ADO.Reason;
        // Edit2 runs whatever Edit1 did.
        ADO.ExecuteSQL(QStringLiteral("Edit2"), SQLStored | SQLUpdate,
                       QVariantList{v2.Title, v2.Album, v2.Year, v2.Comment, genre, v2.Lyrics, path}, marker);
        reason = first ? ADO.Reason : firstReason;
        return first && ADO.SQLSucceded;
    };
    // The mask fills the tags a file lacks; those it has stay as they are.
    TagWriterSetup onlyMissing = setup;
    onlyMissing.OnlyMissingTags = true;
    const WriteResult written = RewriteTags(onlyMissing, edit, V1, V2, OldV2, Read, Path, WriteV1, WriteV2);
    if (result)
        *result = written;
    return written.Outcome == WriteOutcome::Written;
}

} // namespace reportscope

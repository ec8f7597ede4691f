#include "reportscope/tags_from_names.h"

#include <QFileInfo>

#include "reportscope/mask_tags_writer.h"
#include "reportscope/tag_mask.h"
#include "reportscope/viewer.h"
#include "shell/translation.h"
#include "tags/mp3info.h"

namespace reportscope {
namespace {

NameOutcome skipped(const QString &path, const QString &reason)
{
    return {path, NameOutcome::Skipped, reason};
}

} // namespace

NameOutcome CreateTagsFromName(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                               const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return skipped(path, ReportscopeText("FileNotFound", "The file is not there."));
    if (!file.isFile() || !path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return skipped(path, ReportscopeText("NotAnMP3File", "It is not an MP3 file."));
    const MaskValues values = splitByMask(MaskNameOf(path), elements);
    if (!HasMaskValue(values))
        return skipped(path, ReportscopeText("NameDoesNotFitTheMask", "Its name gives no field of the tag's mask."));

    const TagRead read = ReadMP3Info(path, false);
    ID3v1Info V1 = read.V1;
    ID3v2Info V2 = read.V2;
    ApplyMaskValues(values, read.HasV1, read.HasV2, V1, V2);
    WriteResult result;
    if (WriteMaskTags(ADO, setup, V1, V2, read.V2, read, path, true, true, &result))
        return {path, NameOutcome::Written, result.Reason};
    if (result.Outcome == WriteOutcome::NothingToDo)
        return skipped(path, ReportscopeText("TagsAlreadyThere", "Its tags already hold what its name gives."));
    return {path, NameOutcome::Failed, result.Reason};
}

QString RunProblemsMessage(const QList<NameOutcome> &outcomes)
{
    QString lines;
    for (const NameOutcome &o : outcomes) {
        if (o.Outcome == NameOutcome::Written && o.Reason.isEmpty())
            continue;
        QString reason = o.Reason;
        if (o.Outcome == NameOutcome::Written)
            reason = ReportscopeText("CatalogueNotUpdated", "Its tags were written, but its catalogue row was not updated")
                     + QStringLiteral(": ") + reason;
        lines += o.Path + QStringLiteral("\n    ") + reason + u'\n';
    }
    if (lines.isEmpty())
        return {};
    return ReportscopeText("FilesLeftAsTheyWere", "These files were not given tags from their names:") + QStringLiteral("\n\n")
           + lines;
}

} // namespace reportscope

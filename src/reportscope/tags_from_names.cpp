#include "reportscope/tags_from_names.h"

#include <QFileInfo>

#include "platform/clock.h"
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

// The ID3v2 values as a tag of ours stores and reads them back.
ID3v2Info asStored(ID3v2Info v2)
{
    ID3v2Info back;
    if (const std::optional<QByteArray> tag = BuildID3v2Tag({}, v2))
        ParseID3v2(tag->mid(kID3v2HeaderSize), back, 3);
    return back;
}

bool sameValues(const ID3v2Info &a, const ID3v2Info &b)
{
    return a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album && a.Year == b.Year
           && a.Comment == b.Comment && a.Genre == b.Genre && a.Track == b.Track && a.Lyrics == b.Lyrics;
}

// Whether one of the tags `read` has holds what the mask's `values` write
// into a tag a file lacks, compared as the tags store them (the ID3v1
// block's widths and characters, the genre's frame): so a run cut short
// between a file's write and the report's rewrite left it.
bool aTagHolds(const MaskValues &values, const TagRead &read)
{
    ID3v1Info wantedV1 = read.V1, hadV1 = read.V1;
    ID3v2Info wantedV2 = read.V2;
    ApplyMaskValues(values, false, false, wantedV1, wantedV2);
    const std::optional<QByteArray> wantedBlock = BuildID3v1Tag(wantedV1);
    if (read.HasV1 && wantedBlock && wantedBlock == BuildID3v1Tag(hadV1))
        return true;
    return read.HasV2 && sameValues(asStored(wantedV2), asStored(read.V2));
}

// Takes the records of the files done out of the report in batches: after
// the first file that ends once the first record waiting has waited
// kReportBehindMs, and at the end.
class ReportBatches {
public:
    ReportBatches(const NameRunHooks &hooks, platform::MonotonicClock &clock) : hooks_(hooks), clock_(clock) {}

    void add(const QString &path)
    {
        if (pending_.isEmpty())
            since_ = clock_.nowMs();
        pending_.insert(path);
    }
    // After every file, whether its record waits or not.
    void flushWhenDue()
    {
        if (!pending_.isEmpty() && clock_.nowMs() - since_ >= kReportBehindMs)
            flush();
    }
    void flush()
    {
        if (pending_.isEmpty() || failed_)
            return;
        failed_ = !hooks_.removeRecords(pending_);
        pending_.clear();
    }

private:
    const NameRunHooks &hooks_;
    platform::MonotonicClock &clock_;
    QSet<QString> pending_;
    qint64 since_ = 0;
    bool failed_ = false;
};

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
    if (result.Outcome != WriteOutcome::NothingToDo)
        return {path, NameOutcome::Failed, result.Reason};
    if (aTagHolds(values, read))
        return {path, NameOutcome::AlreadyTagged,
                ReportscopeText("TagsAlreadyThere", "Its tags already hold what its name gives.")};
    return skipped(path, ReportscopeText("BothTagsThere", "It has an ID3v1 and an ID3v2 tag already, and the mask only "
                                                          "fills a tag that a file lacks: its tags were left as they are."));
}

QList<NameOutcome> TagFilesFromNames(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                                     const QStringList &paths, const NameRunHooks &hooks)
{
    ReportBatches report(hooks, setup.Clock ? *setup.Clock : platform::steadyClock());
    QList<NameOutcome> outcomes;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (hooks.before && !hooks.before(i))
            break;
        outcomes.append(CreateTagsFromName(ADO, setup, elements, paths[i]));
        if (outcomes.last().LeavesReport())
            report.add(outcomes.last().Path);
        report.flushWhenDue();
        if (hooks.after)
            hooks.after(i);
    }
    report.flush();
    return outcomes;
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

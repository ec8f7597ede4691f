#include "reportscope/tags_from_names.h"

#include <QFileInfo>
#include <optional>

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

namespace {

// A file on its way through the run: the outcome its checks decided, or the
// rewrite its name makes of it.
struct NameJob {
    std::optional<NameOutcome> decided;
    MaskValues values;
    TagRewrite rewrite;
};

// The checks before a file is touched, its read, and the tag it lacks made
// from what it has and what its name gives.
NameJob prepare(const QStringList &elements, const QString &path)
{
    NameJob job;
    const QFileInfo file(path);
    if (!file.exists()) {
        job.decided = skipped(path, ReportscopeText("FileNotFound", "The file is not there."));
        return job;
    }
    if (!file.isFile() || !path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) {
        job.decided = skipped(path, ReportscopeText("NotAnMP3File", "It is not an MP3 file."));
        return job;
    }
    job.values = splitByMask(MaskNameOf(path), elements);
    if (!HasMaskValue(job.values)) {
        job.decided =
            skipped(path, ReportscopeText("NameDoesNotFitTheMask", "Its name gives no field of the tag's mask."));
        return job;
    }
    TagRewrite &r = job.rewrite;
    r.Read = ReadMP3Info(path, false);
    r.Target = path;
    r.V1 = r.Read.V1;
    r.V2 = r.OldV2 = r.Read.V2;
    SeedMissingTag(r.Read.HasV1, r.Read.HasV2, r.V1, r.V2);
    ApplyMaskValues(job.values, r.Read.HasV1, r.Read.HasV2, r.V1, r.V2);
    return job;
}

// What the write made of a prepared file. A file a run cut short left with
// its tags written gets the catalogue row its write would have given it.
NameOutcome finish(ADOclass &ADO, const TagWriterSetup &setup, const NameJob &job)
{
    const TagRewrite &r = job.rewrite;
    const QString &path = r.Target;
    if (r.Result.Outcome == WriteOutcome::Written)
        return {path, NameOutcome::Written, r.Result.Reason};
    if (r.Result.Outcome != WriteOutcome::NothingToDo)
        return {path, NameOutcome::Failed, r.Result.Reason};
    if (!aTagHolds(job.values, r.Read))
        return skipped(path, ReportscopeText("BothTagsThere", "It has an ID3v1 and an ID3v2 tag already, and the mask "
                                                              "only fills a tag that a file lacks: its tags were left "
                                                              "as they are."));
    QString reason = ReportscopeText("TagsAlreadyThere", "Its tags already hold what its name gives.");
    QString why;
    if (setup.UpdateDBAfterEditing && !UpdateMaskRow(ADO, path, why))
        reason += u' ' + ReportscopeText("CatalogueNotUpdated", "Its tags were written, but its catalogue row was not updated")
                  + QStringLiteral(": ") + why;
    return {path, NameOutcome::AlreadyTagged, reason};
}

// Writes the prepared files of `jobs` together; the outcome of each, in order.
QList<NameOutcome> writeTogether(ADOclass &ADO, const TagWriterSetup &setup, QList<NameJob> &jobs)
{
    QList<TagRewrite> rewrites;
    for (const NameJob &job : std::as_const(jobs)) {
        if (!job.decided)
            rewrites.append(job.rewrite);
    }
    WriteMaskTagsTogether(ADO, setup, rewrites);
    QList<NameOutcome> outcomes;
    qsizetype next = 0;
    for (NameJob &job : jobs) {
        if (!job.decided) {
            job.rewrite.Result = rewrites[next++].Result;
            job.decided = finish(ADO, setup, job);
        }
        outcomes.append(*job.decided);
    }
    return outcomes;
}

} // namespace

NameOutcome CreateTagsFromName(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                               const QString &path)
{
    QList<NameJob> one{prepare(elements, path)};
    return writeTogether(ADO, setup, one).front();
}

QList<NameOutcome> TagFilesFromNames(ADOclass &ADO, const TagWriterSetup &setup, const QStringList &elements,
                                     const QStringList &paths, const NameRunHooks &hooks)
{
    ReportBatches report(hooks, setup.Clock ? *setup.Clock : platform::steadyClock());
    QList<NameOutcome> outcomes;
    bool stopped = false;
    for (qsizetype first = 0; first < paths.size() && !stopped;) {
        // A group of files is written and made durable together; each file's
        // record waits for the end of its group.
        QList<NameJob> group;
        while (first + group.size() < paths.size() && group.size() < kRewriteGroup) {
            const qsizetype i = first + group.size();
            // The records of the group before leave the report while this one is read.
            report.flushWhenDue();
            if (hooks.before && !hooks.before(i)) {
                stopped = true;
                break;
            }
            group.append(prepare(elements, paths[i]));
        }
        const QList<NameOutcome> done = writeTogether(ADO, setup, group);
        for (const NameOutcome &outcome : done) {
            outcomes.append(outcome);
            if (outcome.LeavesReport())
                report.add(outcome.Path);
            report.flushWhenDue();
            if (hooks.after)
                hooks.after(first);
            ++first;
        }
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

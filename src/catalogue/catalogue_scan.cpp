#include "catalogue/catalogue_scan.h"

#include <QHash>
#include <chrono>
#include <optional>

#include "catalogue/integrity_report.h"
#include "catalogue/scan_plan.h"
#include "catalogue/screen_pace.h"
#include "db/adoclass.h"
#include "platform/eventloop.h"
#include "platform/read_only_file.h"
#include "tags/catalogue_row.h"
#include "tags/mp3info.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Adds the time of its scope to a figure.
class Timed {
public:
    explicit Timed(qint64 &into) : into_(into), start_(SteadyClock::now()) {}
    ~Timed() { into_ += std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start_).count(); }
    Timed(const Timed &) = delete;
    Timed &operator=(const Timed &) = delete;

private:
    qint64 &into_;
    SteadyClock::time_point start_;
};

// The volumes' answers asked once per device for the whole scan: the files of
// one disk share its kind and label, and each answer of the system's costs a
// read of the mount table. A file that is a link is asked about on its own.
class DeviceVolumes final : public VolumeInfo {
public:
    explicit DeviceVolumes(VolumeInfo &volumes) : volumes_(volumes) {}
    // The file asked about next lies in a folder of `device`; when `linked`,
    // it may lie anywhere.
    void setFile(quint64 device, bool linked)
    {
        device_ = device;
        linked_ = linked;
    }
    QString driveType(const QString &path) override { return answer(path, &Answers::type, &VolumeInfo::driveType); }
    QString volumeLabel(const QString &path) override
    {
        return answer(path, &Answers::label, &VolumeInfo::volumeLabel);
    }

private:
    struct Answers {
        std::optional<QString> type;
        std::optional<QString> label;
    };
    QString answer(const QString &path, std::optional<QString> Answers::*which,
                   QString (VolumeInfo::*ask)(const QString &))
    {
        if (linked_)
            return (volumes_.*ask)(path);
        std::optional<QString> &kept = answers_[device_].*which;
        if (!kept)
            kept = (volumes_.*ask)(path);
        return *kept;
    }

    VolumeInfo &volumes_;
    QHash<quint64, Answers> answers_;
    quint64 device_ = 0;
    bool linked_ = true;
};

// A reason as the failure list keeps it: without the line break some end in.
QString failureText(const QString &reason)
{
    QString text = reason;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

class ScanRun {
public:
    ScanRun(const CatalogueRowServices &services, platform::MonotonicClock &clock, const ScanJob &job,
            ScanView &view)
        : volumes_(services.Volumes), services_{services.ADO, services.CDs, volumes_, nullptr},
          progress_(services.Progress),
          ADO_(services.ADO), clock_(clock), job_(job), view_(view), report_(job.ReportFile),
          pace_(clock, CatalogueScan::kYieldMs), deletePending_(job.DeleteBeforeAppend)
    {
    }

    ScanOutcome go()
    {
        {
            // The window's events run at the scan's pace (ScanView::yield),
            // not at each statement of each file.
            const platform::HeldYields held;
            Timed all(out_.Times.total);
            scan();
        }
        out_.Times.walk -= walkWindow_;
        return out_;
    }

private:
    QDateTime now() const { return job_.Now ? job_.Now() : QDateTime::currentDateTime(); }

    void scan()
    {
        out_.ScannedFolder = ScannedFolderName(job_.Folder);
        {
            Timed window(out_.Times.window);
            view_.showCounting();
            view_.yield();
        }
        ScanPlan plan;
        {
            Timed walk(out_.Times.walk);
            plan = PlanScan(job_.Folder, [this] {
                Timed window(walkWindow_);
                Timed counted(out_.Times.window);
                if (pace_.due())
                    view_.yield();
            });
        }
        out_.FileCount = plan.FileCount;
        openReport();
        for (const LeftOutEntry &folder : std::as_const(plan.Failures))
            leftOut(folder);
        pace_.restart(); // the first file is shown at once

        for (const ScanFolder &folder : plan.Folders) {
            if (folder.Files.isEmpty())
                continue;
            std::optional<platform::OpenFolder> open;
            {
                Timed tags(out_.Times.tags);
                open.emplace(folder.Path);
            }
            for (const QString &name : folder.Files) {
                volumes_.setFile(folder.Device, folder.LinkedFiles.contains(name));
                if (!scanFile(folder.Path, *open, name))
                    return stop();
            }
        }
        if (!commitBatch())
            return stop();
        if (deletePending_) {
            // No file at all: the table is emptied on its own.
            Timed catalogue(out_.Times.catalogue);
            ADO_.ExecuteSQL(QStringLiteral("DELETE FROM MP3s"), SQLDetect, {}, QStringLiteral("?"));
            deletePending_ = false;
        }
        closeReport();
        Timed window(out_.Times.window);
        view_.showDone(out_.Scanned, out_.FileCount);
        view_.yield();
    }

    // False when the catalogue cannot be written any more.
    bool scanFile(const QString &folder, const platform::OpenFolder &open, const QString &name)
    {
        // The rows show their step too, at the window's pace.
        services_.Progress = nullptr;
        if (pace_.due()) {
            Timed window(out_.Times.window);
            view_.showFile(name, out_.Scanned, out_.FileCount);
            view_.yield();
            services_.Progress = progress_;
        }
        const QString path = JoinPath(folder, name);
        TagRead read;
        {
            Timed tags(out_.Times.tags);
            read = ReadMP3Info(path, false, open, name);
        }
        QString reason;
        int result = MP3NotAdded;
        {
            Timed catalogue(out_.Times.catalogue);
            if (!beginBatch())
                return false;
            // While this scan alone has written to the emptied catalogue, a
            // path it has not met has no row, unless two names on disk read
            // as one (bytes that are not UTF-8 read as U+FFFD).
            services_.PathsAreNew = emptied_ && !path.contains(QChar::ReplacementCharacter);
            result = AddOrUpdateMP3(services_, path, read, reason);
        }
        // A file left out is reported with the catalogue's reason, not with
        // the tags it lacks: one that could not be opened has none to tell.
        if (result == MP3NotAdded)
            leftOut({path, failureText(reason)});
        else if (const QString message = ScanRecordMessage(read.HasV1, read.HasV2); !message.isEmpty())
            addRecord(path, message);
        ++pending_;
        if (pending_ >= CatalogueScan::kBatchFiles || clock_.nowMs() - batchStart_ >= CatalogueScan::kBatchMs) {
            Timed catalogue(out_.Times.catalogue);
            return commitBatch();
        }
        return true;
    }

    // `entry` is not in the catalogue: among the failures, and in the report.
    void leftOut(const LeftOutEntry &entry)
    {
        out_.Failures << entry.Reason;
        out_.LeftOut << entry;
        addRecord(entry.Path, entry.Reason);
    }

    bool beginBatch()
    {
        if (inBatch_)
            return true;
        if (!ADO_.BeginTrans()) {
            out_.Failures << QStringLiteral("The catalogue could not be written: %1").arg(failureText(ADO_.Reason));
            return false;
        }
        inBatch_ = true;
        batchStart_ = clock_.nowMs();
        if (deletePending_) {
            ADO_.ExecuteSQL(QStringLiteral("DELETE FROM MP3s"), SQLDetect, {}, QStringLiteral("?"));
            deletePending_ = false;
            emptied_ = ADO_.SQLSucceded && dataVersion(&othersVersion_);
        } else if (emptied_) {
            // Another program may have added rows between two batches; from
            // then on each path is looked up, so none gets a second row.
            qint64 version = 0;
            emptied_ = dataVersion(&version) && version == othersVersion_;
        }
        return true;
    }

    // What SQLite counts of the commits of other programs to the catalogue
    // (this program's own are not counted); false when it cannot tell.
    bool dataVersion(qint64 *version)
    {
        const SQLResult found =
            ADO_.ExecuteSQL(QStringLiteral("PRAGMA data_version"), SQLSelect, {}, QStringLiteral("?"));
        const ado::RecordsetPtr &rows = found.recordset();
        if (!ADO_.SQLSucceded || !rows || rows->Eof())
            return false;
        bool ok = false;
        *version = rows->Value(0).toLongLong(&ok);
        return ok;
    }

    bool commitBatch()
    {
        if (!inBatch_)
            return true;
        inBatch_ = false;
        if (ADO_.CommitTrans()) {
            out_.Scanned += pending_;
            pending_ = 0;
            return true;
        }
        out_.Failures << QStringLiteral("The catalogue could not keep the rows of the last %1 files: %2")
                             .arg(pending_)
                             .arg(failureText(ADO_.Reason));
        if (ADO_.InTransaction())
            ADO_.RollBackTrans();
        // The CDs row of a disk may have gone with the batch.
        services_.CDs.Invalidate();
        pending_ = 0;
        return false;
    }

    // The scan cannot go on: what was committed stays, the old report too.
    void stop()
    {
        if (inBatch_)
            commitBatch();
        report_.Discard();
        reportOpen_ = false;
        out_.Completed = false;
        Timed window(out_.Times.window);
        view_.showDone(out_.Scanned, out_.FileCount);
        view_.yield();
    }

    void openReport()
    {
        Timed report(out_.Times.report);
        QString error;
        reportOpen_ = report_.Open(&error) && report_.Write(ReportHeaderBytes(), &error);
        if (!reportOpen_)
            reportFailed(error);
    }

    void addRecord(const QString &path, const QString &message)
    {
        Timed report(out_.Times.report);
        QByteArray bytes;
        QString why;
        if (!ReportRecordBytes(path, message, &bytes, &why)) {
            out_.Failures << why;
            return;
        }
        out_.ReportHasRecords = true;
        if (reportOpen_ && !report_.Write(bytes, &why))
            reportFailed(why);
    }

    void closeReport()
    {
        if (!reportOpen_)
            return;
        Timed report(out_.Times.report);
        const QByteArray footer = out_.ReportHasRecords ? RecordsFooterBytes(out_.ScannedFolder, now())
                                                        : AllGoodFooterBytes(out_.ScannedFolder, now());
        QString error;
        if (!report_.Write(footer, &error) || !report_.Commit(&error))
            reportFailed(error);
        reportOpen_ = false;
    }

    void reportFailed(const QString &error)
    {
        report_.Discard();
        reportOpen_ = false;
        out_.ReportError = QStringLiteral("The integrity report '%1' could not be written: %2").arg(job_.ReportFile, error);
    }

    DeviceVolumes volumes_;
    CatalogueRowServices services_;
    platform::ProgressSink *progress_;
    ADOclass &ADO_;
    platform::MonotonicClock &clock_;
    const ScanJob &job_;
    ScanView &view_;
    ReportFileWriter report_;
    bool reportOpen_ = false;
    // When the window is due its texts and events.
    ScreenPace pace_;
    bool deletePending_;
    // The table was emptied in this scan, and no other program has committed
    // to the catalogue since (othersVersion_ was its data version then).
    bool emptied_ = false;
    qint64 othersVersion_ = 0;
    bool inBatch_ = false;
    qint64 pending_ = 0;
    qint64 batchStart_ = 0;
    qint64 walkWindow_ = 0;
    ScanOutcome out_;
};

} // namespace

CatalogueScan::CatalogueScan(const CatalogueRowServices &services, platform::MonotonicClock &clock)
    : services_(services), clock_(clock)
{
}

ScanOutcome CatalogueScan::Run(const ScanJob &job, ScanView &view)
{
    return ScanRun(services_, clock_, job, view).go();
}

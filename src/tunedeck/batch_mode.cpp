#include "tunedeck/batch_mode.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>

#include "catalogue/catalogue_scan.h"
#include "catalogue/integrity_report.h"
#include "catalogue/screen_pace.h"
#include "db/adoclass.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/files.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "tags/catalogue_row.h"
#include "tags/lyrics_import.h"

namespace {

// "  This MP3 was " or "  These MP3s were " before the list's own words.
QString heading(qsizetype count, const char *singular, const char *plural, const char *what)
{
    return (count > 1 ? QLatin1String(plural) : QLatin1String(singular)) + QLatin1String(what);
}

// A line for standard error: a name's control characters shown as codes, so
// that they cannot drive the terminal.
QByteArray printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toLocal8Bit();
}

void tell(const QString &text)
{
    std::fputs(printable(QStringLiteral("Tunedeck: ") + text).constData(), stderr);
    std::fputs("\n", stderr);
}

bool appendToLog(const QString &log, const QByteArray &block, QString *error)
{
    QFile file(log);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    if (!platform::writeAll(file, block, *error) || !platform::flushAll(file, *error))
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The paths the integrity report has records of, read once when first asked
// and kept up to date with the records the run adds.
class ReportedPaths {
public:
    explicit ReportedPaths(const QString &report) : report_(report) {}
    // Whether the report has a record of `path`; true when it cannot be read
    // (a record could not be added to it either).
    bool has(const QString &path)
    {
        if (!read_) {
            read_ = true;
            ReportContents contents;
            QString why;
            switch (ReadReportFile(report_, &contents, &why)) {
            case ReportFileStatus::Read:
                for (const ReportRecord &record : std::as_const(contents.Records))
                    paths_.insert(record.Path());
                break;
            case ReportFileStatus::Missing: break;
            case ReportFileStatus::Unreadable: unreadable_ = true; break;
            }
        }
        return unreadable_ || paths_.contains(path);
    }
    void added(const QString &path) { paths_.insert(path); }

private:
    QString report_;
    bool read_ = false;
    bool unreadable_ = false;
    QSet<QString> paths_;
};

bool isTextFile(const QString &path)
{
    return path.right(4).toUpper() == QLatin1String(".TXT");
}

// The path of an argument: as it stands, from the current folder when it is
// relative (the catalogue keeps whole paths). Nothing is trimmed or unquoted.
QString pathOf(const QString &argument)
{
    if (argument.isEmpty() || !QDir::isRelativePath(argument))
        return argument;
    return QDir::current().absoluteFilePath(argument);
}

} // namespace

QByteArray BatchLogBlock(const BatchOutcome &outcome, const QDateTime &when)
{
    QString block = u'\r' + when.toString(QStringLiteral("d/M/yyyy hh:mm:ss")) + QStringLiteral("\r\r");
    const auto list = [&block](const QStringList &paths, const char *what) {
        if (paths.isEmpty())
            return;
        block += heading(paths.size(), "  This MP3 was ", "  These MP3s were ", what) + QStringLiteral("\r\r");
        for (const QString &path : paths)
            block += QStringLiteral("    ") + path + u'\r';
        block += u'\r';
    };
    list(outcome.Added, "added correctly:");
    list(outcome.Updated, "updated correctly:");
    if (!outcome.Failed.isEmpty()) {
        block += heading(outcome.Failed.size(), "  This MP3", "  These MP3s", " couldn't be added/updated:") +
                 QStringLiteral("\r\r");
        block += LeftOutLines(outcome.Failed, u'\r') + u'\r';
    }
    return block.toUtf8() + "\r\n";
}

namespace {

// One run's MP3 files into the catalogue, in batches of rows.
class BatchRows {
public:
    BatchRows(const BatchSetup &setup, const QString &report, BatchOutcome &outcome, bool &written)
        : setup_(setup), clock_(setup.Clock ? *setup.Clock : platform::steadyClock()), report_(report),
          services_{setup.ADO, cds_, setup.Volumes ? *setup.Volumes : systemVolumes_, nullptr},
          pace_(clock_, CatalogueScan::kYieldMs), outcome_(outcome), written_(written), reported_(report)
    {
    }
    ~BatchRows() { commit(); }
    BatchRows(const BatchRows &) = delete;
    BatchRows &operator=(const BatchRows &) = delete;

    void add(const QString &path)
    {
        // The splash shows the row's step at the pace of a screen.
        services_.Progress = pace_.due() ? setup_.Progress : nullptr;
        if (!inBatch_) {
            // A batch that cannot begin leaves each file its own unit, which
            // tells its own failure.
            inBatch_ = setup_.ADO.BeginTrans();
            batchStart_ = clock_.nowMs();
        }
        QString reason;
        int result = MP3NotAdded;
        {
            // The splash's events run when it shows its step, not at each
            // statement.
            const platform::HeldYields held;
            result = AddOrUpdateMP3(services_, path, reason);
        }
        if (result == MP3NotAdded) {
            outcome_.Failed.append({path, reason});
        } else {
            pending_.append({path, reason, result == MP3Updated});
            if (!inBatch_)
                settle();
        }
        if (inBatch_ && (pending_.size() >= CatalogueScan::kBatchFiles ||
                         clock_.nowMs() - batchStart_ >= CatalogueScan::kBatchMs))
            commit();
    }

    // Commits the open batch, then lists and reports its files; a batch the
    // catalogue could not keep lists them as failed, with the reason.
    void commit()
    {
        if (!inBatch_)
            return;
        inBatch_ = false;
        if (setup_.ADO.CommitTrans()) {
            settle();
            return;
        }
        const QString why = setup_.ADO.Reason;
        if (setup_.ADO.InTransaction())
            setup_.ADO.RollBackTrans();
        // The CDs row of a disk may have gone with the batch.
        cds_.Invalidate();
        for (const Pending &file : std::as_const(pending_))
            outcome_.Failed.append({file.path, why});
        pending_.clear();
    }

private:
    struct Pending {
        QString path;
        QString reason;
        bool updated;
    };

    // The files whose rows are stored: listed, and their records written
    // after the rows.
    void settle()
    {
        for (const Pending &file : std::as_const(pending_)) {
            if (!file.updated) {
                outcome_.Added << file.path;
                if (!file.reason.isEmpty())
                    addRecord(file.path, file.reason);
            } else {
                outcome_.Updated << file.path;
                // A run killed between a row and its record left the row
                // without it; this run, which finds the row, adds the
                // record that is missing.
                if (!file.reason.isEmpty() && !reported_.has(file.path))
                    addRecord(file.path, file.reason);
            }
        }
        pending_.clear();
    }

    void addRecord(const QString &path, const QString &reason)
    {
        const QDateTime now = setup_.Now ? setup_.Now() : QDateTime::currentDateTime();
        QString error;
        if (AppendReportEntry(path, reason, now, &error, report_)) {
            reported_.added(path);
        } else {
            tell(error);
            written_ = false;
        }
    }

    const BatchSetup &setup_;
    platform::MonotonicClock &clock_;
    QString report_;
    CDCache cds_;
    SystemVolumes systemVolumes_;
    CatalogueRowServices services_;
    ScreenPace pace_;
    BatchOutcome &outcome_;
    bool &written_;
    ReportedPaths reported_;
    bool inBatch_ = false;
    qint64 batchStart_ = 0;
    QList<Pending> pending_;
};

} // namespace

int RunBatch(const QStringList &paths, const BatchSetup &setup)
{
    const auto now = [&setup] { return setup.Now ? setup.Now() : QDateTime::currentDateTime(); };
    const QString folder = setup.Folder.isEmpty() ? AppFolder() : setup.Folder;
    TagWriterSetup lyrics = setup.Lyrics;
    lyrics.Progress = setup.Progress;

    BatchOutcome outcome;
    bool written = true;
    {
        BatchRows rows(setup, folder + u'/' + kReportFileName, outcome, written);
        for (const QString &argument : paths) {
            const QString path = pathOf(argument);
            if (!isTextFile(path)) {
                rows.add(path);
                continue;
            }
            // The lyrics go to the rows stored so far, and the import may ask
            // the user: no batch stays open across it.
            rows.commit();
            SetProgressText(setup.Progress, GetTranslation(QStringLiteral("Progress"), QStringLiteral("Addinglyrics"),
                                                           QStringLiteral("Adding lyrics...")));
            AddLyricsFromTxt(setup.ADO, lyrics, path);
        }
    }

    const QString log = folder + u'/' + kBatchLogName;
    QString error;
    if (!appendToLog(log, BatchLogBlock(outcome, now()), &error)) {
        tell(QStringLiteral("The batch log '%1' could not be written: %2").arg(log, error));
        written = false;
    }
    return outcome.Failed.isEmpty() && written ? 0 : 1;
}

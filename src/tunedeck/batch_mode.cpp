#include "tunedeck/batch_mode.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>

#include "catalogue/integrity_report.h"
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
    if (!tags::writeAll(file, block, *error))
        return false;
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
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
        for (const BatchOutcome::Failure &failure : outcome.Failed)
            block += QStringLiteral("    ") + failure.Path + QStringLiteral("\r  Reason: ") + failure.Reason + u'\r';
        block += u'\r';
    }
    return block.toUtf8() + "\r\n";
}

int RunBatch(const QStringList &paths, const BatchSetup &setup)
{
    const auto now = [&setup] { return setup.Now ? setup.Now() : QDateTime::currentDateTime(); };
    const QString folder = setup.Folder.isEmpty() ? AppFolder() : setup.Folder;
    const QString report = folder + u'/' + kReportFileName;
    CDCache cds;
    SystemVolumes systemVolumes;
    const CatalogueRowServices services{setup.ADO, cds, setup.Volumes ? *setup.Volumes : systemVolumes,
                                        setup.Progress};
    TagWriterSetup lyrics = setup.Lyrics;
    lyrics.Progress = setup.Progress;

    BatchOutcome outcome;
    bool written = true;
    ReportedPaths reported(report);
    const auto addRecord = [&](const QString &path, const QString &reason) {
        QString error;
        if (AppendReportEntry(path, reason, now(), &error, report)) {
            reported.added(path);
        } else {
            tell(error);
            written = false;
        }
    };
    for (const QString &argument : paths) {
        const QString path = pathOf(argument);
        if (isTextFile(path)) {
            SetProgressText(setup.Progress, GetTranslation(QStringLiteral("Progress"), QStringLiteral("Addinglyrics"),
                                                           QStringLiteral("Adding lyrics...")));
            AddLyricsFromTxt(setup.ADO, lyrics, path);
            continue;
        }
        QString reason;
        switch (AddOrUpdateMP3(services, path, reason)) {
        case MP3AddedWithoutTags:
        case MP3Added:
            outcome.Added << path;
            if (!reason.isEmpty())
                addRecord(path, reason);
            break;
        case MP3Updated:
            outcome.Updated << path;
            // The row is stored before its record is written: a run killed
            // in between left the row without it, and this run, which finds
            // the row, adds the record that is missing.
            if (!reason.isEmpty() && !reported.has(path))
                addRecord(path, reason);
            break;
        default:
            outcome.Failed.append({path, reason});
            break;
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

/*
 * Parses the integrity report into records and puts new reports together as bytes, both sides
 * keeping to one layout: a seven-line header, records of three lines, and a footer that ends the
 * reading. Adding or removing records reads the old file, rewrites it whole through
 * RewrittenReportBytes and hands the bytes to ReportFileWriter. The writer must be opened, written
 * and committed in that order, and the old report stays in place until the commit's rename.
 */
#include "catalogue/integrity_report.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

#include "catalogue/node_keys.h"
#include "platform/disk_sync.h"
#include "platform/files.h"
#include "platform/leftovers.h"
#include "platform/textcodec.h"
#include "shell/maker.h"
#include "shell/paths.h"

namespace {

constexpr QLatin1String kDirectory("Directory: ");
constexpr QLatin1String kDateOfCreation("Date of creation: ");
constexpr char kCRLF[] = "\r\n";
// The kind of name of a new report beside the old one (platform/leftovers.h).
const QString kPartKind = QStringLiteral("part");

// Covers CR, LF and tab among others. ReportRecordBytes refuses them in a path and turns them into
// blanks in a message, because either must stay on one line.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// The lines of `text`, each ended by CR LF, LF or a lone CR; the text after
// the last line end is a line too, one whose end is missing (`lastEnded` false).
QStringList splitLines(const QString &text, bool *lastEnded)
{
    // "a\r\nb\rc" gives "a", "b" and "c" with `lastEnded` false. An empty text gives no lines and
    // `lastEnded` true.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // The LF of a pair is skipped here, or it would count as an empty line of its own and
        // shift the three-line records.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    *lastEnded = start >= text.size();
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QByteArray line(const QString &text)
{
    return text.toUtf8() + kCRLF;
}

QByteArray dateLine(const QDateTime &when)
{
    return line(kDateOfCreation + ReportDateText(when));
}

// The long time form names the time zone, which a report has no use for: its
// letters go, with the brackets some forms put around them.
QString timeFormatWithSeconds(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        // Between single quotes a "t" is literal text of the format and stays. Outside them
        // "h:mm:ss AP t" becomes "h:mm:ss AP", and "HH:mm:ss (t)" loses its emptied brackets
        // below.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            kept += c;
    }
    return kept.remove(QStringLiteral("()")).trimmed();
}

} // namespace

QString ReportFilePath()
{
    return AppFolder() + u'/' + kReportFileName;
}

QString ScanRecordMessage(bool HasV1, bool HasV2)
{
    // Both missing is tested first, since the next test alone would report such a file as lacking
    // ID3v1 only. An empty result means that both tags are there.
    if (!HasV1 && !HasV2)
        return kReportNoTags;
    if (!HasV1)
        return kReportNoID3v1;
    if (!HasV2)
        return kReportNoID3v2;
    return {};
}

// The text follows the default locale, so its form differs between systems. The parser does not
// depend on it: it knows the date line by its opening words.
QString ReportDateText(const QDateTime &when)
{
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), timeFormatWithSeconds(locale));
}

// The stored line keeps its indent for a rewrite, while callers compare paths without it.
// ReportRecordBytes refuses a path with blanks at its ends because this trimming would change it.
QString ReportRecord::Path() const
{
    return TrimBlanks(PathLine);
}

QString ReportRecord::Message() const
{
    return TrimBlanks(MessageLine);
}

// An empty message is no problem. Text other than the two one-tag messages, such as the reason a
// file could not be added, counts as NoTags.
std::optional<ReportProblem> RecordProblem(const QString &messageLine)
{
    const QString message = TrimBlanks(messageLine);
    if (message.isEmpty())
        return std::nullopt;
    if (message == kReportNoID3v1)
        return ReportProblem::NoID3v1;
    if (message == kReportNoID3v2)
        return ReportProblem::NoID3v2;
    return ReportProblem::NoTags;
}

// Tells footer lines from record lines. The parser asks it at each of a record's three positions,
// and ReportRecordBytes asks it too, so that no record is written that would stop the parser.
std::optional<ReportEnd> ReportEndLine(const QString &line)
{
    const QString trimmed = TrimBlanks(line);
    if (trimmed == TrimBlanks(kReportAllGoodLine))
        return ReportEnd::AllGood;
    // A footer line whose value is empty has lost its blank to the trimming.
    const QString spaced = trimmed + u' ';
    // "Directory:" with its value missing becomes "Directory: " again here and still matches the
    // prefix.
    if (spaced.startsWith(kDirectory))
        return ReportEnd::Directory;
    if (spaced.startsWith(kDateOfCreation))
        return ReportEnd::DateOfCreation;
    return std::nullopt;
}

// The first line must equal the signature exactly; otherwise the result is unsigned and holds no
// records. Reading stops at the first footer line, and what follows it is ignored.
ReportContents ParseReport(const QByteArray &bytes)
{
    ReportContents report;
    bool lastEnded = false;
    const QStringList lines = splitLines(platform::decodeTextFile(bytes), &lastEnded);
    if (lines.isEmpty() || lines.first() != kReportSignature)
        return report;
    report.Signed = true;

    // Signature, blank, two lines of text, dashes and two blanks, as ReportHeaderBytes writes
    // them. They are skipped by count, so a change to the header must change this number too. A
    // shorter signed file simply has no records.
    constexpr qsizetype kHeaderLines = 7;
    qsizetype next = kHeaderLines;
    int blanks = 0;
    while (next < lines.size()) {
        const QString &pathLine = lines[next++];
        // Blank lines between records are counted and handed to the next record, so extra ones do
        // not shift the reading of paths and messages.
        if (TrimBlanks(pathLine).isEmpty()) {
            ++blanks;
            continue;
        }
        // A scan's report with records ends at its directory line, a rewritten one at its date
        // line, so `End` also tells the two apart.
        if (const auto end = ReportEndLine(pathLine)) {
            report.End = *end;
            return report;
        }
        if (next >= lines.size()) {
            // The bytes end after the path line: a whole one begins a record
            // that is kept, a path cut in two names no file.
            if (lastEnded)
                report.Records.append({pathLine, QString(), QString(), blanks});
            return report;
        }
        const QString &messageLine = lines[next++];
        // A footer where the message belongs means the record was broken off: its path is dropped
        // and the flag tells the caller.
        if (const auto end = ReportEndLine(messageLine)) {
            report.End = *end;
            report.EndedInsideRecord = true;
            return report;
        }
        ReportRecord record{pathLine, messageLine, QString(), blanks};
        blanks = 0;
        std::optional<ReportEnd> end;
        // The third line is looked at before it is taken, because a footer may follow the message
        // directly. The record is then still kept, without a third line.
        if (next < lines.size()) {
            end = ReportEndLine(lines[next]);
            if (!end)
                record.ThirdLine = lines[next++];
        }
        report.Records.append(record);
        if (end) {
            report.End = *end;
            return report;
        }
    }
    return report;
}

ReportFileStatus ReadReportFile(const QString &path, ReportContents *contents, QString *error)
{
    *contents = {};
    const QFileInfo info(path);
    // A link whose target is gone does not "exist", yet it is not a missing report: it goes on to
    // the open.
    if (!info.exists() && !info.isSymLink())
        return ReportFileStatus::Missing;
    // A report is a regular file: a pipe or a device of its name would keep
    // the reader waiting, or give bytes without end.
    QFile file(path);
    if (!platform::openRegularFile(file, error))
        return ReportFileStatus::Unreadable;
    // One byte over the limit is asked for, so that a file of exactly the limit passes and a
    // larger one is noticed without reading it to its end.
    const QByteArray bytes = file.read(kMaxReportBytes + 1);
    // Checked before parsing: a read that broke off would look like a shorter report, and a
    // rewrite from it would lose the remaining records.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return ReportFileStatus::Unreadable;
    }
    if (bytes.size() > kMaxReportBytes) {
        *error = QStringLiteral("The file is larger than any report.");
        return ReportFileStatus::Unreadable;
    }
    *contents = ParseReport(bytes);
    return ReportFileStatus::Read;
}

QByteArray ReportHeaderBytes()
{
    return line(kReportSignature) + kCRLF +
           line(QStringLiteral("   If you have any suggestion, comment, bug report, or whatever,")) +
           line(QStringLiteral("you can send me an email to ") + maker::kSupportAddress) +
           line(QString(71, u'-')) + kCRLF + kCRLF;
}

// Refuses what ParseReport could not give back unchanged. On refusal `out` is left empty and `why`
// has the reason.
bool ReportRecordBytes(const QString &path, const QString &message, QByteArray *out, QString *why)
{
    out->clear();
    const auto refuse = [why](const QString &reason) {
        *why = reason;
        return false;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("An integrity report record needs a path."));
    if (std::any_of(path.cbegin(), path.cend(), isControl))
        return refuse(QStringLiteral("The path '%1' holds a line break or another control character, "
                                     "which the integrity report cannot keep.")
                          .arg(path));
    if (path.front() == u' ' || path.back() == u' ')
        return refuse(QStringLiteral("The path '%1' begins or ends with a blank, "
                                     "which the integrity report cannot keep.")
                          .arg(path));
    // Half of a surrogate pair has no UTF-8 form and comes back as another character, so the path
    // read later would name a different file.
    if (QString::fromUtf8(path.toUtf8()) != path)
        return refuse(QStringLiteral("The path '%1' is not a valid text.").arg(path));

    QString text = message;
    // Each control character becomes one blank: "a\r\nb" turns into "a  b" and stays a single
    // line.
    for (QChar &c : text) {
        if (isControl(c))
            c = u' ';
    }
    const QString pathLine = QStringLiteral("  ") + path;
    const QString messageLine = QStringLiteral("  ") + TrimBlanks(text);
    // A relative path such as "Directory: x" would be taken for the footer once its indent is
    // trimmed, hiding the records after it.
    if (ReportEndLine(pathLine) || ReportEndLine(messageLine))
        return refuse(QStringLiteral("The record of '%1' would read as the end of the integrity report.").arg(path));
    *out = line(pathLine) + line(messageLine) + kCRLF;
    return true;
}

QByteArray RecordsFooterBytes(const QString &folder, const QDateTime &when)
{
    return QByteArray(kCRLF) + kCRLF + line(kDirectory + folder) + dateLine(when);
}

QByteArray AllGoodFooterBytes(const QString &folder, const QDateTime &when)
{
    return line(kReportAllGoodLine) + kCRLF + kCRLF + line(kDirectory + folder) + dateLine(when);
}

// Kept records come first, in their old order, then the added one. The footer has only a date,
// since the records need no longer come from one scanned folder.
QByteArray RewrittenReportBytes(const QList<ReportRecord> &kept, const QByteArray &added, const QDateTime &when)
{
    QByteArray bytes = ReportHeaderBytes();
    if (!kept.isEmpty()) {
        QString block;
        // Kept lines are joined with lone CRs, which splitLines accepts as line ends. The raw
        // lines are used, so indents and a third line with text survive repeated rewrites.
        for (const ReportRecord &record : kept)
            block += record.PathLine + u'\r' + record.MessageLine + u'\r' + record.ThirdLine + u'\r';
        bytes += block.toUtf8() + kCRLF + kCRLF;
    }
    bytes += added.isEmpty() ? QByteArray(kCRLF) : added;
    return bytes + kCRLF + dateLine(when);
}

// The temporary name is fixed here and lies in the report's own folder, so the final rename stays
// within one file system.
ReportFileWriter::ReportFileWriter(const QString &path, tags::RewriteFiles &files)
    : path_(path), temporary_(platform::temporaryNameBeside(path, kPartKind)), files_(files)
{
}

// Drops a report that was not committed. After a successful Commit there is no open file, and this
// does nothing.
ReportFileWriter::~ReportFileWriter()
{
    Discard();
}

bool ReportFileWriter::Open(QString *error)
{
    // Opening again starts over: what an earlier Open had begun is thrown away.
    Discard();
    // Where the file system cannot make a file without a name, a writer
    // killed midway leaves its new report under the temporary name; the
    // next one removes those whose writer is gone (and the names older
    // versions gave them: the report's name, the writer's id, ".part").
    const QFileInfo report(path_);
    platform::removeLeftovers(report.absolutePath(), platform::temporaryNamePattern(report.fileName(), kPartKind));
    platform::removeLeftovers(report.absolutePath(),
                              QRegularExpression(QStringLiteral("^%1\\.(?<pid>[0-9]+)\\.part$")
                                                     .arg(QRegularExpression::escape(report.fileName()))));
    out_ = files_.createNew(temporary_, *error);
    if (!out_)
        return false;
    // The new report has the old one's permissions from the start, so that
    // nothing is left to do between its naming and its rename.
    if (QFileInfo::exists(path_))
        out_->setPermissions(QFile::permissions(path_));
    return true;
}

// May be called repeatedly between Open and Commit; a failed write leaves the file open until
// Discard or the destructor.
bool ReportFileWriter::Write(const QByteArray &bytes, QString *error)
{
    if (!out_) {
        *error = QStringLiteral("The new report is not open.");
        return false;
    }
    return platform::writeAll(*out_, bytes, *error);
}

bool ReportFileWriter::Commit(QString *error)
{
    if (!out_) {
        *error = QStringLiteral("The new report is not open.");
        return false;
    }
    // Complete and on the disk before it takes a name: a writer cut short
    // leaves no partial report, beside the old one or in its place.
    const bool replaced = platform::syncToDisk(*out_, *error) && files_.name(*out_, temporary_, *error) &&
                          files_.replace(temporary_, path_, *error);
    // A failure at any of the three steps removes the new file, and `error` keeps that step's
    // reason.
    if (!replaced) {
        Discard();
        return false;
    }
    // Closed without a removal, as the temporary name has already become the report. The empty
    // pointer also makes later Write and Commit calls fail.
    out_.reset();
    return true;
}

void ReportFileWriter::Discard()
{
    if (!out_)
        return;
    // The file is closed before its name is removed.
    out_.reset();
    files_.remove(temporary_);
}

// The first failing step ends the chain, and the writer's destructor then clears up what was
// begun.
bool ReplaceReportFile(const QString &path, const QByteArray &bytes, QString *error, tags::RewriteFiles &files)
{
    ReportFileWriter writer(path, files);
    return writer.Open(error) && writer.Write(bytes, error) && writer.Commit(error);
}

bool AppendReportEntry(const QString &Path, const QString &Reason, const QDateTime &when, QString *error,
                       const QString &reportFile, tags::RewriteFiles &files)
{
    // The record is built first, so a path the report cannot keep is refused before the file is
    // touched.
    QByteArray record;
    if (!ReportRecordBytes(Path, Reason, &record, error))
        return false;
    ReportContents old;
    QString why;
    // An unreadable report stops the call, because rewriting it would lose its records. A missing
    // one is no error: a new report is made with this record alone.
    if (ReadReportFile(reportFile, &old, &why) == ReportFileStatus::Unreadable) {
        *error = QStringLiteral("The integrity report '%1' could not be read: %2").arg(reportFile, why);
        return false;
    }
    // A file without the signature contributes nothing and is replaced by a fresh report.
    const QList<ReportRecord> kept = old.Signed ? old.Records : QList<ReportRecord>();
    if (!ReplaceReportFile(reportFile, RewrittenReportBytes(kept, record, when), &why, files)) {
        *error = QStringLiteral("The integrity report '%1' could not be written: %2").arg(reportFile, why);
        return false;
    }
    return true;
}

bool RemoveReportRecords(const QString &reportFile, const QSet<QString> &paths, const QDateTime &when,
                         QString *error, tags::RewriteFiles &files)
{
    ReportContents old;
    QString why;
    const ReportFileStatus status = ReadReportFile(reportFile, &old, &why);
    if (status == ReportFileStatus::Unreadable) {
        *error = QStringLiteral("The integrity report '%1' could not be read: %2").arg(reportFile, why);
        return false;
    }
    // Unlike AppendReportEntry, a removal leaves a file without the signature alone. A missing
    // report passes this test and is written anew without records.
    if (status == ReportFileStatus::Read && !old.Signed) {
        *error = QStringLiteral("'%1' does not begin as an integrity report does; it was left as it was.")
                     .arg(reportFile);
        return false;
    }
    QList<ReportRecord> kept;
    // Paths are compared exactly, with letter case, and every record of a listed path goes. The
    // file is rewritten with the new date even when nothing matched.
    for (const ReportRecord &record : std::as_const(old.Records))
        if (!paths.contains(record.Path()))
            kept.append(record);
    if (!ReplaceReportFile(reportFile, RewrittenReportBytes(kept, {}, when), &why, files)) {
        *error = QStringLiteral("The integrity report '%1' could not be written: %2").arg(reportFile, why);
        return false;
    }
    return true;
}

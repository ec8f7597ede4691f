#pragma once
// The integrity report: the text file that names the MP3 files whose tags
// could not be read, or that could not be catalogued. The scan writes it
// anew, adding a single file rewrites it with one more record, and
// Reportscope reads it and rewrites it without the records of repaired files.
// All of them go through here, so they agree on what a record is and where
// the records end.
//
// Layout: seven header lines (the first is the signature), then records of
// three lines ("  " path, "  " message, ""), blank lines allowed between
// them, then a footer:
//   - after a scan with records: "", "", "Directory: " folder, "Date of creation: " date;
//   - after a scan without:      the all-good line, "", "", the same two lines;
//   - after a rewrite:           "", "Date of creation: " date.
// Lines end with CR LF; the records a rewrite carries over end with a lone CR.
// A reader takes CR LF, LF and a lone CR alike. Written as UTF-8; read as
// UTF-8, or Windows-1252 when the bytes are not UTF-8 (older reports).
//
// The records end at a line of one of these exact forms, never at a text
// inside a line: a line that, without its blanks, begins "Directory: " or
// "Date of creation: ", or the all-good line. The record writers refuse what
// would read back otherwise, so a record always reads back as written.
#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QLatin1String>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "tags/rewrite_files.h"

inline constexpr QLatin1String kReportFileName("Tunedeck - MP3s' Intregity Report.xkp");
inline constexpr QLatin1String kReportSignature("   This file was created with Tunedeck (By Corvane)");
inline constexpr QLatin1String kReportAllGoodLine("  Tunedeck succeded getting the information of each file");

// The messages of the records the scan writes (the record writer adds the two
// leading blanks).
inline constexpr QLatin1String kReportNoTags("Tunedeck could not get any information for this file.");
inline constexpr QLatin1String kReportNoID3v1("Tunedeck could not get the ID3v1 information");
inline constexpr QLatin1String kReportNoID3v2("Tunedeck could not get the ID3v2 information");

// What a record stands for, by its message line, as the report's tree files
// it: the three messages of the scan, and any other reason (a file that could
// not be added, "No ID3's tags were found on ...") under the file without
// tags. A blank message stands for nothing: its record is passed over.
enum class ReportProblem { NoTags = 0, NoID3v1 = 1, NoID3v2 = 2 };
std::optional<ReportProblem> RecordProblem(const QString &messageLine);

// The report of the program folder.
QString ReportFilePath();
// The scan's message for a file with the given tags; empty when it has both
// (such a file gets no record).
QString ScanRecordMessage(bool HasV1, bool HasV2);
// The date and time of a "Date of creation: " line: the short date and the
// time with seconds, both in the form of the default locale.
QString ReportDateText(const QDateTime &when);

// ---------------------------------------------------------------- reading

// One record, its lines as read (without their line ends).
struct ReportRecord {
    QString PathLine;
    QString MessageLine;
    QString ThirdLine;        // Tunedeck writes it empty; kept as it is
    int BlankLinesBefore = 0; // blank lines skipped just before the path line

    QString Path() const;    // the path line without its surrounding blanks
    QString Message() const; // the message line without its surrounding blanks
};

enum class ReportEnd {
    CutShort,       // the bytes ended before an end line
    AllGood,        // the all-good line
    Directory,      // a "Directory: " line
    DateOfCreation, // a "Date of creation: " line
};

struct ReportContents {
    // The first line is the signature. Nothing more is read of a file that
    // does not begin with it: it is not a report.
    bool Signed = false;
    ReportEnd End = ReportEnd::CutShort;
    // The end line stood where a record's message line belonged; the path
    // line before it made no record.
    bool EndedInsideRecord = false;
    // The records, in the file's order. Of a report cut short: every record
    // begun with a whole path line (ended by its line break), so that a report
    // saved again loses none; a record that lost its message has an empty one.
    QList<ReportRecord> Records;

    // Signed, and the records ended at an end line.
    bool Complete() const { return Signed && End != ReportEnd::CutShort; }
};

// Whether `line` ends the records, and how.
std::optional<ReportEnd> ReportEndLine(const QString &line);
// The report in `bytes`.
ReportContents ParseReport(const QByteArray &bytes);

enum class ReportFileStatus {
    Read,       // `contents` holds what the file holds
    Missing,    // no file at the path; `contents` is empty
    Unreadable, // there but not readable (or too large to be a report); `error` says why
};
ReportFileStatus ReadReportFile(const QString &path, ReportContents *contents, QString *error);

// The largest file taken for a report.
inline constexpr qint64 kMaxReportBytes = 256LL * 1024 * 1024;

// ---------------------------------------------------------------- writing

// The seven header lines, with the support address.
QByteArray ReportHeaderBytes();
// The record of `path` with `message` (each written after two blanks; the
// message without its surrounding blanks and with its line breaks and other
// control characters as blanks). False, with the reason and nothing in
// `out`, when the report cannot hold the record: a path that is empty, holds
// a control character (a line break among them) or begins or ends with a
// blank (readers trim the path line, so it would read back as another
// file's), or a path or message that would read as an end line.
bool ReportRecordBytes(const QString &path, const QString &message, QByteArray *out, QString *why);
// The scan's two footers: with records, and when every file was read.
QByteArray RecordsFooterBytes(const QString &folder, const QDateTime &when);
QByteArray AllGoodFooterBytes(const QString &folder, const QDateTime &when);
// A whole rewritten report: the header; the `kept` records carried over (each
// of their lines followed by a lone CR, the block by CR LF and an empty line;
// nothing when there are none); the `added` record bytes (from
// ReportRecordBytes) or, without one, an empty line; an empty line and the
// "Date of creation: " line. Adding a file passes the new record; removing
// records passes none.
QByteArray RewrittenReportBytes(const QList<ReportRecord> &kept, const QByteArray &added, const QDateTime &when);

// A new report written beside the one at `path`, which it replaces only at
// Commit: forced to the disk, then renamed over it. Until then, and when any
// step fails, the old report stays as it was; a writer destroyed before
// Commit removes its temporary file. The scan writes its report this way,
// piece by piece.
class ReportFileWriter {
public:
    explicit ReportFileWriter(const QString &path, tags::RewriteFiles &files = tags::systemFiles());
    ~ReportFileWriter();
    ReportFileWriter(const ReportFileWriter &) = delete;
    ReportFileWriter &operator=(const ReportFileWriter &) = delete;

    // Creates the temporary file.
    bool Open(QString *error);
    bool Write(const QByteArray &bytes, QString *error);
    bool Commit(QString *error);
    // Drops the new report; the old one stays.
    void Discard();

    QString TemporaryPath() const { return temporary_; }

private:
    QString path_;
    QString temporary_;
    tags::RewriteFiles &files_;
    std::unique_ptr<QFileDevice> out_;
};

// The report at `path` replaced by `bytes` through a ReportFileWriter.
bool ReplaceReportFile(const QString &path, const QByteArray &bytes, QString *error,
                       tags::RewriteFiles &files = tags::systemFiles());

// Rewrites the report at `reportFile` without the records whose path is one
// of `paths` (compared exactly, letter case included); every other record is
// carried over as it stands (those of a report cut short included) and the
// footer is the "Date of creation: " line of `when`. Where no report is left,
// one without records is written. False, with the reason, and the file as it
// was, when it cannot be read, is not a report (nothing but a report is
// overwritten), or the new one cannot be written.
bool RemoveReportRecords(const QString &reportFile, const QSet<QString> &paths, const QDateTime &when,
                         QString *error, tags::RewriteFiles &files = tags::systemFiles());

// Adds the record of one file to the report at `reportFile`: the records
// already there are carried over (those of a report cut short included), the
// record of `Path` with `Reason` follows, and the footer is the "Date of
// creation: " line of `when`. A missing report, or a file that is not a
// report, gives a report with the new record alone. False, with the reason,
// and the report as it was, when the record cannot be held (see
// ReportRecordBytes), the report there cannot be read, or the new one cannot
// be written.
bool AppendReportEntry(const QString &Path, const QString &Reason, const QDateTime &when, QString *error,
                       const QString &reportFile = ReportFilePath(),
                       tags::RewriteFiles &files = tags::systemFiles());

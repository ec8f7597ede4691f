// Arbitrary bytes into the integrity report's reader, and the reader's records
// back through the writers. Beyond crashes and sanitizer reports it traps on
// broken promises: a record line that is blank or reads as an end line, a
// rewritten report that does not read back with the same records (or, with
// one file's records removed, with the others), a record the writer accepted
// that does not read back as written.
#include <QByteArray>
#include <QDateTime>
#include <cstdint>

#include "catalogue/integrity_report.h"

#include "fuzz_support.h"

namespace {

using fuzzing::check;

const QDateTime kWhen(QDate(2003, 3, 7), QTime(14, 5, 9));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const ReportContents report = ParseReport(bytes);
    check(report.Signed || report.Records.isEmpty());
    for (const ReportRecord &r : report.Records) {
        check(!r.Path().isEmpty());
        check(!ReportEndLine(r.PathLine) && !ReportEndLine(r.MessageLine) && !ReportEndLine(r.ThirdLine));
    }

    // Carried over into a rewrite, the records read back line for line.
    if (report.Signed) {
        const ReportContents again = ParseReport(RewrittenReportBytes(report.Records, {}, kWhen));
        check(again.Complete() && again.End == ReportEnd::DateOfCreation && !again.EndedInsideRecord);
        check(again.Records.size() == report.Records.size());
        for (qsizetype i = 0; i < again.Records.size(); ++i) {
            check(again.Records[i].PathLine == report.Records[i].PathLine);
            check(again.Records[i].MessageLine == report.Records[i].MessageLine);
            check(again.Records[i].ThirdLine == report.Records[i].ThirdLine);
        }
    }

    // Each record is filed under a problem, or passed over for a blank message.
    for (const ReportRecord &r : report.Records)
        check(RecordProblem(r.MessageLine).has_value() == !r.Message().isEmpty());

    // Removing the first record's path leaves every other record, in order.
    if (report.Signed && !report.Records.isEmpty()) {
        const QString gone = report.Records.front().Path();
        QList<ReportRecord> kept;
        for (const ReportRecord &r : report.Records)
            if (r.Path() != gone)
                kept.append(r);
        const ReportContents after = ParseReport(RewrittenReportBytes(kept, {}, kWhen));
        check(after.Complete() && after.Records.size() == kept.size());
        for (qsizetype i = 0; i < after.Records.size(); ++i)
            check(after.Records[i].Path() != gone && after.Records[i].PathLine == kept[i].PathLine);
    }

    // A record the writer takes reads back with its path, whatever it holds.
    const qsizetype split = bytes.indexOf('\0');
    const QString path = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString message = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
    QByteArray record;
    QString why;
    if (ReportRecordBytes(path, message, &record, &why)) {
        const ReportContents one = ParseReport(RewrittenReportBytes({}, record, kWhen));
        check(one.Complete() && one.Records.size() == 1);
        check(one.Records.size() == 1 && one.Records[0].Path() == path);
    } else {
        check(record.isEmpty() && !why.isEmpty());
    }
    return 0;
}

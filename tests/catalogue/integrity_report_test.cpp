// The integrity report: what each writer lays down byte for byte, what the
// reader gives back of reports of every origin (whole, cut short, hand-made,
// foreign), and rewrites that never lose the old report.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <thread>

#include "catalogue/integrity_report.h"
#include "shell/maker.h"
#include "support/child_process.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

// Day and month differ and are single digits, so the expected texts show both their order and the
// padding: 07/03/2003 in British form, 3/7/03 in American.
const QDateTime kWhen(QDate(2003, 3, 7), QTime(14, 5, 9));
// The default date of append(). It differs from kWhen so that a footer kept from the old report
// cannot pass for the new one.
const QDateTime kLater(QDate(2003, 12, 25), QTime(9, 0, 1));

// The expected header is spelled out here and not taken from ReportHeaderBytes, so a change in the
// writer's bytes fails the tests. The 71 dashes end their line and two blank lines follow, after
// which the records start.
QByteArray header()
{
    return "   This file was created with Tunedeck (By Corvane)\r\n"
           "\r\n"
           "   If you have any suggestion, comment, bug report, or whatever,\r\n"
           "you can send me an email to " +
           QByteArray(maker::kSupportAddress.data(), maker::kSupportAddress.size()) + "\r\n" + QByteArray(71, '-') +
           "\r\n\r\n\r\n";
}

// The two blanks in front of each line and the blank line after the message belong to the report's
// form. Path and message are passed without them, as Path() and Message() give them back.
QByteArray record(const QByteArray &path, const QByteArray &message)
{
    return "  " + path + "\r\n  " + message + "\r\n\r\n";
}

const QByteArray kNoV1 = "Tunedeck could not get the ID3v1 information";
const QByteArray kNone = "Tunedeck could not get any information for this file.";

// A scan's report as the scan lays it down.
QByteArray scanReport(const QByteArray &records)
{
    return header() + records +
           (records.isEmpty() ? "  Tunedeck succeded getting the information of each file\r\n" : "") +
           "\r\n\r\nDirectory: /music\r\nDate of creation: 07/03/2003 14:05:09\r\n";
}

QByteArray bytesOf(const QString &path)
{
    // A file that cannot be opened gives a text of its own, so a comparison tells a lost report
    // from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList pathsOf(const ReportContents &report)
{
    QStringList paths;
    for (const ReportRecord &r : report.Records)
        paths << r.Path();
    return paths;
}

// Files left in the report's folder besides the report.
QStringList leftovers(const TempHome &home)
{
    // QDir::Hidden is needed because the new file of a rewrite can have a name that begins with a
    // dot. Without it such a leftover would go unseen and the checks for an empty list would prove
    // nothing.
    QStringList names = QDir(home.appFolder()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QString(kReportFileName));
    return names;
}

// Each test gets a home folder of its own and the same British locale. The helpers reach the
// report by two ways that must name one file: report() through the application folder, and put()
// by the path "app/" within the home.
class IntegrityReport : public testing::Test {
protected:
    void SetUp() override
    {
        // The date line follows the default locale, so the expected bytes hold on a machine of
        // another locale only with this one set.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QDir().mkpath(home.appFolder());
    }
    // The default locale belongs to the whole process; left as it was set, it would reach tests
    // that run later.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString report() const { return home.appFolder() + u'/' + kReportFileName; }
    void put(const QByteArray &bytes) const { home.write(u"app/"_s + kReportFileName, bytes); }
    bool append(const QString &path, const QString &reason, const QDateTime &when = kLater)
    {
        // A message left from an earlier call would otherwise satisfy a check that this call gave
        // a reason.
        error.clear();
        return AppendReportEntry(path, reason, when, &error, report());
    }
    ReportContents read() const
    {
        ReportContents contents;
        QString why;
        // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
        // value. After a failure the test goes on with whatever the contents hold.
        EXPECT_EQ(ReadReportFile(report(), &contents, &why), ReportFileStatus::Read) << qPrintable(why);
        return contents;
    }

    TempHome home;
    QString error;
};

// A file on a disk that is full: every write is refused.
class FullDisk final : public QFile {
public:
    using QFile::QFile;

protected:
    // QIODevice::write hands its bytes to this method, so -1 here is what the writer sees as a
    // refused write. The file itself is a real one.
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(u"No space left on device"_s);
        return -1;
    }
};

// Fails one step of a rewrite, as a full disk or a refusing folder would.
class FailingFiles final : public tags::RewriteFiles {
public:
    // The step that fails. The other steps go on to the base class, so the rewrite really gets as
    // far as the chosen one.
    enum Step { Create, Write, Rename } step;
    explicit FailingFiles(Step s) : step(s) {}

    std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error) override
    {
        if (step == Create) {
            error = u"No space left on device"_s;
            return nullptr;
        }
        if (step == Write) {
            auto full = std::make_unique<FullDisk>(path);
            // Opening makes a real, empty file at the path. The rewrite therefore has something to
            // clear away when its write is refused, which the check of the leftovers relies on.
            if (!full->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return nullptr;
            return full;
        }
        return RewriteFiles::createNew(path, error);
    }
    // Comes once the new file has been written. Refusing here leaves the old report and the whole
    // new file side by side, and the caller has to remove the new one.
    bool replace(const QString &from, const QString &to, QString &error) override
    {
        if (step == Rename) {
            error = u"Permission denied"_s;
            return false;
        }
        return RewriteFiles::replace(from, to, error);
    }
};

} // namespace

TEST_F(IntegrityReport, ANewReportHoldsTheHeaderTheTrimmedRecordAndTheDate)
{
    // The reason comes with three blanks in front and two behind. In the file it has just the two
    // blanks that every message line starts with.
    ASSERT_TRUE(append(u"/music/a b.mp3"_s, u"   No ID3's tags were found on '/music/a b.mp3'  "_s, kWhen))
        << qPrintable(error);
    EXPECT_EQ(bytesOf(report()), header() + record("/music/a b.mp3", "No ID3's tags were found on '/music/a b.mp3'") +
                                     "\r\nDate of creation: 07/03/2003 14:05:09\r\n");
    const ReportContents back = read();
    EXPECT_TRUE(back.Complete());
    // A report made by adding a file has no directory line, so its records end at the date. A
    // scan's report ends at "Directory:", which stands before its date.
    EXPECT_EQ(back.End, ReportEnd::DateOfCreation);
    EXPECT_EQ(pathsOf(back), QStringList{u"/music/a b.mp3"_s});
    EXPECT_EQ(back.Records[0].Message(), u"No ID3's tags were found on '/music/a b.mp3'"_s);
    EXPECT_TRUE(leftovers(home).isEmpty());
}

// Records carried over are laid down in another form than new ones: path and message each end in a
// bare \r, with one more \r after the message, and \r\n\r\n closes the whole block. The added
// record keeps \r\n throughout. With no records to carry, the block and its closing lines are left
// out and the new record follows the header directly.
TEST_F(IntegrityReport, AppendingCarriesTheRecordsOverAndDropsTheOldFooter)
{
    const QByteArray added = record("/new.mp3", "Reason") + "\r\nDate of creation: 25/12/2003 09:00:01\r\n";
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after;
    };
    // In the last case the message "Why\r" puts a stray line break before the record's own \r\n,
    // which reads as one more blank line. This line, the two after the header and the one between
    // the records all vanish, so the carried block looks as if they had not been there.
    const Case cases[] = {
        {"a scan's report with records",
         scanReport(record("/music/a.mp3", kNoV1) + record("/music/b.mp3", kNone)),
         header() + "  /music/a.mp3\r  " + kNoV1 + "\r\r  /music/b.mp3\r  " + kNone + "\r\r\r\n\r\n" + added},
        {"a scan's all-good report", scanReport({}), header() + added},
        {"an appended report",
         header() + record("/music/a.mp3", "Why") + "\r\nDate of creation: 07/03/2003 14:05:09\r\n",
         header() + "  /music/a.mp3\r  Why\r\r\r\n\r\n" + added},
        {"blank lines between records and an old reason's extra line",
         header() + "\r\n\r\n" + record("/a.mp3", "Why\r") + "\r\n" + record("/b.mp3", "Why") +
             "\r\nDate of creation: x\r\n",
         header() + "  /a.mp3\r  Why\r\r  /b.mp3\r  Why\r\r\r\n\r\n" + added},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        ASSERT_TRUE(append(u"/new.mp3"_s, u"Reason"_s)) << qPrintable(error);
        EXPECT_EQ(bytesOf(report()), c.after);
    }
}

// The second append has to read what the first one wrote, where carried records end their lines in
// \r and the new one in \r\n. Both forms must give records, in the order they were added.
TEST_F(IntegrityReport, AScanReportExtendedTwiceReadsBackWithEveryRecordInOrder)
{
    put(scanReport(record("/music/a.mp3", kNoV1) + record("/music/b.mp3", kNone)));
    ASSERT_TRUE(append(u"/x.mp3"_s, u"First"_s)) << qPrintable(error);
    ASSERT_TRUE(append(u"/y.mp3"_s, u"Second"_s)) << qPrintable(error);

    const ReportContents back = read();
    EXPECT_TRUE(back.Complete());
    EXPECT_FALSE(back.EndedInsideRecord);
    EXPECT_EQ(pathsOf(back), QStringList({u"/music/a.mp3"_s, u"/music/b.mp3"_s, u"/x.mp3"_s, u"/y.mp3"_s}));
    EXPECT_EQ(back.Records[0].Message(), QString::fromLatin1(kNoV1));
    EXPECT_EQ(back.Records[3].Message(), u"Second"_s);
    // The scan's directory goes with its old footer, and the first append's date gives way to the
    // second's, so one date line remains.
    EXPECT_FALSE(bytesOf(report()).contains("Directory:"));
    EXPECT_EQ(bytesOf(report()).count("Date of creation: "), 1);
}

TEST_F(IntegrityReport, TheRecordsEndOnlyAtALineOfAnEndLinesForm)
{
    // Texts of the end lines inside a path or a message keep the record.
    const QString inside[] = {u"/music/Directory: x.mp3"_s, u"/music/Date of creation: y.mp3"_s,
                              u"/music/Tunedeck succeded getting the information of each file.mp3"_s};
    // An empty file is no obstacle to adding: the first append starts a new report, and the next
    // two extend it.
    put({});
    for (const QString &path : inside) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(append(path, u"Moved to Directory: /elsewhere; succeded getting nothing"_s)) << qPrintable(error);
    }
    EXPECT_EQ(pathsOf(read()), QStringList(std::begin(inside), std::end(inside)));

    struct Case {
        const char *line;
        std::optional<ReportEnd> end;
    };
    // An end line may have blanks in front, but a tab does not count as one. "Directory:" must
    // stand alone or be followed by a blank, capitals matter, and the all-good sentence must be
    // there in full. The text further inside a line, as in "  /music/Directory: a.mp3", ends
    // nothing.
    const Case lines[] = {
        {"Directory: /music", ReportEnd::Directory},
        {"   Directory: ", ReportEnd::Directory},
        {"Directory:", ReportEnd::Directory},
        {"Date of creation: 1/2/2003 3:04:05", ReportEnd::DateOfCreation},
        {"  Date of creation:", ReportEnd::DateOfCreation},
        {"  Tunedeck succeded getting the information of each file", ReportEnd::AllGood},
        {"Tunedeck succeded getting the information of each file  ", ReportEnd::AllGood},
        {"  /music/Directory: a.mp3", std::nullopt},
        {"Directory:/music", std::nullopt},
        {"directory: /music", std::nullopt},
        {"  Tunedeck succeded getting the information", std::nullopt},
        {"\tDirectory: /music", std::nullopt},
    };
    for (const Case &c : lines) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReportEndLine(QString::fromLatin1(c.line)), c.end);
    }
}

TEST_F(IntegrityReport, AReportCutShortKeepsTheRecordsReadSoFar)
{
    const QByteArray whole = scanReport(record("/a.mp3", kNoV1) + record("/b.mp3", kNone) + record("/c.mp3", kNone));
    const ReportContents full = ParseReport(whole);
    ASSERT_TRUE(full.Complete());
    ASSERT_EQ(pathsOf(full), QStringList({u"/a.mp3"_s, u"/b.mp3"_s, u"/c.mp3"_s}));

    // At every byte: never a record that is not the whole report's, never a
    // report taken as complete before its footer.
    const qsizetype footer = whole.indexOf("Directory: ");
    // "Directory:" without a folder is already an end line, so the report counts as complete from
    // the colon on, ten bytes after the footer's start. One byte less and it is still a cut
    // report.
    const qsizetype footerKnown = footer + qsizetype(qstrlen("Directory:"));
    // Path lines are compared and not messages, because a cut inside a message keeps the record
    // with the part of the message that is left.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const ReportContents cut = ParseReport(whole.left(size));
        ASSERT_LE(cut.Records.size(), full.Records.size()) << size;
        for (qsizetype i = 0; i < cut.Records.size(); ++i)
            ASSERT_EQ(cut.Records[i].PathLine, full.Records[i].PathLine) << size;
        ASSERT_EQ(cut.Complete(), size >= footerKnown) << size;
    }

    struct Case {
        const char *name;
        qsizetype size;
        QStringList paths;
    };
    // The line "  /b.mp3" has 8 characters and its \r\n makes 10. A cut at +6 is inside the path,
    // which is dropped since a shortened path would name another file; at +10 the line is whole
    // and counts; at +20 ten characters of the message are left.
    const qsizetype second = whole.indexOf("  /b.mp3");
    // The first line of the header has 51 characters, so a cut at 40 leaves not even a whole
    // signature. The report then has no records, yet a file can still be added.
    const Case cases[] = {
        {"inside the header", 40, {}},
        {"inside a path line", second + 6, {u"/a.mp3"_s}},
        // A whole path line whose message was lost is a record, kept with an empty message.
        {"after a path line", second + 10, {u"/a.mp3"_s, u"/b.mp3"_s}},
        {"inside a message line", second + 20, {u"/a.mp3"_s, u"/b.mp3"_s}},
        {"before the footer", footer - 4, {u"/a.mp3"_s, u"/b.mp3"_s, u"/c.mp3"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(whole.left(c.size));
        EXPECT_EQ(pathsOf(read()), c.paths);
        // Adding a file makes a cut report complete again: the records that could be read are
        // carried over, the new one comes last and a fresh footer closes it.
        ASSERT_TRUE(append(u"/new.mp3"_s, u"Reason"_s)) << qPrintable(error);
        EXPECT_EQ(pathsOf(read()), c.paths + QStringList{u"/new.mp3"_s});
        EXPECT_TRUE(read().Complete());
    }
}

TEST_F(IntegrityReport, AFailedRewriteLeavesTheOldReportWhole)
{
    // The same old report is put back before each step, so one failure cannot hide behind another.
    const QByteArray old = scanReport(record("/music/a.mp3", kNoV1));
    const struct {
        const char *name;
        FailingFiles::Step step;
    } steps[] = {{"the new file cannot be made", FailingFiles::Create},
                 {"a write is refused", FailingFiles::Write},
                 {"the rename is refused", FailingFiles::Rename}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        put(old);
        FailingFiles files(s.step);
        QString why;
        EXPECT_FALSE(AppendReportEntry(u"/new.mp3"_s, u"Reason"_s, kLater, &why, report(), files));
        // The texts given by FailingFiles do not name the file, so the path in the message must
        // have been added by the rewrite.
        EXPECT_TRUE(why.contains(report())) << qPrintable(why);
        EXPECT_EQ(bytesOf(report()), old);
        EXPECT_EQ(leftovers(home), QStringList());
    }

    // A report that is there but cannot be read is not replaced by one that
    // lost its records.
    QFile::remove(report());
    // A folder in the report's place exists but cannot be opened as a file. This has to be told
    // apart from a missing report, for which a new one is simply made.
    ASSERT_TRUE(QDir().mkpath(report()));
    EXPECT_FALSE(append(u"/new.mp3"_s, u"Reason"_s));
    EXPECT_TRUE(error.contains(u"could not be read"_s)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(report()).isDir());
}

// The writer works in the order Open, Write as often as needed, Commit. Up to Commit the old file
// keeps its name and bytes, and a writer destroyed before it takes its new file along.
TEST_F(IntegrityReport, ANewReportWrittenPieceByPieceReplacesTheOldOnlyWhenCommitted)
{
    put("the last scan's report");
    {
        ReportFileWriter writer(report());
        QString why;
        ASSERT_TRUE(writer.Open(&why)) << qPrintable(why);
        ASSERT_TRUE(writer.Write(ReportHeaderBytes(), &why));
        EXPECT_EQ(bytesOf(report()), "the last scan's report");
        // Destroyed unfinished: the old report stays, the new file goes.
    }
    EXPECT_EQ(bytesOf(report()), "the last scan's report");
    EXPECT_EQ(leftovers(home), QStringList());
    const QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
    // QFile::permissions also gives the bits of the current user, which setPermissions was not
    // handed here. Without the mask the comparison with kPrivate would fail.
    const QFile::Permissions kModeBits = QFile::Permissions::fromInt(0x7077); // owner, group, others
    ASSERT_TRUE(QFile::setPermissions(report(), kPrivate));

    struct Case {
        const char *name;
        QList<std::pair<bool, bool>> tags; // HasV1, HasV2 of each file
        QByteArray bytes;
    };
    // The place in the list gives the file its name. The second file, 1.mp3, has both tags and so
    // gets no record, which is why the expected report goes from 0.mp3 to 2.mp3.
    const Case cases[] = {
        {"records", {{false, true}, {true, true}, {false, false}, {true, false}},
         scanReport(record("/music/0.mp3", kNoV1) + record("/music/2.mp3", kNone) +
                    record("/music/3.mp3", "Tunedeck could not get the ID3v2 information"))},
        {"every file read", {{true, true}}, scanReport({})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportFileWriter writer(report());
        QString why;
        ASSERT_TRUE(writer.Open(&why) && writer.Write(ReportHeaderBytes(), &why)) << qPrintable(why);
        bool any = false;
        for (int i = 0; i < c.tags.size(); ++i) {
            // An empty message means that both tags were read. Such a file is skipped and does not
            // set any, on which the choice of the footer below depends.
            const QString message = ScanRecordMessage(c.tags[i].first, c.tags[i].second);
            if (message.isEmpty())
                continue;
            QByteArray bytes;
            ASSERT_TRUE(ReportRecordBytes(u"/music/%1.mp3"_s.arg(i), message, &bytes, &why));
            ASSERT_TRUE(writer.Write(bytes, &why));
            any = true;
        }
        const QByteArray footer = any ? RecordsFooterBytes(u"/music"_s, kWhen) : AllGoodFooterBytes(u"/music"_s, kWhen);
        ASSERT_TRUE(writer.Write(footer, &why) && writer.Commit(&why)) << qPrintable(why);
        EXPECT_EQ(bytesOf(report()), c.bytes);
        // The new report keeps the old one's permissions.
        EXPECT_EQ(QFile::permissions(report()) & kModeBits, kPrivate);
        EXPECT_EQ(leftovers(home), QStringList());
    }
}

// Where the file system cannot make a file without a name, the new report
// has a hidden name of its writer's until it takes the report's: a writer
// killed midway leaves it, and the next rewrite clears what no writer at work
// holds (and the names older versions gave: the report's name, the writer's
// id, ".part").
TEST_F(IntegrityReport, WhatAKilledRewriteLeftIsClearedByTheNext)
{
    put(scanReport(record("/music/a.mp3", kNoV1)));
    // Writes the bytes for real, reports that it is ready and then sleeps, so that the process is
    // killed with the new file on disk and the report not yet replaced.
    class Stalling final : public QFile {
    public:
        Stalling(const QString &path, const std::function<void()> &ready) : QFile(path), ready_(ready) {}

    protected:
        qint64 writeData(const char *data, qint64 size) override
        {
            const qint64 written = QFile::writeData(data, size);
            ready_();
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return written;
        }

    private:
        // Held by reference, so the function must outlive the file. Here it is the parameter of
        // the child's own function, which is still running while the file is in use.
        const std::function<void()> &ready_;
    };
    // Opens the very path it is given, so the new file has a name in the folder on any file system
    // and stays there after the kill. NewOnly makes the opening fail if that name is taken.
    class NamedFiles final : public tags::RewriteFiles {
    public:
        explicit NamedFiles(const std::function<void()> &ready) : ready_(ready) {}
        std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error) override
        {
            auto file = std::make_unique<Stalling>(path, ready_);
            if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
                error = file->errorString();
                return nullptr;
            }
            return file;
        }

    private:
        const std::function<void()> &ready_;
    };
    testing_support::ChildProcess killed([this](const std::function<void()> &ready) {
        NamedFiles files(ready);
        QString why;
        AppendReportEntry(u"/music/b.mp3"_s, u"Reason"_s, kLater, &why, report(), files);
        // Reached only when the append comes to its end, which the sleep in writeData is there to
        // prevent.
        return 3;
    });
    ASSERT_TRUE(killed.killWhenReady(60000));
    const QStringList left = leftovers(home);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith(u"."_s + kReportFileName + u".part-"_s)) << left[0].toStdString();

    // The id within a leftover's name decides its fate. One is of a process that has ended, the
    // other of this test, which is running, so a file bearing it counts as held by a writer at
    // work.
    const QString gone = QString::number(testing_support::EndedProcessId());
    const QString mine = QString::number(QCoreApplication::applicationPid());
    home.write(u"app/"_s + kReportFileName + u"."_s + gone + u".part"_s, "an older version's");
    home.write(u"app/"_s + kReportFileName + u"."_s + mine + u".part"_s, "a writer at work");
    home.write(u"app/."_s + kReportFileName + u".part-"_s + mine + u"-1f"_s, "a writer at work");
    // Has the id of an ended process but belongs to another file, so clearing up after the report
    // must leave it alone.
    home.write(u"app/.Other.xkp.part-"_s + gone + u"-1f"_s, "another file's");

    ASSERT_TRUE(append(u"/music/c.mp3"_s, u"Reason"_s)) << qPrintable(error);
    // The record for b.mp3 was lost with the killed writer: its new file is cleared away and not
    // taken up as a report.
    EXPECT_EQ(pathsOf(read()), (QStringList{u"/music/a.mp3"_s, u"/music/c.mp3"_s}));
    QStringList expected{u"."_s + kReportFileName + u".part-"_s + mine + u"-1f"_s, u".Other.xkp.part-"_s + gone + u"-1f"_s,
                         kReportFileName + u"."_s + mine + u".part"_s};
    expected.sort();
    QStringList now = leftovers(home);
    now.sort();
    EXPECT_EQ(now, expected);
}

TEST_F(IntegrityReport, ARecordTheReportCannotHoldIsRefusedAndNothingIsWritten)
{
    const QByteArray old = scanReport(record("/music/a.mp3", kNoV1));
    // What is refused would not read back as the same path: line breaks and other control
    // characters, blanks at either end, an empty path, one that reads as an end line, and half of
    // a surrogate pair, which UTF-8 cannot hold.
    const QString refused[] = {
        u"/music/two\nlines.mp3"_s, u"/music/cr\r.mp3"_s,   u"/music/tab\t.mp3"_s, u"/music/\x01.mp3"_s,
        u"/music/del\x7f.mp3"_s,    u"/music/\u0085.mp3"_s, u"/music/blank.mp3 "_s, u" /music/blank.mp3"_s,
        QString(),                  u"Directory: x.mp3"_s,  QString(QChar(0xD800)) + u".mp3"_s,
    };
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        put(old);
        EXPECT_FALSE(append(path, u"Reason"_s));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(bytesOf(report()), old);
    }

    // A reason's line breaks would split the record: they become blanks.
    QFile::remove(report());
    // Each line break character becomes one blank, so \r\n gives two and the single \r one. The
    // blank from the last \n is then trimmed off the end.
    ASSERT_TRUE(append(u"/music/a.mp3"_s, u"Failed:\r\nSELECT *\rFROM MP3s\n"_s, kWhen)) << qPrintable(error);
    EXPECT_EQ(bytesOf(report()), header() + record("/music/a.mp3", "Failed:  SELECT * FROM MP3s") +
                                     "\r\nDate of creation: 07/03/2003 14:05:09\r\n");
    EXPECT_EQ(pathsOf(read()), QStringList{u"/music/a.mp3"_s});
    QByteArray bytes;
    QString why;
    // A message that reads as an end line would end the records at that place, so it is refused
    // just as such a path is, and no bytes are given out.
    EXPECT_FALSE(ReportRecordBytes(u"/music/b.mp3"_s, u"Date of creation: today"_s, &bytes, &why));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(IntegrityReport, AFileThatDoesNotBeginWithTheSignatureIsNoReport)
{
    // Everything after the first line is that of a proper report with a record, so the first line
    // alone decides whether the file is taken for one.
    const QByteArray rest = header().mid(header().indexOf('\n') + 1) + record("/old.mp3", kNoV1) +
                            "Date of creation: x\r\n";
    const QByteArray first[] = {
        "  This file was created with Tunedeck (By Corvane)",   // a blank short
        "   This file was created with Tunedeck (By Corvane) ", // one too many
        "   this file was created with Tunedeck (By Corvane)",
        "Some other program's notes",
        "",
    };
    for (const QByteArray &line : first) {
        SCOPED_TRACE(line.toStdString());
        put(line + "\r\n" + rest);
        // The helper expects the status Read, so a foreign file is no read error. It is merely not
        // signed and shows no records.
        const ReportContents foreign = read();
        EXPECT_FALSE(foreign.Signed);
        EXPECT_TRUE(foreign.Records.isEmpty());
        // Adding a file gives a report with the new record alone.
        ASSERT_TRUE(append(u"/new.mp3"_s, u"Reason"_s, kWhen)) << qPrintable(error);
        // The foreign file is replaced and /old.mp3 in it is not carried over. RemoveReportRecords
        // treats such a file differently and refuses to touch it.
        EXPECT_EQ(bytesOf(report()), header() + record("/new.mp3", "Reason") +
                                         "\r\nDate of creation: 07/03/2003 14:05:09\r\n");
    }
    put({});
    EXPECT_FALSE(read().Signed);
    // A byte-order mark is no part of the first line.
    put("\xEF\xBB\xBF" + header() + record("/old.mp3", kNoV1) + "Date of creation: x\r\n");
    EXPECT_EQ(pathsOf(read()), QStringList{u"/old.mp3"_s});
}

TEST_F(IntegrityReport, EveryLineEndAndOlderReportsInWindows1252Read)
{
    QByteArray mixed = header();
    mixed.replace("\r\n", "\n");
    // Lines end in \n, \r and \r\n by turns. The bytes FA and F1 are no valid UTF-8 where they
    // stand, and read as Windows-1252 they give ú and ñ.
    mixed += "  /m\xFAsica/\xF1.mp3\r" + kNoV1 + "\r\r\n\n\r\n  /b.mp3\n  x\n\n\rDate of creation: 1\r";
    const ReportContents back = ParseReport(mixed);
    EXPECT_TRUE(back.Complete());
    ASSERT_EQ(pathsOf(back), QStringList({u"/música/ñ.mp3"_s, u"/b.mp3"_s}));
    EXPECT_EQ(back.Records[0].Message(), QString::fromLatin1(kNoV1));
    // Reportscope numbers its rows with the blank lines skipped.
    EXPECT_EQ(back.Records[0].BlankLinesBefore, 0);
    // Three blank lines stand between the first message and the second path, and the count gives 2
    // of them. The two that end the header count for nothing in the first record.
    EXPECT_EQ(back.Records[1].BlankLinesBefore, 2);

    // An end line where a message belongs: the path before it is no record.
    const ReportContents early = ParseReport(header() + record("/a.mp3", "m") + "  /b.mp3\r\nDate of creation: 1\r\n");
    EXPECT_TRUE(early.Complete());
    EXPECT_TRUE(early.EndedInsideRecord);
    EXPECT_EQ(pathsOf(early), QStringList{u"/a.mp3"_s});

    // A report written in UTF-8 keeps every character of a name.
    const QString name = u"/music/Ça été \u201Cdit\u201D \u4E16\u754C 🎵.mp3"_s;
    ASSERT_TRUE(append(name, u"Reason"_s)) << qPrintable(error);
    EXPECT_TRUE(bytesOf(report()).contains(name.toUtf8()));
    EXPECT_EQ(pathsOf(read()), QStringList{name});
}

TEST_F(IntegrityReport, TheDateLineFollowsTheLocalesForms)
{
    struct Case {
        QLocale locale;
        const char *text;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "07/03/2003 14:05:09"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/7/03 2:05:09\u202FPM"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "7/3/03 14:05:09"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QLocale::setDefault(c.locale);
        // The same date form whatever the zone: no zone's name.
        const QString text = ReportDateText(kWhen);
        // Locale data differ in the space before PM: a narrow no-break space or a plain blank.
        // Either is accepted.
        EXPECT_TRUE(text == QString::fromUtf8(c.text) || text == QString::fromUtf8(c.text).replace(u'\u202F', u' '))
            << qPrintable(text);
    }
}

TEST_F(IntegrityReport, RecordsAreFiledByTheirMessageAndAnUnknownReasonHasNoTags)
{
    // Blanks around the message do not matter, but capitals do: the ID3v1 sentence in small
    // letters falls to NoTags like any other unknown text. Only a blank message gives no problem
    // at all.
    const std::pair<const char *, std::optional<ReportProblem>> cases[] = {
        {"  Tunedeck could not get the ID3v1 information", ReportProblem::NoID3v1},
        {"Tunedeck could not get the ID3v2 information  ", ReportProblem::NoID3v2},
        {"  Tunedeck could not get any information for this file.", ReportProblem::NoTags},
        {"  No ID3's tags were found on '/m/a.mp3'", ReportProblem::NoTags},
        {"  The database refused the row", ReportProblem::NoTags},
        {"  tunedeck could not get the id3v1 information", ReportProblem::NoTags},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[line, problem] : cases)
        EXPECT_EQ(RecordProblem(QString::fromLatin1(line)), problem) << line;
}

TEST_F(IntegrityReport, RemovingRecordsRewritesTheRestVerbatimOnAFixedClock)
{
    // No directory line is written, even when the report came from a scan, and the date is the one
    // passed in.
    const QByteArray footer = "\r\n\r\nDate of creation: 25/12/2003 09:00:01\r\n";
    struct Case {
        const char *name;
        QByteArray before;
        QSet<QString> removed;
        QByteArray after;
    };
    // Paths are compared with their capitals, so /music/b.mp3 does not remove /music/B.mp3. The
    // message "Why " keeps its last blank. When no record is left, the header is followed by the
    // footer with no all-good line between them.
    const Case cases[] = {
        {"one of a scan's records, exactly that path",
         scanReport(record("/music/a.mp3", kNoV1) + record("/music/B.mp3", kNone) + record("/music/c.mp3", "Why ")),
         {u"/music/a.mp3"_s, u"/music/b.mp3"_s},
         header() + "  /music/B.mp3\r  " + kNone + "\r\r  /music/c.mp3\r  Why \r\r\r\n\r\n" + footer},
        {"the last record", scanReport(record("/music/a.mp3", kNoV1)), {u"/music/a.mp3"_s}, header() + footer},
        // A record whose message the cut took is kept as it stands.
        {"a report cut after a path line", header() + record("/music/a.mp3", kNoV1) + "  /music/b.mp3\r\n",
         {u"/music/a.mp3"_s}, header() + "  /music/b.mp3\r\r\r\r\n\r\n" + footer},
        {"no report any more", {}, {u"/music/a.mp3"_s}, header() + footer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text here stands for a report that does not exist. Removing from it succeeds
        // and leaves a report without records.
        if (c.before.isEmpty())
            QFile::remove(report());
        else
            put(c.before);
        QString why;
        ASSERT_TRUE(RemoveReportRecords(report(), c.removed, kLater, &why)) << qPrintable(why);
        EXPECT_EQ(bytesOf(report()), c.after);
        EXPECT_TRUE(read().Complete());
        EXPECT_TRUE(leftovers(home).isEmpty());
    }

    // Nothing but a report is overwritten, and a failed rewrite keeps the old one.
    const QByteArray foreign = "My own notes\r\n  /music/a.mp3\r\n";
    put(foreign);
    QString why;
    EXPECT_FALSE(RemoveReportRecords(report(), {u"/music/a.mp3"_s}, kLater, &why));
    EXPECT_TRUE(why.contains(u"left as it was"_s)) << qPrintable(why);
    EXPECT_EQ(bytesOf(report()), foreign);
    const QByteArray old = scanReport(record("/music/a.mp3", kNoV1));
    put(old);
    FailingFiles files(FailingFiles::Rename);
    // The rename is refused after the new file has been written, so both the old bytes and the
    // absence of leftovers are worth checking.
    EXPECT_FALSE(RemoveReportRecords(report(), {u"/music/a.mp3"_s}, kLater, &why, files));
    EXPECT_EQ(bytesOf(report()), old);
    EXPECT_TRUE(leftovers(home).isEmpty());
}

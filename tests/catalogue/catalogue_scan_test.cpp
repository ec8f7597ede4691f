// The catalogue's regeneration without its window: a folder tree of
// generated MP3 files (nested folders, upper-case extensions, hidden and
// unreadable entries, a link back up the tree, names that no report line can
// hold) becomes rows and a report, byte for byte; rows are counted only once
// committed; a scan killed midway, a report that cannot be written and a
// catalogue held by another program each leave what they must.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstdio>
#include <thread>

#include "catalogue/bug_mail.h"
#include "catalogue/catalogue_scan.h"
#include "catalogue/integrity_report.h"
#include "catalogue/scan_plan.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/files.h"
#include "scan_fixture.h"
#include "support/catalogue_fixture.h"
#include "support/child_process.h"
#include "support/fake_volumes.h"
#include "support/full_disk.h"
#include "support/permission_checks.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "tags/catalogue_row.h"
#include "tags/mp3info.h"
#include "tags/tag_writer.h"

using namespace Qt::StringLiterals;
using namespace scan_fixture;
using testing_support::TempHome;

namespace {

// Records what the window would show.
class RecordingView : public ScanView {
public:
    struct Shown {
        QString file;
        qint64 done = 0;
        qint64 total = 0;
    };
    void showCounting() override { ++countings; }
    void showFile(const QString &file, qint64 done, qint64 total) override
    {
        files.push_back({file, done, total});
        if (onFile)
            onFile(files.back());
    }
    void showDone(qint64 done, qint64 total) override { finished.push_back({QString(), done, total}); }
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
    }

    int countings = 0;
    int yields = 0;
    std::vector<Shown> files;
    std::vector<Shown> finished;
    std::function<void(const Shown &)> onFile;
    std::function<void()> onYield;
};

// Time that moves on by `step` ms each time it is read, so a scan's batches
// and texts fall due after a known number of files.
class TickingClock final : public platform::MonotonicClock {
public:
    explicit TickingClock(int step) : step_(step) {}
    qint64 nowMs() const override { return now_ += step_; }
    void sleepMs(int ms) override { now_ += ms; }
    // The time, without moving it on.
    qint64 peek() const { return now_; }

private:
    int step_;
    mutable qint64 now_ = 0;
};

class CatalogueScanTest : public testing::Test {
protected:
    void SetUp() override
    {
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        SetADOFields(ado);
        music = home.path() + u"/Music"_s;
        QDir().mkpath(music);
    }
    void TearDown() override { ado::closeIdleDatabases(); }

    QString put(const QString &relative, Tags tags)
    {
        return home.write(u"Music/"_s + relative, mp3Bytes(QFileInfo(relative).completeBaseName(), tags));
    }
    QString report() const { return home.appFolder() + u'/' + kReportFileName; }
    ScanJob job(bool deleteFirst = false) const { return {music, deleteFirst, report(), [] { return kWhen; }}; }
    ScanOutcome run(const ScanJob &j, platform::MonotonicClock &clock = platform::steadyClock())
    {
        const CatalogueRowServices services{ado, cds, volumes, nullptr};
        return CatalogueScan(services, clock).Run(j, view);
    }
    // "path | title" of every row, by path.
    QStringList rows()
    {
        QStringList out;
        const ado::RecordsetPtr r =
            ado.ExecuteSQL(u"SELECT Path, Title FROM MP3s ORDER BY Path"_s, SQLSelect).recordset();
        for (r->MoveFirst(); r && !r->Eof(); r->MoveNext())
            out << r->Value(0).toString() + u" | "_s + r->Value(1).toString();
        return out;
    }
    // The files of the program folder but the catalogue's own.
    QStringList besideTheCatalogue() const
    {
        QStringList names = QDir(home.appFolder()).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString &name) { return name.startsWith(u"MP3s.mdb"_s); });
        return names;
    }
    long long outside(const QString &sql) const { return testing_support::valueFromOutside(catalogue, sql); }

    EnglishDates dates;
    TempHome home;
    QString catalogue;
    QString music;
    ADOclass ado;
    CDCache cds;
    testing_support::FakeVolumes volumes;
    RecordingView view;
};

TEST_F(CatalogueScanTest, TheTreeBecomesRowsAndAReportOfWhatLacksATag)
{
    testing_support::PermissionChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    const QString weird = u"Directory: A & B\nC.mp3"_s;
    put(u"A.mp3"_s, Tags::Both);
    put(u"b.MP3"_s, Tags::V1Only);
    put(u"c.Mp3"_s, Tags::V2Only);
    put(u"d.mp3"_s, Tags::None);
    put(weird, Tags::None);
    const QString locked = put(u"Locked.mp3"_s, Tags::Both);
    home.write(u"Music/cover.jpg"_s, "not music");
    home.write(u"Music/mp3"_s, "no extension");
    put(u".hidden.mp3"_s, Tags::Both);
    put(u".Trash-0/gone.mp3"_s, Tags::Both);
    put(u"Sub/e.mp3"_s, Tags::Both);
    put(u"Sub/Deeper/f.mp3"_s, Tags::None);
    put(u"Zed/g.mp3"_s, Tags::V1Only);
    put(u"Closed/h.mp3"_s, Tags::Both);
    // A link back up the tree, and a second way into a folder already seen.
    ASSERT_TRUE(QFile::link(music, music + u"/Sub/Back"_s));
    ASSERT_TRUE(QFile::link(music + u"/Sub"_s, music + u"/Zed/Sub again"_s));
    QFile::setPermissions(locked, {});
    QFile::setPermissions(music + u"/Closed"_s, {});

    const ScanOutcome out = run(job());
    QFile::setPermissions(music + u"/Closed"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(out.FileCount, 9);
    EXPECT_EQ(out.Scanned, 9);
    EXPECT_TRUE(out.Completed);
    EXPECT_TRUE(out.ReportHasRecords);
    EXPECT_EQ(out.ReportError, QString());
    EXPECT_EQ(rows(), (QStringList{music + u"/A.mp3 | A"_s, music + u"/Directory: A & B\nC.mp3 | "_s,
                                   music + u"/Sub/Deeper/f.mp3 | "_s, music + u"/Sub/e.mp3 | e"_s,
                                   music + u"/Zed/g.mp3 | g"_s, music + u"/b.MP3 | b"_s, music + u"/c.Mp3 | c"_s,
                                   music + u"/d.mp3 | "_s}));
    // The folder and the file that could not be read are left out, each
    // named with its reason; the folders the count could not read come first.
    const QString closedWhy = u"The folder '%1/Closed' could not be read: Permission denied"_s.arg(music);
    const QString lockedWhy = u"The file '%1' could not be read: Permission denied"_s.arg(locked);
    ASSERT_EQ(out.LeftOut.size(), 2);
    EXPECT_EQ(out.LeftOut[0].Path, music + u"/Closed"_s);
    EXPECT_EQ(out.LeftOut[0].Reason, closedWhy);
    EXPECT_EQ(out.LeftOut[1].Path, locked);
    EXPECT_EQ(out.LeftOut[1].Reason, lockedWhy);
    // Files before sub-folders, by name whatever the letter case; the name
    // no report line can hold goes to the failures instead.
    const QByteArray expected = reportHeader() + reportRecord(music + u"/Closed"_s, closedWhy) +
                                reportRecord(music + u"/b.MP3"_s, kReportNoID3v2) +
                                reportRecord(music + u"/c.Mp3"_s, kReportNoID3v1) +
                                reportRecord(music + u"/d.mp3"_s, kReportNoTags) +
                                reportRecord(locked, lockedWhy) +
                                reportRecord(music + u"/Sub/Deeper/f.mp3"_s, kReportNoTags) +
                                reportRecord(music + u"/Zed/g.mp3"_s, kReportNoID3v2) + "\r\n\r\nDirectory: " +
                                music.toUtf8() + "\r\nDate of creation: " + kWhenText + "\r\n";
    EXPECT_EQ(bytesOf(report()), expected);
    ASSERT_EQ(out.Failures.size(), 3) << out.Failures.join(u'|').toStdString();
    EXPECT_EQ(out.Failures[0], closedWhy);
    EXPECT_TRUE(out.Failures[1].startsWith(u"The path '%1/%2' holds a line break"_s.arg(music, weird)))
        << out.Failures[1].toStdString();
    EXPECT_EQ(out.Failures[2], lockedWhy);
    // Nothing but the report beside the catalogue: no partial file.
    EXPECT_EQ(besideTheCatalogue(), QStringList{kReportFileName});
}

TEST_F(CatalogueScanTest, AScanWithoutRecordsEndsWithTheAllGoodFooter)
{
    struct Case {
        const char *name;
        QString folder;   // relative to the home
        bool files;
        QByteArray named; // the folder the footer names, relative to the home
    };
    const Case cases[] = {
        {"files with both tags", u"/Music"_s, true, "/Music"},
        {"a folder given with its final slashes", u"/Music//"_s, true, "/Music"},
        {"no MP3 file at all", u"/Empty"_s, false, "/Empty"},
    };
    put(u"x.mp3"_s, Tags::Both);
    put(u"y/z.MP3"_s, Tags::Both);
    QDir().mkpath(home.path() + u"/Empty/Sub"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScanJob j = job();
        j.Folder = home.path() + c.folder;
        const ScanOutcome out = run(j);
        EXPECT_EQ(out.FileCount, c.files ? 2 : 0);
        EXPECT_TRUE(out.Failures.isEmpty());
        EXPECT_FALSE(out.ReportHasRecords);
        EXPECT_EQ(bytesOf(report()), reportHeader() + "  Tunedeck succeded getting the information of each file\r\n"
                                                      "\r\n\r\nDirectory: " +
                                         home.path().toUtf8() + c.named + "\r\nDate of creation: " + kWhenText +
                                         "\r\n");
    }
    // A second scan of the same folder scans it again.
    put(u"later.mp3"_s, Tags::Both);
    EXPECT_EQ(run(job()).Scanned, 3);
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(CatalogueScanTest, RowsCountOnlyOnceTheirBatchIsCommitted)
{
    // 1,000 files, read as the time moves on 3 ms a file: batches of 250 ms,
    // texts every 50 ms. What the window is told is what another program sees.
    testing_support::addRows(catalogue, testing_support::numberedRows(30));
    for (int i = 0; i < 1000; ++i)
        put(u"F%1/s%2.mp3"_s.arg(i / 100).arg(i), Tags::Both);
    const QString ours = u"SELECT COUNT(*) FROM MP3s WHERE Path LIKE '%1/%'"_s.arg(music);
    const QString stale = u"SELECT COUNT(*) FROM MP3s WHERE Path LIKE '/music/%'"_s;
    for (const bool deleteFirst : {false, true}) {
        SCOPED_TRACE(deleteFirst ? "delete before append" : "append");
        view.files.clear();
        QStringList mismatches;
        view.onFile = [&](const RecordingView::Shown &shown) {
            // The table is emptied with the first batch, not before.
            const long long staleRows = deleteFirst && shown.done > 0 ? 0 : 30;
            if (outside(ours) != shown.done || outside(stale) != staleRows)
                mismatches << u"%1: %2 committed, %3 old"_s.arg(shown.done).arg(outside(ours)).arg(outside(stale));
        };
        TickingClock clock(1);
        std::vector<qint64> yieldedAt;
        view.onYield = [&] { yieldedAt.push_back(clock.peek()); };
        const ScanOutcome out = run(job(deleteFirst), clock);
        view.onYield = nullptr;
        EXPECT_EQ(mismatches, QStringList());
        // The window's events run all through the scan, about every
        // kYieldMs, never long apart.
        ASSERT_GT(yieldedAt.size(), 2u);
        qint64 longest = 0;
        for (size_t i = 1; i < yieldedAt.size(); ++i)
            longest = std::max(longest, yieldedAt[i] - yieldedAt[i - 1]);
        EXPECT_LE(longest, CatalogueScan::kYieldMs + 10);
        EXPECT_GE(qint64(yieldedAt.size()), clock.peek() / (2 * CatalogueScan::kYieldMs));
        EXPECT_EQ(out.Scanned, 1000);
        EXPECT_GT(view.files.size(), 20u);
        EXPECT_LT(view.files.size(), 1000u);
        // Some texts fall between two commits: the count stays until the next.
        qint64 distinct = 0, last = -1;
        for (const auto &shown : view.files)
            if (shown.done != last)
                ++distinct, last = shown.done;
        EXPECT_LT(distinct, qint64(view.files.size()));
        EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), deleteFirst ? 1000 : 1030);
        ado.ExecuteSQL(u"DELETE FROM MP3s WHERE Path LIKE ?"_s, SQLDelete, QVariantList{music + u"/%"_s}, u"?"_s);
    }
}

// With "Delete Before Append" the scan adds the rows of an emptied table
// without asking for each path; whatever could put a row of a path there
// before the scan meets it must still leave one row a path.
TEST_F(CatalogueScanTest, AnEmptiedCatalogueStillGetsOneRowAPath)
{
    struct Case {
        const char *what;
        QStringList files;               // under Music, all with both tags
        QByteArray unnamed;              // a file whose name on disk is not UTF-8, or none
        QString contested;               // the path that must have one row
        bool foreignRowMidScan = false;  // another program adds a row of `contested` between two batches
    };
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << u"F%1/s%2.mp3"_s.arg(i / 10).arg(i, 2, 10, QChar(u'0'));
    const Case cases[] = {
        {"another program adds a row of a file still to come", many, {}, music + u"/F3/s39.mp3"_s, true},
        {"two names on disk read as one", {u"x\uFFFD.mp3"_s}, "/x\xff.mp3", music + u"/x\uFFFD.mp3"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(music).removeRecursively();
        QDir().mkpath(music);
        for (const QString &file : c.files)
            put(file, Tags::Both);
        if (!c.unnamed.isEmpty()) {
            std::FILE *f = std::fopen((QFile::encodeName(music) + c.unnamed).constData(), "wb");
            ASSERT_NE(f, nullptr);
            const QByteArray bytes = mp3Bytes(u"x"_s, Tags::Both);
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
            std::fclose(f);
        }
        bool added = false;
        view.onFile = [&](const RecordingView::Shown &shown) {
            if (!c.foreignRowMidScan || added || shown.done == 0)
                return;
            // Through a handle of its own, as another program writes.
            sqlite3 *other = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(catalogue).constData(), &other), SQLITE_OK);
            sqlite3_stmt *insert = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(other, "INSERT INTO MP3s (Title, Path) VALUES ('Foreign', ?)", -1, &insert,
                                         nullptr),
                      SQLITE_OK);
            const QByteArray path = c.contested.toUtf8();
            sqlite3_bind_text(insert, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
            sqlite3_close_v2(other);
            added = true;
        };
        TickingClock clock(300); // each file a batch of its own, shown before the next begins
        const ScanOutcome out = run(job(true), clock);
        view.onFile = nullptr;
        EXPECT_TRUE(out.Completed);
        EXPECT_EQ(added, c.foreignRowMidScan);
        const QString contested = u"SELECT COUNT(*) FROM MP3s WHERE Path = '%1'"_s.arg(c.contested);
        EXPECT_EQ(outside(contested), 1);
        EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s WHERE Title = 'Foreign'"_s), 0);
        EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), outside(u"SELECT COUNT(DISTINCT Path) FROM MP3s"_s));
        EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), c.files.size());
    }
}

TEST_F(CatalogueScanTest, AKilledScanLeavesCommittedRowsAndTheOldReport)
{
    for (int i = 0; i < 3000; ++i)
        put(u"Artist %1/song %2.mp3"_s.arg(i / 50).arg(i), i % 7 ? Tags::Both : Tags::None);
    testing_support::addRows(catalogue, testing_support::numberedRows(40));
    const QByteArray old = reportHeader() + reportRecord(u"/old/one.mp3"_s, kReportNoTags) + "\r\nDate of creation: x\r\n";
    home.write(u"app/"_s + kReportFileName, old);
    ado::closeIdleDatabases(); // the child opens the catalogue on its own

    testing_support::ChildProcess child([this](const std::function<void()> &ready) {
        ADOclass own;
        SetADOFields(own);
        CDCache childCds;
        const CatalogueRowServices services{own, childCds, volumes, nullptr};
        RecordingView childView;
        // Killed while a batch is open, some batches after the first.
        childView.onFile = [&](const RecordingView::Shown &shown) {
            if (shown.done >= 2 * CatalogueScan::kBatchFiles) {
                home.write(u"committed"_s, QByteArray::number(shown.done));
                ready();
                std::this_thread::sleep_for(std::chrono::seconds(60));
            }
        };
        TickingClock clock(2);
        CatalogueScan(services, clock).Run(job(true), childView);
        return 3; // the scan ended before it was killed
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReady(120000));
    child.kill();
    ASSERT_EQ(child.wait(10000), -1) << "the scan ended before it could be killed";

    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"_s), 0);
    // The DELETE went with the first batch; whole batches stayed.
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s WHERE Path LIKE '/music/%'"_s), 0);
    // Exactly the rows the window was told of; the open batch went.
    const long long kept = outside(u"SELECT COUNT(*) FROM MP3s"_s);
    EXPECT_EQ(kept, bytesOf(home.path() + u"/committed"_s).toLongLong());
    EXPECT_LT(kept, 3000);
    EXPECT_EQ(outside(u"SELECT COUNT(DISTINCT Path) FROM MP3s"_s), kept);
    EXPECT_EQ(bytesOf(report()), old);
    EXPECT_EQ(besideTheCatalogue(), QStringList{kReportFileName});

    // The next scan completes it.
    const ScanOutcome out = run(job(true));
    EXPECT_EQ(out.Scanned, 3000);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 3000);
    EXPECT_EQ(ParseReport(bytesOf(report())).Records.size(), 3000 / 7 + 1);
}

TEST_F(CatalogueScanTest, AReportThatCannotBeWrittenLeavesTheOldOneAndTheScanGoesOn)
{
    put(u"a.mp3"_s, Tags::None);
    put(u"b.mp3"_s, Tags::Both);
    ScanJob j = job();
    j.ReportFile = home.path() + u"/no such folder/"_s + kReportFileName;
    const ScanOutcome out = run(j);
    EXPECT_TRUE(out.Completed);
    EXPECT_EQ(out.Scanned, 2);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(out.ReportError.startsWith(u"The integrity report '%1' could not be written: "_s.arg(j.ReportFile)))
        << out.ReportError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(j.ReportFile));
}

TEST_F(CatalogueScanTest, ANameThatIsNotUTF8GetsNoRowButARecordOfWhy)
{
    // Qt names files in UTF-8 only: the file is made and removed by its bytes.
    const QByteArray raw = QFile::encodeName(music) + "/Sub/\xff\xfe.mp3";
    put(u"Sub/tagged.mp3"_s, Tags::Both);
    put(u"plain.mp3"_s, Tags::None);
    std::FILE *f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    const QByteArray bytes = mp3Bytes(u"x"_s, Tags::None);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fclose(f);

    const ScanOutcome out = run(job());
    std::remove(raw.constData());

    EXPECT_TRUE(out.Completed);
    EXPECT_EQ(out.FileCount, 3); // found and gone through, but not catalogued
    EXPECT_EQ(out.Scanned, 3);
    EXPECT_EQ(rows(), (QStringList{music + u"/Sub/tagged.mp3 | tagged"_s, music + u"/plain.mp3 | "_s}));
    const QString shown = music + u"/Sub/\uFFFD\uFFFD.mp3"_s;
    const QString why = u"The name of '%1' is not valid UTF-8: rename the file to catalogue it."_s.arg(shown);
    EXPECT_EQ(out.Failures, QStringList{why});
    // The untagged file has its record; the one left out has one with the
    // reason, under the name it could be read by.
    const ReportContents parsed = ParseReport(bytesOf(report()));
    EXPECT_TRUE(parsed.Complete());
    ASSERT_EQ(parsed.Records.size(), 2);
    EXPECT_EQ(parsed.Records[0].Path(), music + u"/plain.mp3"_s);
    EXPECT_EQ(parsed.Records[1].Path(), shown);
    EXPECT_EQ(parsed.Records[1].Message(), why);
}

TEST_F(CatalogueScanTest, ACatalogueHeldByAnotherProgramStopsTheScanAndKeepsTheOldReport)
{
    put(u"a.mp3"_s, Tags::None);
    home.write(u"app/"_s + kReportFileName, "old report");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(catalogue).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ScanOutcome out = run(job(true));
    sqlite3_close_v2(other);
    EXPECT_FALSE(out.Completed);
    EXPECT_EQ(out.Scanned, 0);
    ASSERT_FALSE(out.Failures.isEmpty());
    EXPECT_TRUE(out.Failures.back().startsWith(u"The catalogue could not be written: "_s))
        << out.Failures.back().toStdString();
    EXPECT_EQ(bytesOf(report()), QByteArray("old report"));
}

// On a disk that is really full (a small file system of its own holding the
// catalogue, the report and a song), the scan stops with a reason that tells
// a full disk, and so does the tag writer; the catalogue stays sound.
TEST_F(CatalogueScanTest, OnARealFullDiskTheScanAndTheTagWriterSayTheDiskIsFull)
{
    const QString small = home.path() + u"/small"_s;
    ASSERT_TRUE(QDir().mkpath(small));
    testing_support::SmallFileSystem disk(small, 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
    for (int i = 0; i < 300; ++i)
        put(u"Artist %1/a song with a name of some length %2.mp3"_s.arg(i / 30).arg(i), Tags::Both);
    const QString file = small + u"/MP3s.mdb"_s;
    ASSERT_TRUE(QFile::copy(catalogue, file));
    const QByteArray songBytes = mp3Bytes(u"Song"_s, Tags::Both) + QByteArray(256 * 1024, '\xff');
    const QString song = small + u"/song.mp3"_s;
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(songBytes) == songBytes.size());
    }
    ADOclass onSmall;
    SetADOFields(onSmall);
    onSmall.setDirBase(small + u'/');
    // Opened while there is room for the files SQLite keeps beside it.
    onSmall.ExecuteSQL(u"SELECT COUNT(*) FROM MP3s"_s, SQLSelect);
    ASSERT_TRUE(onSmall.SQLSucceded) << onSmall.Reason.toStdString();
    ASSERT_TRUE(disk.fill(16 * 1024));
    const CatalogueRowServices services{onSmall, cds, volumes, nullptr};
    ScanJob j = job();
    j.ReportFile = small + u'/' + kReportFileName;
    const ScanOutcome out = CatalogueScan(services).Run(j, view);
    EXPECT_FALSE(out.Completed);
    ASSERT_FALSE(out.Failures.isEmpty());
    EXPECT_TRUE(platform::reasonIsDiskFull(out.Failures.back())) << out.Failures.back().toStdString();
    EXPECT_TRUE(ScanStoppedMessage(out.Failures.back()).startsWith(u"The disk is full: "_s));

    TagWriterSetup setup;
    setup.BackUpFiles = false;
    setup.UpdateDBAfterEditing = false;
    setup.TellFailures = false;
    const TagRead read = ReadMP3Info(song, false);
    ID3v1Info v1 = read.V1;
    ID3v2Info v2 = read.V2;
    v2.Title = u"A new title"_s;
    const WriteResult written = WriteTags(onSmall, setup, v1, v2, read.V2, read, song, true, true);
    EXPECT_EQ(written.Outcome, WriteOutcome::Failed);
    EXPECT_TRUE(written.Reason.startsWith(u"The disk is full. "_s)) << written.Reason.toStdString();
    EXPECT_EQ(bytesOf(song), songBytes);

    ado::closeIdleDatabases();
    EXPECT_EQ(testing_support::valueFromOutside(
                  file, u"SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"_s),
              0);
}

TEST(ScanPlan, FoldersComeInScanOrderWithTheirMP3FilesByName)
{
    TempHome home;
    const QString root = home.path() + u"/M"_s;
    for (const char *file : {"b/x.mp3", "B2/y.mp3", "a/z.MP3", "a/Y.mp3", "a/w.mp3", "a/deep/v.mp3", "top.mp3",
                             "Top.txt", "a/.cache/u.mp3"})
        home.write(u"M/"_s + QString::fromLatin1(file), "x");
    ASSERT_TRUE(QFile::link(root + u"/a"_s, root + u"/c"_s)); // "a" again: visited once
    int ticks = 0;
    const ScanPlan plan = PlanScan(root + u'/', [&] { ++ticks; });
    QStringList walked;
    for (const ScanFolder &f : plan.Folders)
        walked << f.Path.mid(root.size()) + u':' + f.Files.join(u',');
    EXPECT_EQ(walked, (QStringList{u":top.mp3"_s, u"/a:w.mp3,Y.mp3,z.MP3"_s, u"/a/deep:v.mp3"_s, u"/b:x.mp3"_s,
                                   u"/B2:y.mp3"_s}));
    EXPECT_EQ(plan.FileCount, 7);
    EXPECT_TRUE(plan.Failures.isEmpty());
    EXPECT_EQ(ticks, 6); // "c" too, found to be "a"
}

} // namespace

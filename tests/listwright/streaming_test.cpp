// The listing's rows go from SQLite to the lists as they are read: the lists
// are written while the statement is still being stepped, and they come out
// as they did when every row was read first.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

#include "db/adoclass.h"
#include "listwright/frm_list.h"
#include "listwright/list_document.h"
#include "listwright/list_workbook.h"
#include "listwright/listing_run.h"
#include "listwright/staged_files.h"
#include "listwright/text_list.h"
#include "listwright/write_listing.h"
#include "listwright_fixture.h"
#include "platform/ado/connection.h"
#include "support/ooxml/ooxml_package.h"
#include "support/printers.h"

namespace {

// Counts the instructions SQLite runs on this test's thread, on every handle
// opened while a count is kept: a statement that is being stepped moves it.
class SteppingCount {
public:
    SteppingCount()
    {
        thread_ = std::this_thread::get_id();
        steps_ = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
    }
    ~SteppingCount() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
    static long long steps() { return steps_; }

private:
    static int watch(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_progress_handler(db, 1, &step, nullptr);
        return SQLITE_OK;
    }
    static int step(void *)
    {
        if (std::this_thread::get_id() == thread_)
            ++steps_;
        return 0; // never interrupts
    }
    static inline std::thread::id thread_;
    static inline long long steps_ = 0;
};

// Records SQLite's count at each step of the listing's progress.
class SteppingView final : public ListingView {
public:
    void SetProgress(const QString &text, bool) override
    {
        if (text.startsWith(QLatin1String("Listing... (")))
            atListingSteps << SteppingCount::steps();
    }
    void setProgressMaximum(int maximum) override { maximum_ = maximum; }
    void setProgressValue(int value) override { value_ = value; }
    int progressValue() const override { return value_; }
    int progressMaximum() const override { return maximum_; }
    void setCaption(const QString &) override {}
    QImage logo() const override { return QImage(LogoFile()); }
    bool stopped() const override { return false; }

    QList<long long> atListingSteps;

private:
    int value_ = 0, maximum_ = 1;
};

class StreamingTest : public ListwrightTest {};

TEST_F(StreamingTest, TheRowsReachTheListsWhileSQLiteStepsThem)
{
    constexpr int kRows = 2000; // the progress moves every 10 rows
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({QStringLiteral("Artist %1").arg(i / 7, 4, 10, QChar(u'0')), QStringLiteral("Song %1").arg(i)});
    addCatalogueRows(rows);
    ado::closeIdleDatabases(); // the run opens its own handle, counted

    SteppingCount count;
    SteppingView stepping;
    ADOclass ADO;
    frmList::SetADOFields(ADO);
    ASSERT_EQ(ListingRun(ADO, stepping).Run(QStringLiteral("/a")), ExitDone);
    ASSERT_EQ(stepping.atListingSteps.size(), 200);
    // Had the rows been read whole before the lists, SQLite would stand
    // still from the first step of the progress to the last.
    int stepped = 0;
    for (qsizetype i = 1; i < stepping.atListingSteps.size(); ++i)
        stepped += stepping.atListingSteps[i] > stepping.atListingSteps[i - 1] ? 1 : 0;
    EXPECT_EQ(stepped, 199);
    EXPECT_TRUE(bytes(QStringLiteral("Listwright.txt")).endsWith("    Song 1999\r\n"));
}

// Every kind of text the rows can hold, in every mix of letter case and
// blanks, a few hundred times over, with the same artist across many rows.
std::vector<Row> awkwardRows()
{
    const QStringList artists = {
        QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("abba "), QStringLiteral("  ABBA"),
        QString::fromUtf8("Ángel"), QString::fromUtf8("ángel"), QString::fromUtf8("Émilie"),
        QString::fromUtf8("émilie"), QString::fromUtf8("Straße"), QString::fromUtf8("STRASSE"),
        QString::fromUtf8("Ωmega"), QString::fromUtf8("ωmega"), QString::fromUtf8("Яблоко"),
        QString::fromUtf8("яблоко"), QString::fromUtf8("İstanbul"), QString::fromUtf8("ıstanbul"),
        QString::fromUtf8("\xF0\x9D\x84\x9E Clef"), QString::fromUtf8("\xF0\x9F\x8E\xB8 Guitar"),
        QStringLiteral("(Brackets)"), QStringLiteral("007"), QStringLiteral("1999"), QStringLiteral("=SUM(A1)"),
        QStringLiteral("Zed & <Co>"), QStringLiteral("\"Quoted\""), QStringLiteral("Tab\there"),
        QStringLiteral("ctrl\x01" "char"), QString::fromUtf8("e\xCC\x81" "cole"), QString::fromUtf8("日本"),
        QStringLiteral("   "), QString(),
    };
    const QStringList titles = {
        QStringLiteral("Waterloo"), QStringLiteral("  padded  "), QStringLiteral(""), QStringLiteral("=1+1"),
        QStringLiteral("&<>\"'"), QStringLiteral("line\r\nbreak"), QString::fromUtf8("\xF0\x9F\x8E\xB5 note"),
        QStringLiteral("1e5"), QStringLiteral("Same"), QStringLiteral("same"), QString(300, u'x'),
    };
    std::vector<Row> rows;
    for (int i = 0; i < 2500; ++i) {
        const QString &artist = artists[(i * 7) % artists.size()];
        Row row{artist, titles[(i * 3) % titles.size()] + (i % 5 == 0 ? QString() : QString::number(i % 13))};
        if (i % 97 == 0)
            row.artist.reset(); // Null
        rows.push_back(row);
    }
    return rows;
}

// The three lists written as they were before the rows were streamed: the
// whole recordset read first, then the same pass over it into each writer.
void writeFromWholeRecordset(const QString &folder, QString &error)
{
    ADOclass ADO;
    frmList::SetADOFields(ADO);
    const SQLResult result = ADO.ExecuteSQL(QStringLiteral("SELECT Artist, Title FROM MP3s ORDER BY Artist, Title"),
                                            SQLSelect);
    ado::Recordset *rows = result.recordset().get();
    if (!rows || rows->State() != ado::adStateOpen) {
        error = ADO.Reason;
        return;
    }
    RecordingView view;
    TextList text(folder + QStringLiteral("/whole.txt"));
    ListWorkbook workbook;
    ListDocument document(folder);
    if (!workbook.Build(rows->RecordCount(), folder + QStringLiteral("/whole.xlsx"), view)) {
        error = workbook.error();
        return;
    }
    document.Build(view.logo(), view);
    std::vector<IndexEntry> index;
    if (!WriteListing(index, *rows, {&text, &workbook, &document}, view)) {
        error = QStringLiteral("the pass stopped");
        return;
    }
    document.WriteIndex(index, view);
    if (!text.finish() || !workbook.Finish() || !document.Finish(folder + QStringLiteral("/whole.docx")))
        error = text.error() + workbook.error() + document.error();
}

// The parts of two office packages, every one byte for byte but the
// package's properties, which carry the moment the file was made.
void expectSameParts(const QString &streamed, const QString &whole)
{
    const testing_support::OoxmlPackage a(streamed), b(whole);
    ASSERT_TRUE(a.isValid()) << a.error().toStdString();
    ASSERT_TRUE(b.isValid()) << b.error().toStdString();
    EXPECT_EQ(a.partNames(), b.partNames());
    for (const QString &part : a.partNames()) {
        if (part == u"docProps/core.xml")
            continue;
        EXPECT_TRUE(a.part(part) == b.part(part)) << QFileInfo(streamed).fileName().toStdString() << ": "
                                                  << part.toStdString();
    }
}

TEST_F(StreamingTest, TheListsAreTheOnesWrittenFromTheWholeRecordset)
{
    addCatalogueRows(awkwardRows());
    ASSERT_EQ(run(QStringLiteral("/a")), ExitDone) << dialogs.messages().join(u'|').toStdString();
    QString error;
    const QString whole = home.path() + QStringLiteral("/whole");
    ASSERT_TRUE(QDir().mkpath(whole));
    writeFromWholeRecordset(whole, error);
    ASSERT_EQ(error, QString());

    QFile text(whole + QStringLiteral("/whole.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray expected = text.readAll();
    ASSERT_GT(expected.count("\r\n"), 2500); // a title line for each row and the artists' lines
    EXPECT_TRUE(bytes(QStringLiteral("Listwright.txt")) == expected);
    expectSameParts(app(QStringLiteral("Listwright.xlsx")), whole + QStringLiteral("/whole.xlsx"));
    expectSameParts(app(QStringLiteral("Listwright.docx")), whole + QStringLiteral("/whole.docx"));
}

} // namespace

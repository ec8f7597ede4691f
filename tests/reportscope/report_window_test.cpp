// The report window over reports of every origin: the tree's problems and
// the keys of the files under them, the list of a clicked problem, the pane's
// texts, and the report rewritten without the records of repaired files.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>

#include "catalogue/integrity_report.h"
#include "catalogue/ui/web_pane.h"
#include "platform/settings.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "reportscope_fixture.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "support/full_disk.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;

namespace {

// Every node under a problem as "parent/key=text".
QStringList fileNodes(const frmMain &w)
{
    QStringList out;
    const platform::KeyedTreeModel &nodes = w.TV->nodes();
    for (qint32 i = 1; i <= nodes.count(); ++i) {
        const platform::TreeNode *n = nodes.nodeAt(i);
        if (n->parent && n->parent->parent)
            out << n->parent->key + u'/' + n->key + u'=' + n->text;
    }
    return out;
}

QStringList rows(const frmMain &w)
{
    QStringList out;
    for (int r = 0; r < w.LV->rows().count(); ++r)
        out << w.LV->rows().rowKey(r) + u'=' + w.LV->rows().rowText(r);
    return out;
}

class ReportWindow : public ReportscopeTest {
protected:
    void SetUp() override
    {
        ReportscopeTest::SetUp();
        viewer.ReadSettings();
        window = std::make_unique<frmMain>(viewer);
        window->LoadTreeView();
        window->resize(900, 600);
    }
    void TearDown() override
    {
        window.reset();
        ReportscopeTest::TearDown();
    }
    void open(const QString &path)
    {
        QString file = path;
        window->OpenFile(file);
    }
    void click(const QString &key)
    {
        ASSERT_TRUE(window->TV->selectNode(key));
        window->ItemClick(frmMain::Clicked::Tree);
    }

    Viewer viewer{ADO};
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(ReportWindow, ReportsOfEveryOriginFileTheirRecordsUnderTheirProblem)
{
    const QByteArray appended = reportHeader() + "  /m/a.mp3\r  " + kNoV1 + "\r\r\r\n\r\n" +
                                reportRecord("/m/b.mp3", "No ID3's tags were found on '/m/b.mp3'") +
                                "\r\nDate of creation: 1\r\n";
    QByteArray lfOnly = scanReport(reportRecord("/m/a.mp3", kNoV2));
    lfOnly.replace("\r\n", "\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList nodes;
        const char *message; // a text the one message holds; none when empty
    };
    const Case cases[] = {
        {"a scan's report",
         scanReport(reportRecord("/m/1.mp3", kNoV1) + reportRecord("/m/2.mp3", kNoV2) + reportRecord("/m/3.mp3", kNoTags)),
         {u"ID3v1/ID3v11=  /m/1.mp3"_s, u"ID3v2/ID3v12=  /m/2.mp3"_s, u"ID3v0/ID3v13=  /m/3.mp3"_s},
         ""},
        {"a scan's report naming what it left out",
         scanReport(reportRecord("/m/Closed", "The folder '/m/Closed' could not be read: Permission denied") +
                    reportRecord("/m/locked.mp3", "The file '/m/locked.mp3' could not be read: Permission denied")),
         {u"ID3v0/ID3v11=  /m/Closed"_s, u"ID3v0/ID3v12=  /m/locked.mp3"_s},
         ""},
        {"an appended report with lone CRs and an unknown reason",
         appended,
         // The carried-over block ends with two blank lines, each counted.
         {u"ID3v1/ID3v11=  /m/a.mp3"_s, u"ID3v0/ID3v14=  /m/b.mp3"_s},
         ""},
        {"LF only", lfOnly, {u"ID3v2/ID3v11=  /m/a.mp3"_s}, ""},
        {"a Windows-1252 path", scanReport(reportRecord("/m/M\xFAsica \x80.mp3", kNoTags)),
         {u"ID3v0/ID3v11=  /m/Música €.mp3"_s}, ""},
        // Blank lines before a record and a blank message count in the numbers.
        {"blank lines and a blank message",
         scanReport("\r\n\r\n" + reportRecord("/m/1.mp3", "   ") + reportRecord("/m/2.mp3", kNoV1)),
         {u"ID3v1/ID3v14=  /m/2.mp3"_s}, ""},
        {"the markers inside a path",
         scanReport(reportRecord("/m/Directory: x - Date of creation: y.mp3", "succeded getting nothing")),
         {u"ID3v0/ID3v11=  /m/Directory: x - Date of creation: y.mp3"_s}, ""},
        {"cut short inside a message", reportHeader() + reportRecord("/m/1.mp3", kNoV1) + "  /m/2.mp3\r\n  Tunedeck could",
         {u"ID3v1/ID3v11=  /m/1.mp3"_s, u"ID3v0/ID3v12=  /m/2.mp3"_s}, "may be incomplete"},
        {"the end where a message belongs",
         reportHeader() + reportRecord("/m/1.mp3", kNoV1) + "  /m/2.mp3\r\nDate of creation: 1\r\n",
         {u"ID3v1/ID3v11=  /m/1.mp3"_s}, "The are no MP3 file with \"problems\" in this report."},
        {"every file read", reportHeader() + "  Tunedeck succeded getting the information of each file\r\n", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dialogs.messages();
        const QString path = report(c.bytes);
        open(u"\""_s + path + u"\""_s);
        EXPECT_EQ(window->ReportFile, path);
        EXPECT_EQ(fileNodes(*window), c.nodes);
        const QStringList told = dialogs.messages().mid(before.size());
        if (*c.message) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.message))) << qPrintable(told[0]);
        } else {
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));
        }
    }
}

TEST_F(ReportWindow, AFileThatIsNoReportOrCannotBeReadChangesNothing)
{
    const QString good = report(scanReport(reportRecord("/m/1.mp3", kNoV1)));
    open(good);
    ASSERT_EQ(fileNodes(*window).size(), 1);
    ASSERT_TRUE(window->TV->selectNode(u"ID3v1"_s));
    window->ItemClick(frmMain::Clicked::Tree);
    ASSERT_EQ(window->LV->rows().count(), 1);

    struct Case {
        const char *name;
        QString path;
        const char *message;
    };
    const QString folder = home.file(u"reports/a folder.xkp/x"_s);
    QDir().mkpath(folder);
    const Case cases[] = {
        {"a foreign first line", report(" " + scanReport(reportRecord("/m/9.mp3", kNoV1)), u"foreign.xkp"_s),
         "The file is corrupted"},
        {"no file", home.file(u"reports/gone.xkp"_s), "is not there"},
        {"a folder", home.file(u"reports/a folder.xkp"_s), "could not be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = dialogs.messages().size();
        open(c.path);
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_TRUE(dialogs.messages().last().contains(QString::fromUtf8(c.message)))
            << qPrintable(dialogs.messages().last());
        EXPECT_EQ(window->ReportFile, good);
        EXPECT_EQ(fileNodes(*window).size(), 1);
        EXPECT_EQ(window->LV->rows().count(), 1);
    }
}

TEST_F(ReportWindow, AClickedProblemListsItsFilesInReadingOrder)
{
    open(report(scanReport(reportRecord("/m/1.mp3", kNoTags) + reportRecord("/m/2.mp3", kNoV1) +
                           reportRecord("/m/R & B.mp3", kNoTags))));
    // Root 1, problems 2 to 4, files from 5 on: the row key is the problem's
    // key and the file node's position.
    click(u"ID3v0"_s);
    EXPECT_EQ(rows(*window), QStringList({u"ID3v05=/m/1.mp3"_s, u"ID3v07=/m/R & B.mp3"_s}));
    ASSERT_EQ(window->LV->rows().columns().size(), 1);
    EXPECT_EQ(window->LV->rows().columns()[0].key, u"File"_s);
    EXPECT_EQ(window->LV->rows().columns()[0].caption, u"MP3"_s);
    EXPECT_EQ(window->LV->rows().rowIcon(0), u"MP3"_s);
    EXPECT_EQ(window->pane->folderCaption(), u"No ID3 tags"_s);

    // The root lists nothing and the list keeps its rows.
    click(u"Integrity"_s);
    EXPECT_EQ(window->LV->rows().count(), 2);

    // The click that follows an expansion or a collapse lists nothing, once.
    window->TV_Expand(u"ID3v1"_s);
    window->ItemClick(frmMain::Clicked::Tree);
    EXPECT_EQ(window->LV->rows().count(), 2);
    window->ItemClick(frmMain::Clicked::Tree);
    EXPECT_EQ(rows(*window), QStringList{u"ID3v16=/m/2.mp3"_s});
    window->TV_Collapse(u"ID3v1"_s);
    window->TV->nodes().setExpanded(u"ID3v1"_s, false);
    click(u"ID3v1"_s);
    EXPECT_EQ(rows(*window), QStringList{u"ID3v16=/m/2.mp3"_s});

    // A file node lists nothing and names itself in the pane; a double click empties the list.
    click(u"ID3v11"_s);
    EXPECT_EQ(window->LV->rows().count(), 0);
    EXPECT_EQ(window->pane->folderCaption(), u"  /m/1.mp3"_s);
    click(u"ID3v0"_s);
    window->LV->selectOnly(0);
    window->LV_DblClick();
    EXPECT_EQ(window->LV->rows().count(), 0);

    // Select All, and a right click that selects one row and shows no popup.
    click(u"ID3v0"_s);
    window->submnuSelectAll_Click();
    EXPECT_EQ(window->LV->selectedRows(), QList<int>({0, 1}));
    window->LV_RightButtonDown(window->LV->visualRect(window->LV->model()->index(1, 0)).center());
    EXPECT_EQ(window->LV->selectedRows(), QList<int>{1});
    window->LV_RightButtonDown(QPoint(5, 5000));
    EXPECT_TRUE(window->LV->selectedRows().isEmpty());
}

TEST_F(ReportWindow, ThePaneDescribesOneRowOrSeveral)
{
    open(report(scanReport(reportRecord("/m/Rock & Roll.mp3", kNoV2) + reportRecord("/m/a.mp3", kNoTags) +
                           reportRecord("/m/b & c.mp3", kNoTags))));
    WebPane &pane = *window->pane;
    click(u"ID3v2"_s);
    window->LV->selectOnly(0);
    ShowSelectionInfo(*window->LV, *window);
    EXPECT_EQ(pane.WebItemName->text(), u"/m/Rock & Roll.mp3"_s); // one "&", shown as it is
    EXPECT_EQ(pane.WebItemName->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane.WebItemType->text(), u"ID3v2 Not found"_s);
    EXPECT_TRUE(pane.WebToolTip->isHidden());
    EXPECT_TRUE(pane.lblInfo->text().isEmpty());

    click(u"ID3v0"_s);
    window->submnuSelectAll_Click();
    ShowSelectionInfo(*window->LV, *window);
    EXPECT_EQ(pane.WebItemType->text(), u"2 no id3 tagss selected.\n\n/m/a.mp3\n/m/b & c.mp3\n"_s);
    EXPECT_EQ(pane.lblInfo->text(), u"\n/m/a.mp3\n/m/b & c.mp3\n"_s);
    EXPECT_TRUE(pane.WebItemName->text().isEmpty());
    // A language file's phrase is a word of its own, as in Tunedeck's pane.
    SetLanguageFilePath(home.write(u"app/Español.wlg"_s, "[Status]\r\nPluralSelected=seleccionados.\r\n"));
    ShowSelectionInfo(*window->LV, *window);
    EXPECT_EQ(pane.WebItemType->text(), u"2 no id3 tags seleccionados.\n\n/m/a.mp3\n/m/b & c.mp3\n"_s);
    SetLanguageFilePath(QString());

    // A click in the list empties the texts and starts the refresh, which
    // describes the selection 150 ms later.
    window->LV_Click();
    EXPECT_TRUE(pane.lblInfo->text().isEmpty());
    EXPECT_TRUE(pane.ShowSelectedItems.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane.lblInfo->text().isEmpty(); }, 2000));
    EXPECT_FALSE(pane.ShowSelectedItems.isActive());

    window->LV->clearSelection();
    ShowSelectionInfo(*window->LV, *window);
    EXPECT_TRUE(pane.lblInfo->text().isEmpty());

    const std::pair<const char *, const char *> kinds[] = {
        {"ID3v1x", "ID3v1 not found"}, {"ID3v27", "ID3v2 Not found"}, {"ID3v0", "No ID3 tags"},
        {"Integrity", ""},             {"f3", ""},                  {"ID3v", ""}};
    for (const auto &[key, kind] : kinds)
        EXPECT_EQ(GetItemTypeName(QString::fromLatin1(key)), QString::fromLatin1(kind)) << key;
}

// The pane describes only rows the list holds and has selected: a list
// emptied or filled anew empties it (a description still waiting is
// dropped), Select All counts what it selected, and no selection names no file.
TEST_F(ReportWindow, ThePaneNeverDescribesRowsNoLongerListedOrSelected)
{
    WebPane &pane = *window->pane;
    const auto paneText = [&] {
        return pane.WebItemName->text() + u'|' + pane.WebItemType->text() + u'|' + pane.lblInfo->text();
    };
    const QString first = report(scanReport(reportRecord("/m/1.mp3", kNoTags) + reportRecord("/m/2.mp3", kNoTags)
                                            + reportRecord("/m/3.mp3", kNoTags) + reportRecord("/m/4.mp3", kNoV1)));
    const QString second = report(scanReport(reportRecord("/n/a.mp3", kNoTags) + reportRecord("/n/b.mp3", kNoTags)),
                                  u"Another.xkp"_s);
    const QString summaryOfThree = u"|3 no id3 tagss selected.\n\n/m/1.mp3\n/m/2.mp3\n/m/3.mp3\n|"
                                   u"\n/m/1.mp3\n/m/2.mp3\n/m/3.mp3\n"_s;
    // Each way of emptying or refilling the list, after three rows were summed up.
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"a report opened", [&] { open(second); }},
        {"the same report read again", [&] { open(first); }},
        {"another problem clicked", [&] { click(u"ID3v1"_s); }},
        {"a file node clicked", [&] { click(u"ID3v11"_s); }},
        {"a double click", [&] { window->LV_DblClick(); }},
    };
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        open(first);
        click(u"ID3v0"_s);
        window->submnuSelectAll_Click();
        ASSERT_EQ(paneText(), summaryOfThree);
        // A click's description is still waiting when the list changes.
        window->LV_Click();
        ASSERT_TRUE(pane.ShowSelectedItems.isActive());
        way();
        EXPECT_EQ(paneText(), u"||"_s);
        EXPECT_FALSE(pane.ShowSelectedItems.isActive());
        QTest::qWait(200);
        EXPECT_EQ(paneText(), u"||"_s);
    }

    // Select All after one row was described counts them all.
    open(second);
    click(u"ID3v0"_s);
    window->LV->selectOnly(1);
    ShowSelectionInfo(*window->LV, *window);
    ASSERT_EQ(paneText(), u"/n/b.mp3|No ID3 tags|"_s);
    window->submnuSelectAll_Click();
    EXPECT_EQ(paneText(), u"|2 no id3 tagss selected.\n\n/n/a.mp3\n/n/b.mp3\n|\n/n/a.mp3\n/n/b.mp3\n"_s);
    // A click that leaves nothing selected names no file.
    window->LV->clearSelection();
    ShowSelectionInfo(*window->LV, *window);
    EXPECT_EQ(paneText(), u"||"_s);
}

// A report on a disk that fills up with its new version: the message says the
// disk is full before what failed, and the report stays as it was.
TEST_F(ReportWindow, AReportThatFillsTheDiskIsToldAsAFullDisk)
{
    const QString small = home.path() + u"/small"_s;
    ASSERT_TRUE(QDir().mkpath(small));
    testing_support::SmallFileSystem disk(small, 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
    QByteArray records;
    for (int i = 0; i < 2000; ++i)
        records += reportRecord("/music/a song of some length number " + QByteArray::number(i) + ".mp3", kNoTags);
    const QByteArray old = scanReport(records);
    const QString path = small + u"/Report.xkp"_s;
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(old), old.size());
    }
    ASSERT_TRUE(disk.fill(16 * 1024));
    open(path);
    const qsizetype before = dialogs.messages().size();
    dialogs.answer(platform::vbOK);

    EXPECT_FALSE(window->UpdateIntegrity({u"/music/a song of some length number 0.mp3"_s}));
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_EQ(dialogs.messages().last(),
              u"The disk is full.\n\nThe report could not be saved; it keeps the files written.\n"
              "The integrity report '%1' could not be written: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_EQ(bytesOf(path), old);
}

TEST_F(ReportWindow, TheReportIsRewrittenWithoutTheRecordsOfRepairedFiles)
{
    const QByteArray old = scanReport(reportRecord("/m/a.mp3", kNoV1) + reportRecord("/m/B.mp3", kNoV2) +
                                      reportRecord("/m/c.mp3", kNoTags));
    const QString path = report(old);
    open(path);
    // Exactly that path: "/m/b.mp3" is not "/m/B.mp3".
    ASSERT_TRUE(window->UpdateIntegrity({u"/m/a.mp3"_s, u"/m/b.mp3"_s}));
    ReportContents back;
    QString why;
    ASSERT_EQ(ReadReportFile(path, &back, &why), ReportFileStatus::Read);
    ASSERT_EQ(back.Records.size(), 2);
    EXPECT_EQ(back.Records[0].Path(), u"/m/B.mp3"_s);
    EXPECT_EQ(back.Records[1].Path(), u"/m/c.mp3"_s);
    EXPECT_EQ(back.End, ReportEnd::DateOfCreation);

    // A report that became another file meanwhile is never overwritten.
    const QByteArray foreign = "Notes of mine\r\n  /m/c.mp3\r\n";
    home.write(u"reports/Report of today.xkp"_s, foreign);
    const qsizetype before = dialogs.messages().size();
    EXPECT_FALSE(window->UpdateIntegrity({u"/m/c.mp3"_s}));
    EXPECT_EQ(bytesOf(path), foreign);
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_TRUE(dialogs.messages().last().contains(u"could not be saved"_s));
}

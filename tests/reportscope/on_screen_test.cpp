// Reportscope as a user meets it: the program started on a report, a problem
// clicked in the tree, its files selected and given tags from their names
// through the menus, all with real input at screen positions; what the window
// shows is read back from the X server.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "catalogue/ui/web_pane.h"
#include "platform/settings.h"
#include "reportscope/frmmain.h"
#include "reportscope/reportscope_program.h"
#include "reportscope/viewer.h"
#include "reportscope_fixture.h"
#include "shell/app_settings.h"
#include "shell/ui/window_placement.h"
#include "support/screen.h"
#include "tags/mp3info.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;
using namespace testing_support;

namespace {

const QByteArray kAudio = audioBytes(30000, 5);
// The ink two drawings of one text may differ by.
constexpr int kSlack = 2;

class ReportOnScreen : public ReportscopeTest {
protected:
    void SetUp() override
    {
        ReportscopeTest::SetUp();
        ASSERT_TRUE(input.connected()) << "the X server has no XTEST extension";
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kBackUpFiles, u"0"_s);
        platform::settings::save(kProgram, prefs::kPreferences, kTagMask, u"Artist - Title"_s);
        SavePlacement(kProgram, prefs::kPreferences, {600, 600, 12000, 7350});
    }
    void TearDown() override
    {
        program.reset();
        ReportscopeTest::TearDown();
    }

    // The program started as the shell starts it on `reportPath` (on no
    // report when empty), its window placed and on screen.
    frmMain *start(const QString &reportPath = {})
    {
        program = std::make_unique<ReportscopeProgram>();
        const QStringList arguments = reportPath.isEmpty() ? QStringList() : QStringList{u'"' + reportPath + u'"'};
        if (program->Main(arguments) != ReportscopeProgram::kRunning)
            return nullptr;
        frmMain *window = program->MainWindow();
        if (!QTest::qWaitFor([&] { return window->isVisible(); }, 5000) || !showOnScreen(window))
            return nullptr;
        return window;
    }
    // A click on the tree's node `key`, where the screen shows it.
    void clickNode(frmMain &w, const QString &key)
    {
        const QRect r = w.TV->visualRect(w.TV->nodes().indexOf(key));
        input.click(w.TV->viewport()->mapToGlobal(r.center()));
    }
    // A menu command chosen with the mouse: the menu's title, then the item.
    void chooseFromMenu(frmMain &w, QMenu *menu, QAction *item)
    {
        QMenuBar *bar = w.menuBar();
        input.click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 3000)) << qPrintable(menu->title());
        settleScreen();
        input.click(menu->mapToGlobal(menu->actionGeometry(item).center()));
    }
    // The list's rows as the screen shows them: the text beside the icons.
    static QImage listText(const frmMain &w)
    {
        const QWidget *viewport = w.LV->viewport();
        const QImage all = screenPixels(viewport);
        return all.copy(28, 0, all.width() - 28, all.height());
    }

    ScreenInput input;
    std::unique_ptr<ReportscopeProgram> program;
};

} // namespace

TEST_F(ReportOnScreen, AProblemClickedListsItsFilesAndTheRepairedOnesLeaveTheList)
{
    const QStringList names = {u"A Band - A Song.mp3"_s, u"Nothing to cut.mp3"_s, u"B Band - B Song.mp3"_s};
    QByteArray records = reportRecord("/elsewhere/Other.mp3", kNoV1);
    for (const QString &n : names) {
        music(n, kAudio);
        records += reportRecord(home.file(u"music/"_s + n).toUtf8(), kNoTags);
    }
    const QString reportPath = report(scanReport(records));
    frmMain *w = start(reportPath);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ReportFile, reportPath);

    // The list is empty until a problem is clicked.
    const QImage empty = listText(*w);
    EXPECT_TRUE(inkBands(empty).isEmpty());
    const QImage paneBefore = screenPixels(w->pane->WebItemType);

    clickNode(*w, u"ID3v0"_s);
    const QImage listed = listText(*w);
    EXPECT_GT(differingPixels(empty, listed), 0);
    EXPECT_EQ(inkBands(listed).size(), 3) << "one painted row for each file of the problem";
    EXPECT_EQ(w->LV->rows().count(), 3);

    // Tools > Select All: the rows are shown selected, and the pane counts them.
    chooseFromMenu(*w, w->mnuTools, w->submnuSelectAll);
    ASSERT_EQ(w->LV->selectedRows().size(), 3);
    EXPECT_GT(differingPixels(listed, listText(*w)), 0) << "the selection is not shown";
    const QLabel &type = *w->pane->WebItemType;
    const QImage pane = screenPixels(&type);
    EXPECT_GT(differingPixels(paneBefore.copy(pane.rect()), pane), 0);
    const QString shown = type.text();
    ASSERT_TRUE(shown.startsWith(u"3 no id3 tagss selected."_s)) << qPrintable(shown);
    QString wrongCount = shown;
    wrongCount[0] = u'2';
    EXPECT_LE(inkOffText(type, shown), kSlack) << "the pane does not show the count of the rows selected";
    EXPECT_GT(inkOffText(type, wrongCount), kSlack);

    // Tools > Create tags from filename: the two files whose names fit the
    // mask are written; the list, read again from the report, shows no row.
    dialogs.answer(platform::vbOK); // the file the mask could not cut
    chooseFromMenu(*w, w->mnuTools, w->submnuCreateTagsFromName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->RunActive() && dialogs.messages().size() == 1; }, 10000));
    EXPECT_EQ(ReadMP3Info(home.file(u"music/A Band - A Song.mp3"_s), false).V2.Artist, u"A Band"_s);
    EXPECT_EQ(reportPaths(reportPath), QStringList({u"/elsewhere/Other.mp3"_s, home.file(u"music/Nothing to cut.mp3"_s)}));
    const QImage after = listText(*w);
    EXPECT_TRUE(inkBands(after).isEmpty()) << inkBands(after).size() << " rows still painted";
    EXPECT_LE(inkOffText(*w->Panel(u"PlayingStatus"_s), u"3/3"_s), kSlack) << "the status does not say the run ended";

    // The problem clicked again shows only the file left to repair.
    clickNode(*w, u"ID3v0"_s);
    const QImage left = listText(*w);
    EXPECT_EQ(inkBands(left).size(), 1);
    EXPECT_EQ(w->LV->rows().rowText(0), home.file(u"music/Nothing to cut.mp3"_s));
}

TEST_F(ReportOnScreen, AReportOpenedFromTheKeyboardShowsItsProblemsFiles)
{
    const QString reportPath = report(scanReport(reportRecord("/m/one.mp3", kNoV2) + reportRecord("/m/two.mp3", kNoV2)
                                                 + reportRecord("/m/three.mp3", kNoV1)));
    frmMain *w = start();
    ASSERT_NE(w, nullptr);
    // Where the tree shows whether a problem's node opens: left of its text.
    const auto opener = [&](const QString &key) {
        const QRect text = w->TV->visualRect(w->TV->nodes().indexOf(key));
        const QRect decoration(text.left() - w->TV->indentation(), text.top(), w->TV->indentation(), text.height());
        return screenPixels(QRect(w->TV->viewport()->mapToGlobal(decoration.topLeft()), decoration.size()));
    };
    EXPECT_EQ(inkPixels(opener(u"ID3v2"_s)), 0);

    // File > Open by its keys; the chooser answers with the report.
    dialogs.choose({reportPath});
    input.key(u"alt+f"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->mnuFile->isVisible(); }, 3000));
    input.key(u"o"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ReportFile == reportPath; }, 3000));
    // The problems with files now show that they open.
    EXPECT_GT(inkPixels(opener(u"ID3v2"_s)), 0) << "the tree does not show the report";
    EXPECT_TRUE(inkBands(listText(*w)).isEmpty());

    clickNode(*w, u"ID3v2"_s);
    EXPECT_EQ(inkBands(listText(*w)).size(), 2);
    clickNode(*w, u"ID3v1"_s);
    EXPECT_EQ(inkBands(listText(*w)).size(), 1);
    EXPECT_EQ(w->LV->rows().rowText(0), u"/m/three.mp3"_s);
    EXPECT_LE(inkOffText(*w->pane->lblWebFolder, u"ID3v1 not found"_s), kSlack) << "the pane does not name the problem";
}

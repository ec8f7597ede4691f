// The report window at work: its layout and the settings each layout keeps,
// and "Create tags from filename" run over the selected files, the report
// rewritten as the run goes and read again, the window closed mid-run.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "catalogue/integrity_report.h"
#include "catalogue/ui/web_pane.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "reportscope_fixture.h"
#include "shell/app_settings.h"
#include "shell/ui/window_placement.h"
#include "tags/mp3info.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;

namespace {

const QByteArray kAudio = audioBytes(30000, 5);

class WindowAtWork : public ReportscopeTest {
protected:
    void SetUp() override
    {
        ReportscopeTest::SetUp();
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kBackUpFiles, u"0"_s);
        viewer.ReadSettings();
        viewer.Clock = &clock; // time passes only when a test says so
        window = std::make_unique<frmMain>(viewer);
        window->LoadTreeView();
        ApplyPlacement(*window, {300, 300, 12000, 7350});
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        ReportscopeTest::TearDown();
    }
    // A report of `names` (in the music folder) without tags, opened, its files listed and selected.
    QString openReportOf(const QStringList &names)
    {
        QByteArray records;
        for (const QString &n : names)
            records += reportRecord(home.file(u"music/"_s + n).toUtf8(), kNoTags);
        QString path = report(scanReport(records));
        const QString opened = path;
        window->OpenFile(path);
        window->TV->selectNode(u"ID3v0"_s);
        window->ItemClick(frmMain::Clicked::Tree);
        window->submnuSelectAll_Click();
        return opened;
    }

    Viewer viewer{ADO};
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(WindowAtWork, EachLayoutKeepsThePlacementAsTheLastSafeOne)
{
    ASSERT_TRUE(window->ReDrawForm());
    const WindowPlacement now = CurrentPlacement(*window);
    EXPECT_EQ(ReadPlacement(kProgram, prefs::kLastSafeConfiguration), now);
    EXPECT_EQ(GetWhole(kProgram, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth, 0), 3000);
    EXPECT_EQ(GetWhole(kProgram, prefs::kPreferences, prefs::kInitialTVWidth, 0), 3000);
    EXPECT_EQ(window->TV->width(), platform::pixelsFromTwips(3000));
    EXPECT_TRUE(window->pane->isVisible());
    const int treeHeight = window->TV->height();

    // WebStyle off: the pane goes, the list starts under the frame's edge, the choice is kept.
    window->submnuWebStyle->trigger();
    EXPECT_FALSE(window->WebStyle());
    EXPECT_FALSE(window->pane->isVisible());
    EXPECT_EQ(window->LV->x(), platform::pixelsFromTwips(-45));
    EXPECT_EQ(platform::settings::get(kProgram, prefs::kPreferences, prefs::kWebStyle), u"0"_s);
    window->submnuWebStyle->trigger();
    EXPECT_EQ(platform::settings::get(kProgram, prefs::kPreferences, prefs::kWebStyle), u"1"_s);

    // A tree width that leaves no room takes the last safe one, once; when
    // that does not fit either, nothing is laid out and nothing loops.
    viewer.InitialTVWidth = 900000;
    ASSERT_TRUE(window->ReDrawForm());
    EXPECT_EQ(viewer.InitialTVWidth, 3000);
    SaveWhole(kProgram, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth, 800000);
    viewer.InitialTVWidth = 900000;
    EXPECT_FALSE(window->ReDrawForm());
    EXPECT_EQ(viewer.InitialTVWidth, 900000);
    viewer.InitialTVWidth = 3000;
    window->ReDrawForm();

    // The editor of the same outer size has no menu bar: its tree is taller.
    frmMain editor(viewer, true);
    editor.resize(window->size());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.ReDrawForm();
    EXPECT_GT(editor.TV->height(), treeHeight);
    EXPECT_EQ(editor.TV->height() - treeHeight, window->menuBar()->height());
    // The editor keeps no placement of its own as the program's.
    EXPECT_EQ(ReadPlacement(kProgram, prefs::kLastSafeConfiguration), CurrentPlacement(*window));
}

TEST_F(WindowAtWork, CreateTagsFromFilenameRepairsTheSelectedFilesAndRewritesTheReportOnce)
{
    const QByteArray both = ID3v2TagBuilder(3).text("TIT2", u"T"_s).bytes() + kAudio + id3v1Block({.title = "T"});
    music(u"A Band - A Song.mp3"_s, kAudio);
    music(u"B Band - B Song.mp3"_s, kAudio);
    music(u"Nothing to cut.mp3"_s, kAudio);
    music(u"Both - Tags.mp3"_s, both);
    const QString report = openReportOf({u"A Band - A Song.mp3"_s, u"Gone - Away.mp3"_s, u"Nothing to cut.mp3"_s,
                                         u"B Band - B Song.mp3"_s, u"Both - Tags.mp3"_s});
    ASSERT_EQ(window->LV->selectedRows().size(), 5);
    const QByteArray before = bytesOf(report);
    window->Mask = u"Artist - Title"_s;

    // While the run goes: the commands that would disturb it are off, the
    // status says how far it is, and the report is not yet rewritten.
    QStringList seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window->RunActive())
            return;
        const QString state = window->Panel(u"PlayingStatus"_s)->text() + u' '
                              + (window->submnuOpen->isEnabled() || window->submnuSetTasksMask->isEnabled()
                                         || window->submnuCreateTagsFromName->isEnabled()
                                     ? u"on"_s
                                     : u"off"_s)
                              + (bytesOf(report) == before ? u" unchanged"_s : u" rewritten"_s);
        if (seen.isEmpty() || seen.last() != state)
            seen << state;
    });
    watch.start();
    window->submnuCreateTagsFromName_Click();
    watch.stop();
    EXPECT_TRUE(seen.contains(u"0/5 off unchanged"_s)) << qPrintable(seen.join(u'|'));
    EXPECT_TRUE(seen.contains(u"4/5 off unchanged"_s)) << qPrintable(seen.join(u'|'));
    EXPECT_FALSE(window->RunActive());
    EXPECT_TRUE(window->submnuOpen->isEnabled() && window->submnuCreateTagsFromName->isEnabled());
    EXPECT_EQ(window->Panel(u"PlayingStatus"_s)->text(), u"5/5"_s);

    // Written files leave the report; the others stay, and one message names them.
    EXPECT_EQ(reportPaths(report), QStringList({home.file(u"music/Gone - Away.mp3"_s),
                                                home.file(u"music/Nothing to cut.mp3"_s),
                                                home.file(u"music/Both - Tags.mp3"_s)}));
    EXPECT_EQ(ReadMP3Info(home.file(u"music/B Band - B Song.mp3"_s), false).V2.Artist, u"B Band"_s);
    EXPECT_EQ(bytesOf(home.file(u"music/Both - Tags.mp3"_s)), both);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString message = dialogs.messages()[0];
    for (const char *name : {"Gone - Away.mp3", "Nothing to cut.mp3", "Both - Tags.mp3"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(message.contains(u"A Song"_s));
    // The tree was read again from the rewritten report; the pane names none
    // of the files that were selected.
    EXPECT_EQ(window->TV->nodes().node(u"ID3v0"_s)->children.size(), 3u);
    EXPECT_EQ(window->LV->rows().count(), 0);
    EXPECT_EQ(window->pane->WebItemType->text(), QString());
    EXPECT_EQ(window->pane->lblInfo->text(), QString());
}

TEST_F(WindowAtWork, TheReportLosesTheFilesDoneWhileTheRunGoesOn)
{
    // Files are written in groups: a group, and three files more.
    const int count = int(kRewriteGroup) + 3;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << u"Band %1 - Song %1.mp3"_s.arg(i);
        music(names.last(), kAudio);
    }
    const QString report = openReportOf(names);
    EXPECT_TRUE(window->pane->WebItemType->text().startsWith(u"%1 no id3 tagss selected."_s.arg(count)));
    window->Mask = u"Artist - Title"_s;
    // A second passes before each file is read: the report keeps none done
    // more than a second before, the files of the first group leaving it
    // while the next one is read.
    QStringList seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString status = window->Panel(u"PlayingStatus"_s)->text();
        if (!window->RunActive() || (!seen.isEmpty() && seen.last().startsWith(status + u' ')))
            return;
        seen << status + u' ' + QString::number(reportPaths(report).size());
        clock.now += 1000;
    });
    watch.start();
    window->submnuCreateTagsFromName_Click();
    watch.stop();
    const QString all = QString::number(count);
    EXPECT_EQ(seen.first(), u"0/"_s + all + u' ' + all);
    const qsizetype next = seen.indexOf(QString::number(kRewriteGroup) + u'/' + all + u' ' + all);
    ASSERT_GE(next, 0) << qPrintable(seen.join(u'|'));
    ASSERT_LT(next + 1, seen.size());
    EXPECT_EQ(seen[next + 1], QString::number(kRewriteGroup + 1) + u'/' + all + u" 3"_s)
        << qPrintable(seen.join(u'|'));
    EXPECT_EQ(reportPaths(report), QStringList());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << qPrintable(dialogs.messages().join(u'|'));
}

TEST_F(WindowAtWork, AMaskThatCannotCutNamesChangesNoFile)
{
    music(u"A Band - A Song.mp3"_s, kAudio);
    const QString report = openReportOf({u"A Band - A Song.mp3"_s});
    const QByteArray before = bytesOf(report);
    for (const char *mask : {"", "Artist - title", "Artist  - Title"}) {
        SCOPED_TRACE(mask);
        window->Mask = QString::fromUtf8(mask);
        const qsizetype told = dialogs.messages().size();
        window->submnuCreateTagsFromName_Click();
        ASSERT_EQ(dialogs.messages().size(), told + 1);
        EXPECT_EQ(bytesOf(home.file(u"music/A Band - A Song.mp3"_s)), kAudio);
        EXPECT_EQ(bytesOf(report), before);
    }
    EXPECT_TRUE(dialogs.messages()[0].startsWith(u"The mask is not set"_s));
    EXPECT_TRUE(dialogs.messages()[1].contains(u"\"title\""_s));
}

TEST_F(WindowAtWork, ClosingTheWindowEndsTheRunAfterTheCurrentFileAndSavesTheReport)
{
    music(u"A Band - A Song.mp3"_s, kAudio);
    music(u"B Band - B Song.mp3"_s, kAudio);
    const QString report = openReportOf({u"A Band - A Song.mp3"_s, u"B Band - B Song.mp3"_s});
    window->Mask = u"Artist - Title"_s;
    bool ended = false;
    QObject::connect(window.get(), &frmMain::unloaded, [&] { ended = true; });
    bool asked = false;
    QTimer::singleShot(0, window.get(), [&] {
        asked = true;
        window->close(); // refused while the run lasts
        EXPECT_TRUE(window->isVisible());
    });
    window->submnuCreateTagsFromName_Click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(window->isVisible());
    // The first file was written and left the report; the second was not touched.
    EXPECT_EQ(reportPaths(report), QStringList{home.file(u"music/B Band - B Song.mp3"_s)});
    EXPECT_EQ(bytesOf(home.file(u"music/B Band - B Song.mp3"_s)), kAudio);
    EXPECT_NE(bytesOf(home.file(u"music/A Band - A Song.mp3"_s)), kAudio);
}

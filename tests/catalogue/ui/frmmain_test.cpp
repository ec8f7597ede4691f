/*
 * Drives the real catalogue window through WindowFixture and checks what a user would see and what
 * is written to the settings. Sizes are shown in pixels but kept in twips, 15 to the pixel, so
 * most checks convert between the two. A layout that succeeds records its placement as the last
 * safe one, and a later layout without room falls back on that record. The remaining tests cover
 * the commands' enabled state, the shortcut, the transport buttons and the progress bar.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "catalogue/ui/frame_layout.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/frmmain_commands.h"
#include "db/adoclass.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/icon_popup_menu.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "window_fixture.h"

using platform::pixelsFromTwips;
using testing_support::TempHome;

namespace {

// Reads a value back from the stored settings and not from the window's memory, so a check through
// it proves that the value was saved.
QString setting(const QString &section, const QString &key)
{
    return platform::settings::get(QStringLiteral("Tunedeck"), section, key);
}

using MainWindow = WindowFixture;

} // namespace

// The sizes go up and then down, so a layout that could only grow would fail at the last one.
TEST_F(MainWindow, FrameFollowsTheWindowAtEverySizeAndRemembersItAsSafe)
{
    for (const QSize size : {QSize(800, 490), QSize(1200, 760), QSize(640, 400)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        showAt(size.width(), size.height());
        QWidget *area = window->centralWidget();
        const int treeWidth = pixelsFromTwips(settings.InitialTVWidth);
        EXPECT_EQ(window->TV->geometry().left(), 0);
        // Conversion from twips to pixels can round, so the tree's width and the separator's place
        // may be off by one.
        EXPECT_NEAR(window->TV->width(), treeWidth, 1);
        EXPECT_NEAR(window->Separator->x(), treeWidth, 1);
        // The frame ends 30 twips, or 2 pixels, before the area's edge. QRect::right() is one less
        // than left plus width, hence 3.
        EXPECT_EQ(window->pctBorders->geometry().right(), area->width() - 3);
        EXPECT_EQ(window->pctBorders->y(), window->TV->y());
        EXPECT_EQ(window->pctBorders->height(), window->TV->height());
        EXPECT_LT(window->TV->geometry().bottom(), area->height());
        EXPECT_GT(window->TV->y(), window->TBAddress->geometry().bottom());
        EXPECT_TRUE(window->pctWeb->isVisible());
        EXPECT_EQ(window->LV->x(), window->pctWeb->width() - pixelsFromTwips(40));
        // Each status panel has its width; "Blank" takes the rest.
        EXPECT_EQ(window->Panel(QStringLiteral("Playing"))->width(), pixelsFromTwips(5000));
        EXPECT_EQ(window->Panel(QStringLiteral("About"))->text(), QStringLiteral("By Corvane"));
        // The layout's placement is the last safe one.
        const WindowPlacement safe = ReadPlacement(prefs::kLastSafeConfiguration);
        // A window 800 pixels wide is stored as 12000 twips.
        EXPECT_EQ(safe.Width, size.width() * 15);
        EXPECT_EQ(safe.Height, size.height() * 15);
        EXPECT_EQ(setting(prefs::kLastSafeConfiguration, prefs::kInitialTVWidth), QString::number(settings.InitialTVWidth));
    }
}

// The pane is on at the start, so the first trigger switches it off. The stored value is read
// after each trigger, with the window still open, which proves that saving does not wait for the
// close.
TEST_F(MainWindow, WebStyleTogglesThePaneSavesAtOnceAndRelaysTheList)
{
    showAt(800, 490);
    QAction *web = command("submnuWebStyle");
    ASSERT_TRUE(web->isEnabled());
    struct Step { bool on; const char *stored; };
    for (const Step s : {Step{false, "0"}, Step{true, "1"}, Step{false, "0"}}) {
        web->trigger();
        EXPECT_EQ(window->WebStyle(), s.on);
        EXPECT_EQ(setting(prefs::kPreferences, prefs::kWebStyle), QString::fromLatin1(s.stored));
        EXPECT_EQ(window->pctWeb->isVisible(), s.on);
        // Without the pane the list begins 45 twips, or 3 pixels, left of its frame, so that its
        // own edge is hidden.
        EXPECT_EQ(window->LV->x(), s.on ? window->pctWeb->width() - pixelsFromTwips(40) : pixelsFromTwips(-45));
    }
}

TEST_F(MainWindow, SeparatorDragSetsTheTreeWidthWithinTheWindow)
{
    showAt(800, 490);
    QWidget *sep = window->Separator;
    const int left = sep->x();
    QTest::mousePress(sep, Qt::LeftButton, {}, QPoint(1, 5));
    // Mouse positions are relative to the separator. Its old place plus 61 is the new tree width
    // in pixels; the one pixel at which it was pressed is not taken off.
    QTest::mouseMove(sep, QPoint(61, 5));
    EXPECT_EQ(settings.InitialTVWidth, (left + 61) * 15);
    EXPECT_EQ(window->TV->width(), pixelsFromTwips(settings.InitialTVWidth));
    // The separator has moved by now, so this position counts from its new place. It lies far
    // beyond the window's left edge, and the width stops at 0.
    QTest::mouseMove(window->Separator, QPoint(-5000, 5));
    EXPECT_EQ(settings.InitialTVWidth, 0);
    QTest::mouseRelease(window->Separator, Qt::LeftButton, {}, QPoint(0, 5));
    // Taken after the release, so that the next move, made with no button held, can be compared
    // with it.
    const int afterRelease = settings.InitialTVWidth;
    QTest::mouseMove(window->Separator, QPoint(100, 5)); // no drag without a button held
    EXPECT_EQ(settings.InitialTVWidth, afterRelease);
    EXPECT_EQ(setting(prefs::kPreferences, prefs::kInitialTVWidth), QStringLiteral("0"));
}

TEST_F(MainWindow, TreeWidthWithoutRoomFallsBackToTheLastSafeOneOnce)
{
    showAt(800, 490);
    // Written after showAt, because the layout made there records its own width as the safe one
    // and would overwrite this.
    SaveWhole(prefs::kProgram, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth, 2400);
    // The window is 12000 twips wide. A tree of 11900 leaves at most 70 for the separator, the
    // pane and the list, so this layout must fail and take the safe width.
    settings.InitialTVWidth = 11900;
    EXPECT_TRUE(window->ReDrawForm());
    EXPECT_EQ(settings.InitialTVWidth, 2400);
    EXPECT_EQ(window->TV->width(), pixelsFromTwips(2400));

    // The safe width fits no better: the layout gives up and remembers nothing.
    SaveWhole(prefs::kProgram, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth, 11900);
    // A width of 1 serves as a marker. A layout that succeeded would put 12000 here, so finding 1
    // afterwards proves that nothing was recorded.
    SaveWhole(prefs::kProgram, prefs::kLastSafeConfiguration, prefs::kWidth, 1);
    settings.InitialTVWidth = 11950;
    EXPECT_FALSE(window->ReDrawForm());
    EXPECT_EQ(setting(prefs::kLastSafeConfiguration, prefs::kWidth), QStringLiteral("1"));
}

TEST_F(MainWindow, ClosingSavesThePlacementAndEndsTheProgram)
{
    showAt(700, 450);
    window->move(40, 60);
    // Set without a new layout, so the stored 2250 can only come from the close.
    settings.InitialTVWidth = 2250;
    // The spy has to exist before the close, or the signal would go by uncounted.
    QSignalSpy unloaded(window.get(), &frmMain::unloaded);
    window->close();
    EXPECT_EQ(unloaded.size(), 1);
    const WindowPlacement saved = ReadPlacement(prefs::kPreferences);
    EXPECT_EQ(saved.Width, 700 * 15);
    EXPECT_EQ(saved.Height, 450 * 15);
    // Compared with where the window really is and not with 40, since a window manager may place
    // it elsewhere than asked.
    EXPECT_EQ(saved.Left, window->pos().x() * 15);
    EXPECT_EQ(setting(prefs::kPreferences, prefs::kInitialTVWidth), QStringLiteral("2250"));
}

TEST_F(MainWindow, EveryCommandIsThereButOnlyTheBuiltOnesWork)
{
    // The others wait for the About box of the program, or for a selected
    // row or a listing.
    const QStringList working = {QStringLiteral("submnuAddFile"),     QStringLiteral("submnuAddFolder"),
                                 QStringLiteral("submnuAddPlayList"), QStringLiteral("submnuRemovePlayList"),
                                 QStringLiteral("submnuRegenerateDatabase"),
                                 QStringLiteral("submnuWebStyle"),    QStringLiteral("submnuExit"),
                                 QStringLiteral("submnuRefreshTree"), QStringLiteral("submnuPreferences"),
                                 QStringLiteral("submnuNewerVersion"), QStringLiteral("submnuShowHelp"),
                                 QStringLiteral("submnuTechSupport"), QStringLiteral("submnuForums"),
                                 QStringLiteral("submnuTutorials"),   QStringLiteral("submnuTips"),
                                 QStringLiteral("submnuSelectAll"),   QStringLiteral("submnuInvertSelection"),
                                 QStringLiteral("submnuSearch"),      QStringLiteral("submnuShowLyricsCurrentSong"),
                                 QStringLiteral("submnuSongControls"), QStringLiteral("submnuTagEditor")};
    // Each key must have an action, whether or not it works yet. Those missing from the list above
    // must be disabled, so giving a command its handler, or enabling it at the start, means adding
    // it there too.
    const char *expected[] = {"submnuAddFile", "submnuAddFolder", "submnuTagEditor", "submnuFileInfo",
                              "submnuDuplicateEntry", "submnuRename", "submnuExport", "submnuAddPlayList",
                              "submnuRemovePlayList", "submnuExit", "submnuShowLyricsCurrentSong",
                              "submnuSongControls", "submnuGenerateLists", "submnuRegenerateDatabase",
                              "submnuRefreshTree", "submnuSearch", "submnuSelectAll", "submnuInvertSelection",
                              "submnuWebStyle", "submnuPreferences", "submnuNewerVersion", "submnuShowHelp",
                              "submnuTechSupport", "submnuForums", "submnuTutorials", "submnuTips",
                              "submnuEnglish", "submnuAbout", "Prev", "Play", "Pause", "Stop", "Next"};
    for (const char *key : expected) {
        SCOPED_TRACE(key);
        QAction *a = command(key);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isEnabled(), working.contains(QString::fromLatin1(key)));
    }
    // The toolbar's buttons are the menu items' own actions.
    EXPECT_TRUE(window->TB->actions().contains(command("submnuSearch")));
    // This one is disabled at the start, so the toolbar holds commands whatever their state.
    // Sharing the action means that the button and the menu item are enabled together.
    EXPECT_TRUE(window->TB->actions().contains(command("submnuDuplicateEntry")));
    // Enabling a command that has no handler lights nothing up.
    window->Commands().setWanted(QStringLiteral("submnuAbout"), true);
    EXPECT_FALSE(command("submnuAbout")->isEnabled());
}

TEST_F(MainWindow, AltThreeRunsFileInfoOnlyWhenItIsEnabled)
{
    showAt(800, 490);
    window->activateWindow();
    // Qt delivers a window's shortcut only while that window is active, so without this wait the
    // key could be lost and the first count of 0 would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    int ran = 0;
    window->Commands().setHandler(QStringLiteral("submnuFileInfo"), [&] { ++ran; });
    EXPECT_EQ(command("submnuFileInfo")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_3));
    QTest::keyClick(window.get(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(ran, 0); // no file selected: the command is off
    // The handler alone was not enough. Once the command is also wanted, the same key runs it.
    window->Commands().setWanted(QStringLiteral("submnuFileInfo"), true);
    QTest::keyClick(window.get(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(ran, 1);
    // A neighbouring key with Alt must leave the count alone.
    QTest::keyClick(window.get(), Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(ran, 1);
}

TEST_F(MainWindow, TransportButtonsFollowThePlayerState)
{
    // The registry keeps a command without a handler disabled whatever the player's state, so each
    // button gets an empty one. After that only the status decides.
    for (const char *key : {"Prev", "Play", "Pause", "Stop", "Next"})
        window->Commands().setHandler(QString::fromLatin1(key), [] {});
    QSignalSpy told(window.get(), &frmMain::transportStateChanged);
    struct Case { int status; const char *enabled; };
    // Each status is paired with the full set of buttons it enables, and those not named must be
    // off. Play and Pause are never on together.
    const Case cases[] = {{0, ""}, {1, "Play"}, {2, "Prev Pause Stop Next"}, {4, "Prev Play Stop Next"}};
    for (const Case &c : cases) {
        window->SetTransportButtons(c.status);
        const QStringList on = QString::fromLatin1(c.enabled).split(u' ', Qt::SkipEmptyParts);
        for (const char *key : {"Prev", "Play", "Pause", "Stop", "Next"})
            EXPECT_EQ(command(key)->isEnabled(), on.contains(QString::fromLatin1(key))) << c.status << key;
        // takeLast removes the record it reads, so every status has to send a signal of its own,
        // the 0 at the start included.
        EXPECT_EQ(told.takeLast()[0].toInt(), c.status);
    }
}

TEST_F(MainWindow, ProgressBarIsPlacedOverItsPanelOnce)
{
    showAt(800, 490);
    window->PlaceProgressBar(2, 40);
    QLabel *panel = window->Panel(QStringLiteral("PlayingStatus"));
    EXPECT_EQ(window->PBar->parentWidget(), window->SB);
    EXPECT_TRUE(window->PBar->isVisible());
    // The bar is a child of the status bar and sits 3 pixels inside the panel on each side, which
    // leaves the panel's border in view.
    EXPECT_EQ(window->PBar->geometry(), panel->geometry().adjusted(3, 3, -3, -3));
    const QRect first = window->PBar->geometry();
    // The second call passes other numbers, and the bar must stay exactly where the first one put
    // it.
    window->PlaceProgressBar(3, 100);
    EXPECT_EQ(window->PBar->geometry(), first);
}

// The catalogue window against the real Audacious (headless, on the test's
// private bus, playing through SDL's dummy driver): a listed song
// double-clicked plays, a second one added goes on the playlist without
// stopping it, the status bar names the song while its position moves, and
// the song controls' thumb dragged on screen moves the song to where it is
// let go.
#include <QRandomGenerator>
#include <QTest>

#include "catalogue/ui/list_rows.h"
#include "player_fixture.h"
#include "shell/ui/frmControls.h"
#include "shell/winamp.h"
#include "support/screen.h"
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include "support/real_audacious.h"

using testing_support::waitFor;

namespace {

using WithAudacious = player_fixture::PlayerFixture;

// Seconds of the position in "mm:ss / mm:ss".
int shownSeconds(const QString &status)
{
    // The fields are cut by place, so the text has to start with two-digit minutes: "01:05 /
    // 03:00" gives 1 * 60 + 5 = 65. Text that is not digits counts as 0, since toInt() returns 0
    // when it fails.
    return status.left(2).toInt() * 60 + status.mid(3, 2).toInt();
}

} // namespace

TEST_F(WithAudacious, PlaysFromTheListAddsWithoutStoppingAndShowsTheSongMoving)
{
    testing_support::AudaciousInUse audacious(home);
    ASSERT_TRUE(audacious.failure().isEmpty()) << audacious.failure().toStdString();

    // Going by the 7000 that makes about three minutes in the last test, 400 makes a little over
    // ten seconds. That is the " / 00:10" awaited below, and it bounds how long the checks on the
    // playing song may take.
    const auto mp3 = [&](const char *name, const char *artist, const char *title) {
        return home.write(QStringLiteral("music/") + QLatin1String(name),
                          testing_support::ID3v2TagBuilder(3)
                                  .text("TPE1", QLatin1String(artist))
                                  .text("TIT2", QLatin1String(title))
                                  .bytes()
                              + testing_support::silentMp3(400));
    };
    const QString alpha = mp3("alpha song.mp3", "Ann", "Alpha");
    // The space and the '#' have a special meaning in a URI. The path has to come back from the
    // player unchanged, or the look-up by path and the comparison with the current file would
    // fail.
    const QString beta = mp3("beta #2.mp3", "Bob", "Beta");
    platform::KeyedListView &lv = listed({alpha, beta});
    ASSERT_EQ(lv.rows().count(), 2);
    // These are the window's own player and list, the ones the double-click goes through. The
    // local name hides the fixture's `player`, a separate object that works with the list double.
    CataloguePlayer &player = window->Player();
    KeyedListRows &list = window->ListRows();

    doubleClick(lv, alpha);
    ASSERT_TRUE(waitFor([] { return WinampPlayState() == 1; }, 10000));
    EXPECT_EQ(WinampCurrentFile(), alpha);

    // The panels are read after polling has begun, and qWaitFor() keeps the event loop running
    // meanwhile so that timers can fire.
    player.StartPolling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("Playing") == QStringLiteral("Playing:  Ann - Alpha"); }, 5000))
        << panel("Playing").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("PlayingStatus").endsWith(QStringLiteral(" / 00:10")); }, 5000))
        << panel("PlayingStatus").toStdString();
    // Read once the length is shown, so the text is known to have the form shownSeconds() cuts up.
    // With a first reading of 3 the next check waits for 5, well before the song ends.
    const int first = shownSeconds(panel("PlayingStatus"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownSeconds(panel("PlayingStatus")) >= first + 2; }, 5000))
        << "the position moves: " << panel("PlayingStatus").toStdString();
    EXPECT_TRUE(window->Commands().wanted(QStringLiteral("Pause")));

    // Milliseconds into the song. A restart caused by the add would put the position back near
    // zero, below this value.
    const double before = WinampPosition();
    player.AddToPlayList(beta, list);
    EXPECT_EQ(WinampListLength(), 2);
    // Entries are counted from 0: the song playing is 0, the added one 1.
    EXPECT_EQ(WinampIndexOf(beta), 1);
    EXPECT_EQ(WinampPlayState(), 1) << "the song playing goes on";
    EXPECT_EQ(WinampCurrentFile(), alpha);
    EXPECT_GE(WinampPosition(), before) << "not started again";
    EXPECT_EQ(panel("Playing"), QStringLiteral("Playing:  Ann - Alpha"));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Added again while a song plays: the song plays on. Once stopped, the
    // entry becomes the current one, still without playing.
    player.AddToPlayList(beta, list);
    EXPECT_EQ(WinampListLength(), 2);
    EXPECT_EQ(WinampCurrentFile(), alpha);
    EXPECT_EQ(WinampPlayState(), 1);
    WinampStop();
    // The stop has to be seen before the next add, because adding a listed song selects its entry
    // only while nothing plays.
    ASSERT_TRUE(waitFor([] { return WinampPlayState() == 0; }, 5000));
    player.AddToPlayList(beta, list);
    EXPECT_EQ(WinampCurrentFile(), beta);
    // A playback begun by mistake may take a moment to show. Without this pause the check could
    // pass before the player had reported it.
    QTest::qWait(300);
    EXPECT_EQ(WinampPlayState(), 0);

    // Polling is still on, so the panel has to notice by itself that the player has gone.
    ASSERT_TRUE(audacious.audacious().quit(audacious.client()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel("Playing") == QStringLiteral("Not Playing..."); }, 5000));
}

// Audacious lists any file it is given, also one it cannot decode; such a
// file is told as refused, as a missing one is, and leaves no entry behind.
TEST_F(WithAudacious, AFileThePlayerCannotDecodeIsToldAndLeavesNoEntry)
{
    testing_support::AudaciousInUse audacious(home);
    ASSERT_TRUE(audacious.failure().isEmpty()) << audacious.failure().toStdString();
    QByteArray noise(20000, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator bytes(32);
    for (char &b : noise)
        b = char(bytes.bounded(256));
    // Three ways to be undecodable: no bytes at all, plain text, and random bytes that have a real
    // file's size but no deliberate structure.
    const QStringList refused{home.write(QStringLiteral("music/empty.mp3"), QByteArray()),
                              home.write(QStringLiteral("music/notes.mp3"), "These are notes, not music.\n"),
                              home.write(QStringLiteral("music/noise.mp3"), noise)};
    const QString good = home.write(QStringLiteral("music/good.mp3"), testing_support::silentMp3(200));
    platform::KeyedListView &lv = listed(refused + QStringList{good});
    ASSERT_EQ(lv.rows().count(), 4);

    // The dialogs double keeps its whole history, so the expected list grows with it: one message
    // after the first file, three after the last.
    QStringList told;
    for (const QString &file : refused) {
        SCOPED_TRACE(file.toStdString());
        // The answer is queued before the click because the message comes up during it. The result
        // is compared straight after the click, with no wait.
        dialogs.answer(platform::vbOK);
        doubleClick(lv, file);
        told << QStringLiteral("The player could not open the file '%1'.").arg(file);
        EXPECT_EQ(dialogs.messages(), told);
        EXPECT_EQ(WinampListLength(), 0) << "an entry of a file that plays nothing is left in the player's list";
    }
    // Added to the playlist: told the same way.
    dialogs.answer(platform::vbOK);
    window->Player().AddToPlayList(refused[0], window->ListRows());
    // Three messages from the loop and one from this add.
    EXPECT_EQ(dialogs.messages().size(), 4);
    EXPECT_EQ(WinampListLength(), 0);

    // A file it can play still plays.
    doubleClick(lv, good);
    ASSERT_TRUE(waitFor([] { return WinampPlayState() == 1; }, 10000));
    EXPECT_EQ(WinampListLength(), 1);
    EXPECT_EQ(WinampCurrentFile(), good);
    // Four answers were queued, one for each refusal. One left over would mean that a message had
    // not been asked.
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

TEST_F(WithAudacious, ASongControlsThumbDraggedOnScreenPlaysOnFromWhereItIsLetGo)
{
    testing_support::AudaciousInUse audacious(home);
    ASSERT_TRUE(audacious.failure().isEmpty()) << audacious.failure().toStdString();
    testing_support::ScreenInput input;
    ASSERT_TRUE(input.connected());
    const QString song = home.write(QStringLiteral("music/long.mp3"), testing_support::silentMp3(7000)); // 3 minutes
    platform::KeyedListView &lv = listed({song});
    ASSERT_TRUE(testing_support::showOnScreen(window.get()));
    doubleClick(lv, song);
    // A track length is awaited too, as the scroll bar's range depends on a known length.
    ASSERT_TRUE(waitFor([] { return WinampPlayState() == 1 && WinampTrackLength() > 0; }, 10000));
    window->Player().StartPolling();
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSongControls")));
    frmControls *controls = player->Controls();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(testing_support::showOnScreen(controls));
    QScrollBar *bar = controls->HScroll();
    // A QScrollBar starts with a maximum of 99, so a value over 100 shows that the song's length
    // in seconds has been set. Before that the thumb's place would mean nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 100; }, 3000));

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // QScrollBar keeps its own initStyleOption() protected, so the option is filled by hand.
        // It is rebuilt each round because both the last drag and the playing song have moved the
        // thumb.
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Horizontal;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
        const QPoint from = bar->mapToGlobal(thumb.center());
        // Right and left by turns, with a new distance each time: 30, -39, 48, -57 pixels. Both
        // directions are covered and the thumb stays near the beginning of the bar.
        const int dx = (i % 2 ? -1 : 1) * (30 + 9 * i);
        input.drag(from, from + QPoint(dx, 0), 5);
        // The bar counts whole seconds. This is read right after the release, before playback can
        // move it far.
        const int letGo = bar->value();
        QTest::qWait(1200);
        EXPECT_GE(bar->value(), letGo) << "the bar never goes back to the start";
        const double at = WinampPosition() / 1000.0;
        // For a release at 40 the position must lie between 39.5 and 43.0. The lower margin allows
        // for whole seconds, the upper one for the 1.2 seconds waited and a slow seek.
        EXPECT_GE(at, letGo - 0.5) << "released at " << letGo;
        EXPECT_LE(at, letGo + 3.0) << "released at " << letGo;
        EXPECT_EQ(WinampPlayState(), 1);
    }
}

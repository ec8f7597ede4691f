// The player poll as a table of player states over ticks: what the status
// bar shows, which transport buttons work, when the lyrics window opens and
// closes; and the song controls and current-lyrics commands.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QApplication>

#include "platform/player/dbus_player.h"
#include "player_fixture.h"
#include "shell/ui/frmControls.h"
#include "support/fake_services.h"
#include "support/private_bus.h"
#include "support/screen.h"
#include "tags/ui/frmLyrics.h"
#include "tags/ui/lyrics_box.h"

using platform::player::PlayState;

namespace {

using Poll = player_fixture::PlayerFixture;

// Steps the player poll by hand: most tests set fields of the fake player, call tmr_Playing_Timer
// once for each tick and read the status panels, the transport signal and the loaded lyrics
// window. The poll remembers the last song between ticks and the lyrics window stays loaded, so
// the order of ticks inside a test is part of what it checks. One test leaves the ticking to the
// timer itself, others use the menu commands instead, and the last puts a player on a private bus
// in the fake's place.
enum class Lyrics { None, Opened, Same };

// One row sets the fake player and holds what one tick must leave behind. Rows are not
// independent: each starts from the song, texts and lyrics window that the rows before it left, so
// a row put in between can change what later ones must expect.
struct Tick {
    const char *what;
    bool running;
    PlayState state;
    int current;         // the playing entry
    const char *playing; // the "Playing" panel after the tick
    // The row that opens the lyrics still expects 00:00 / 00:00, and the time comes with the next
    // tick. A song without lyrics shows its time on its first tick.
    const char *time;    // the "PlayingStatus" panel after the tick
    // In the rows 0 goes with no player, 1 with stopped, 2 with playing and 4 with paused.
    int buttons;         // the transport state the window was given
    Lyrics lyrics;       // the lyrics window after the tick
    // Read for the Opened rows alone, so the other rows leave it out.
    const char *lyricsText = "";
};

} // namespace

// Walks one window through all the rows without a reset. Three paused ticks in a row show that "
// (paused)" is added once and not again on each tick, and the resumed row shows that it goes away.
TEST_F(Poll, FollowsThePlayerFromTickToTick)
{
    // The lyrics box must show this without the time stamps and with plain line feeds: "la
    // la\nlo".
    const QString alpha = song(QStringLiteral("alpha.mp3"), QStringLiteral("Ann"), QStringLiteral("Alpha"),
                               QStringLiteral("[00:01]la la\r\n[00:03]lo"));
    const QString beta = song(QStringLiteral("beta.mp3"), QStringLiteral("Bob"), QStringLiteral("Beta"));
    // The title holds "Not Playing" and "paused", words the poll writes itself. A poll that told
    // its state from the panel's text would take this song for a stopped or a paused one.
    const QString odd = song(QStringLiteral("odd.mp3"), QStringLiteral("Pat"), QStringLiteral("Not Playing. paused"));
    // With artist and title both empty the text is "Playing:", two blanks, nothing, " - " and
    // nothing, which gives the three blanks before the dash in its row.
    const QString bare = song(QStringLiteral("bare.mp3"), {}, {});
    // The order matters: a row's current is an index into this list, 0 for alpha up to 3 for bare.
    fake.setPaths({alpha, beta, odd, bare});
    // The position is in milliseconds and the length in seconds: 65400 is 65.4 s, shown as 01:05,
    // and 220 is 3 * 60 + 40, shown as 03:40.
    fake.position = 65400;
    fake.length = 220;
    // No row expects -1, so the first tick has to send the signal to pass. Later the variable
    // keeps the last value sent, and a tick that repeats the state passes whether or not it sends
    // again.
    int buttons = -1;
    QObject::connect(window.get(), &frmMain::transportStateChanged, [&](int status) { buttons = status; });

    const Tick ticks[] = {
        {"no player", false, PlayState::Stopped, -1, "Not Playing...", "00:00 / 00:00", 0, Lyrics::None},
        {"stopped", true, PlayState::Stopped, 0, "Not Playing...", "00:00 / 00:00", 1, Lyrics::None},
        {"a new song with lyrics", true, PlayState::Playing, 0, "Playing:  Ann - Alpha", "00:00 / 00:00", 2,
         Lyrics::Opened, "la la\nlo"},
        {"the same song", true, PlayState::Playing, 0, "Playing:  Ann - Alpha", "01:05 / 03:40", 2, Lyrics::Same},
        {"paused", true, PlayState::Paused, 0, "Playing:  Ann - Alpha (paused)", "01:05 / 03:40", 4, Lyrics::Same},
        {"paused still", true, PlayState::Paused, 0, "Playing:  Ann - Alpha (paused)", "01:05 / 03:40", 4,
         Lyrics::Same},
        {"paused for a third tick", true, PlayState::Paused, 0, "Playing:  Ann - Alpha (paused)", "01:05 / 03:40", 4,
         Lyrics::Same},
        {"resumed", true, PlayState::Playing, 0, "Playing:  Ann - Alpha", "01:05 / 03:40", 2, Lyrics::Same},
        {"a new song without lyrics", true, PlayState::Playing, 1, "Playing:  Bob - Beta", "01:05 / 03:40", 2,
         Lyrics::None},
        {"stopped again", true, PlayState::Stopped, 1, "Not Playing...", "00:00 / 00:00", 1, Lyrics::None},
        {"the same song started again", true, PlayState::Playing, 1, "Playing:  Bob - Beta", "01:05 / 03:40", 2,
         Lyrics::None},
        {"a title holding the poll's words", true, PlayState::Playing, 2, "Playing:  Pat - Not Playing. paused",
         "01:05 / 03:40", 2, Lyrics::None},
        {"that title again", true, PlayState::Playing, 2, "Playing:  Pat - Not Playing. paused", "01:05 / 03:40", 2,
         Lyrics::None},
        {"that title paused", true, PlayState::Paused, 2, "Playing:  Pat - Not Playing. paused (paused)",
         "01:05 / 03:40", 4, Lyrics::None},
        {"that title resumed", true, PlayState::Playing, 2, "Playing:  Pat - Not Playing. paused", "01:05 / 03:40", 2,
         Lyrics::None},
        {"a song without tags", true, PlayState::Playing, 3, "Playing:   - ", "01:05 / 03:40", 2, Lyrics::None},
        {"the player quits", false, PlayState::Stopped, 3, "Not Playing...", "00:00 / 00:00", 0, Lyrics::None},
    };
    // A QPointer turns null when its window is destroyed, so the comparisons below never use a
    // dead window. It starts null, which the first Opened row counts as a different window.
    QPointer<frmLyrics> opened;
    for (const Tick &t : ticks) {
        SCOPED_TRACE(t.what);
        fake.running = t.running;
        fake.playState = t.state;
        fake.current = t.current;
        // Written again before each tick, so that the check after it shows the poll left this
        // panel alone.
        window->Panel(QStringLiteral("Blank"))->setText(QStringLiteral("37 items."));
        // Called directly, so a row is exactly one tick and no time has to pass.
        player->tmr_Playing_Timer();
        EXPECT_EQ(panel("Playing"), QString::fromUtf8(t.playing));
        EXPECT_EQ(panel("PlayingStatus"), QString::fromLatin1(t.time));
        EXPECT_EQ(buttons, t.buttons);
        EXPECT_EQ(panel("Blank"), QStringLiteral("37 items.")) << "the list's count stays";
        EXPECT_EQ(panel("About"), QStringLiteral("Corvane"));
        switch (t.lyrics) {
        case Lyrics::None:
            EXPECT_FALSE(LyricsWindowLoaded());
            break;
        case Lyrics::Opened:
            // An assertion and not an expectation, because the lines below dereference the window.
            ASSERT_TRUE(LyricsWindowLoaded());
            EXPECT_NE(LoadedLyricsWindow(), opened.data());
            opened = LoadedLyricsWindow();
            EXPECT_TRUE(opened->isVisible());
            EXPECT_EQ(opened->parentWidget(), window.get());
            EXPECT_EQ(opened->Lyrics()->Text(), QString::fromLatin1(t.lyricsText));
            break;
        case Lyrics::Same:
            // Compares the pointers: a window closed and opened again with the same text would
            // fail here.
            EXPECT_EQ(LoadedLyricsWindow(), opened.data()) << "not opened again";
            break;
        }
    }
    // The last row has no player running, yet the song of the row before is still remembered. A
    // stop therefore has to be known by something other than an empty file name.
    EXPECT_EQ(player->LastPlayingFile(), bare) << "kept when the player went";
    EXPECT_EQ(fake.playlistReads, 0) << "no tick asks for the whole playlist";
    EXPECT_FALSE(QFile::exists(playlistFile())) << "no tick has the playlist written";
}

// Goes from one song with lyrics straight to another, without a stop between them, which the big
// table does not do.
TEST_F(Poll, ANewSongOpensItsLyricsAndReplacesTheOpenOnes)
{
    const QString one = song(QStringLiteral("one.mp3"), QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("first"));
    const QString two = song(QStringLiteral("two.mp3"), QStringLiteral("B"), QStringLiteral("Two"), QStringLiteral("second"));
    fake.setPaths({one, two});
    fake.playState = PlayState::Playing;
    fake.current = 0;
    player->tmr_Playing_Timer();
    QPointer<frmLyrics> first = LoadedLyricsWindow();
    ASSERT_TRUE(first);
    fake.current = 1;
    player->tmr_Playing_Timer();
    ASSERT_TRUE(LyricsWindowLoaded());
    EXPECT_NE(LoadedLyricsWindow(), first.data());
    // Both ways of going pass: the window is destroyed already, which clears the pointer, or it is
    // hidden and its object still waits to be deleted.
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the first song's window is unloaded";
    EXPECT_EQ(LoadedLyricsWindow()->Lyrics()->Text(), QStringLiteral("second"));
}

// With the setting off the poll does no more than write the "About" panel: it shows no text or
// time, sends no transport state and does not even remember the song.
TEST_F(Poll, WithShowLyricsOffOnlyTheAboutPanelChanges)
{
    const QString one = song(QStringLiteral("one.mp3"), QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("words"));
    fake.setPaths({one});
    fake.playState = PlayState::Playing;
    fake.current = 0;
    settings.ShowLyricsAutomatically = false;
    int transports = 0;
    QObject::connect(window.get(), &frmMain::transportStateChanged, [&] { ++transports; });
    // A text the poll would never write, so a panel left alone can be told from one written again.
    window->Panel(QStringLiteral("Playing"))->setText(QStringLiteral("as it was"));
    window->Panel(QStringLiteral("Blank"))->setText(QStringLiteral("1 item."));
    // Three ticks, so that neither the first sight of the song nor a repeat of it writes anything.
    for (int i = 0; i < 3; ++i)
        player->tmr_Playing_Timer();
    EXPECT_EQ(panel("Playing"), QStringLiteral("as it was"));
    EXPECT_EQ(panel("PlayingStatus"), QString());
    EXPECT_EQ(transports, 0);
    EXPECT_FALSE(LyricsWindowLoaded());
    EXPECT_EQ(panel("Blank"), QStringLiteral("1 item."));
    EXPECT_EQ(panel("About"), QStringLiteral("Corvane"));
    EXPECT_EQ(player->LastPlayingFile(), QString());
}

TEST_F(Poll, AModalDialogKeepsTheLyricsClosedButNotTheStatus)
{
    const QString one = song(QStringLiteral("one.mp3"), QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("words"));
    fake.setPaths({one});
    fake.playState = PlayState::Playing;
    fake.current = 0;
    QDialog modal(window.get());
    modal.setModal(true);
    // show() returns at once, where exec() would hold the test inside the dialog.
    modal.show();
    // Without an active modal widget the tick below would open the lyrics as usual and the test
    // would prove nothing.
    ASSERT_TRUE(QApplication::activeModalWidget());
    player->tmr_Playing_Timer();
    EXPECT_FALSE(LyricsWindowLoaded()) << "no window, not even a hidden one";
    EXPECT_EQ(panel("Playing"), QStringLiteral("Playing:  A - One"));
    // The song counts as seen although its lyrics stayed closed.
    EXPECT_EQ(player->LastPlayingFile(), one);
}

TEST_F(Poll, RunsEveryQuarterSecondOnceStarted)
{
    // The poll waits for StartPolling, while the playlist's timer already runs when the player
    // object is made.
    EXPECT_FALSE(player->tmr_Playing.isActive());
    EXPECT_EQ(player->tmr_Playing.interval(), 250);
    EXPECT_TRUE(player->tmrRefreshList.isActive()) << "the playlist refresh runs from the start";
    EXPECT_EQ(player->tmrRefreshList.interval(), 30000);
    player->StartPolling();
    fake.running = false;
    // The wait runs the event loop, which the timer needs in order to fire. Two seconds leave room
    // for eight intervals of 250 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("Playing") == QStringLiteral("Not Playing..."); }, 2000));
}

TEST_F(Poll, SongControlsOpenOnceAndFollowTheTransportState)
{
    const QString one = song(QStringLiteral("one.mp3"), QStringLiteral("A"), QStringLiteral("One"));
    fake.setPaths({one});
    fake.current = 0;
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSongControls")));
    // Held in a QPointer so that the window's deletion can be seen further down.
    QPointer<frmControls> controls = player->Controls();
    ASSERT_TRUE(controls);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(controls->parentWidget(), window.get());
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSongControls")));
    EXPECT_EQ(player->Controls(), controls.data()) << "one window";

    // Play is off only while playing and pause is on only then. When stopped, play alone is left.
    const struct {
        PlayState state;
        std::array<bool, 5> enabled; // previous, play, pause, stop, next
    } states[] = {{PlayState::Playing, {true, false, true, true, true}},
                  {PlayState::Paused, {true, true, false, true, true}},
                  {PlayState::Stopped, {false, true, false, false, false}}};
    for (const auto &s : states) {
        fake.playState = s.state;
        player->tmr_Playing_Timer();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(controls->cmdSong(i)->isEnabled(), s.enabled[i]) << int(s.state) << " button " << i;
    }
    controls->close();
    // Closing leaves the deletion posted as an event, and this test runs no event loop to deliver
    // it. Sending it here makes the pointer below null, and the next tick then finds the controls
    // really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controls.isNull());
    player->tmr_Playing_Timer(); // nobody left to tell
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSongControls")));
    EXPECT_TRUE(player->Controls());
}

// The rows build on each other: the paused row opens the window, the next finds it open, the song
// without lyrics closes it and the last row opens a new one.
TEST_F(Poll, ShowLyricsOfTheCurrentSong)
{
    const QString withWords = song(QStringLiteral("w.mp3"), QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("[00:02]sing"));
    const QString without = song(QStringLiteral("n.mp3"), QStringLiteral("B"), QStringLiteral("N"));
    fake.setPaths({withWords, without});
    const struct {
        const char *what;
        bool running;
        PlayState state;
        int current;
        // An empty text has the terminating zero as its first character, which the test on
        // *c.message below reads as no message.
        const char *message; // empty: none
        bool loaded;
    } cases[] = {
        {"no player", false, PlayState::Stopped, 0, "Winamp is not running", false},
        {"stopped", true, PlayState::Stopped, 0, "No song is playing", false},
        {"paused with lyrics", true, PlayState::Paused, 0, "", true},
        {"playing with lyrics, window open", true, PlayState::Playing, 0, "", true},
        {"playing without lyrics", true, PlayState::Playing, 1, "The lyrics for that song weren't found", false},
        {"playing with lyrics", true, PlayState::Playing, 0, "", true},
    };
    dialogs.allowUnscriptedMessages();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fake.running = c.running;
        fake.playState = c.state;
        fake.current = c.current;
        // The messages of all the rows pile up in one list, so each row looks only at those after
        // this count.
        const qsizetype before = dialogs.messages().size();
        frmLyrics *open = LoadedLyricsWindow();
        // Marks the open window. Had the command read the tag again, the box would say "sing" and
        // not "edited".
        if (open)
            open->Lyrics()->SetText(QStringLiteral("edited"));
        ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuShowLyricsCurrentSong")));
        const QStringList shown = dialogs.messages().mid(before);
        EXPECT_EQ(shown, *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        EXPECT_EQ(LyricsWindowLoaded(), c.loaded);
        if (c.loaded) {
            // From here on open only tells whether there was a window before the command, and it
            // is not dereferenced again.
            EXPECT_EQ(LoadedLyricsWindow()->Lyrics()->Text(), open ? QStringLiteral("edited") : QStringLiteral("sing"))
                << "an open window keeps its text";
        }
    }
}

TEST_F(Poll, TheLyricsWindowBelongsToTheCatalogueWindowAndComesForwardWhenAskedFor)
{
    using namespace testing_support;
    const QString one = song(QStringLiteral("one.mp3"), QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("la la"));
    fake.setPaths({one});
    fake.playState = PlayState::Playing;
    fake.current = 0;
    window->resize(700, 500);
    // Which window is above which is asked of the window server, so both windows have to be really
    // on the screen, not just created.
    ASSERT_TRUE(showOnScreen(window.get()));
    player->tmr_Playing_Timer();
    QPointer<frmLyrics> lyrics = LoadedLyricsWindow();
    ASSERT_TRUE(lyrics);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lyrics.data()));
    settleScreen();
    EXPECT_TRUE(ownedOnServer(lyrics, window.get())) << "a desktop keeps it above the catalogue window";
    EXPECT_TRUE(stackedAbove(lyrics, window.get()));

    // The user brought the catalogue window to the front; the command brings the open lyrics back over it.
    raiseOnServer(window.get());
    // Makes sure the catalogue window did come to the front. Otherwise the check after the command
    // could pass without the command doing anything.
    ASSERT_TRUE(stackedAbove(window.get(), lyrics));
    lyrics->Lyrics()->SetText(QStringLiteral("edited"));
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuShowLyricsCurrentSong")));
    settleScreen();
    EXPECT_EQ(LoadedLyricsWindow(), lyrics.data()) << "the open window, not a new one";
    EXPECT_TRUE(stackedAbove(lyrics, window.get()));
    EXPECT_EQ(lyrics->Lyrics()->Text(), QStringLiteral("edited"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Poll, PlayingTimeComesFromThePlayer)
{
    fake.position = 65400;
    fake.length = 220;
    ASSERT_TRUE(fake.find());
    float secs = -1;
    // The text drops the fraction of a second, 65.4 becoming 01:05, while the number handed back
    // keeps it.
    EXPECT_EQ(player->GetPlayingTimeStatus(&secs), QStringLiteral("01:05 / 03:40"));
    EXPECT_FLOAT_EQ(secs, 65.4f);
    // Once the player has gone the position and length still set in the fake must no longer show.
    fake.quit();
    EXPECT_EQ(player->GetPlayingTimeStatus(), QStringLiteral("00:00 / 00:00"));
}

TEST_F(Poll, ASongIsReadWhenItStartsNotOnEveryTick)
{
    // The title holds the words the poll writes; only the poll's own state
    // says when the song's tags are read again: after a stop, not while it plays.
    const QString odd = song(QStringLiteral("odd.mp3"), QStringLiteral("Pat"), QStringLiteral("Not Playing. paused"));
    fake.setPaths({odd});
    fake.current = 0;
    fake.playState = PlayState::Playing;
    player->tmr_Playing_Timer();
    // Writes the same file name again with another title while the song plays. The three ticks
    // that follow must keep the old title, since nothing has started.
    song(QStringLiteral("odd.mp3"), QStringLiteral("Pat"), QStringLiteral("Retitled"));
    for (int i = 0; i < 3; ++i) {
        player->tmr_Playing_Timer();
        EXPECT_EQ(panel("Playing"), QStringLiteral("Playing:  Pat - Not Playing. paused"));
    }
    // One tick in the stopped state is enough: the same path then counts as a new start and its
    // tags are read again, giving "Retitled".
    fake.playState = PlayState::Stopped;
    player->tmr_Playing_Timer();
    fake.playState = PlayState::Playing;
    player->tmr_Playing_Timer();
    EXPECT_EQ(panel("Playing"), QStringLiteral("Playing:  Pat - Retitled"));
}

TEST_F(Poll, WhatAnotherPartWroteIsReplacedByThePollsText)
{
    // A scan shows the file it adds in the "Playing" panel and empties it
    // when it ends; the poll's own text comes back.
    const QString one = song(QStringLiteral("one.mp3"), QStringLiteral("A"), QStringLiteral("One"));
    fake.setPaths({one});
    fake.current = 0;
    // In both states the player stays as it is from tick to tick. A poll that wrote only on a
    // change would leave the panel empty after a scan.
    const struct {
        bool running;
        PlayState state;
    } players[] = {{false, PlayState::Stopped}, {true, PlayState::Paused}};
    for (const auto &p : players) {
        fake.running = p.running;
        // A tick in the playing state comes first, so that the paused row pauses a song already
        // known. In the first row no player runs and the state makes no difference.
        fake.playState = PlayState::Playing;
        player->tmr_Playing_Timer();
        fake.playState = p.state;
        player->tmr_Playing_Timer();
        const QString shown = panel("Playing");
        window->Panel(QStringLiteral("Playing"))->setText(QStringLiteral("Adding: two.mp3"));
        window->Panel(QStringLiteral("Playing"))->clear();
        player->tmr_Playing_Timer();
        EXPECT_EQ(panel("Playing"), shown);
        // Checks the remembered text itself, because two equal but wrong texts would pass the
        // comparison above.
        EXPECT_EQ(shown, p.running ? QStringLiteral("Playing:  A - One (paused)") : QStringLiteral("Not Playing..."));
    }
}

// A song put into Audacious from outside, its address with blanks and a "#"
// left unescaped: the poll still names it and opens its lyrics.
TEST_F(Poll, ASongWhoseAddressWasLeftUnescapedIsNamedAndItsLyricsOpen)
{
    // In an address a "#" starts the fragment, so a strict reading of this one would end the path
    // at "a b " and find no such file.
    const QString file = song(QStringLiteral("a b #1.mp3"), QStringLiteral("Ann"), QStringLiteral("Alpha"),
                              QStringLiteral("la la"));
    testing_support::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    platform::player::DBusPlayer remote(client);
    // While this object lives the poll asks the player on the bus and not the fixture's fake. It
    // is declared after remote and so is destroyed before it.
    platform::player::PlayerScope onBus(remote);
    testing_support::ServiceHost host(bus, QStringLiteral("audacious"));
    auto *audacious = new testing_support::FakeAudacious;
    // The object is published before the name is owned, so whoever sees the name on the bus can
    // already call the object.
    ASSERT_TRUE(host.publish(audacious, QStringLiteral("/org/atheme/audacious")));
    ASSERT_TRUE(host.own(QStringLiteral("org.atheme.audacious")));
    audacious->with([&](testing_support::AudaciousState &s) {
        s.status = QStringLiteral("playing");
        // The path is joined on as it stands, with nothing percent-encoded: this is the address
        // under test.
        s.uris = {QStringLiteral("file://") + file};
        // Differs from the song's tags, so "Ann - Alpha" in the panel can only have come from the
        // file.
        s.titles = {QStringLiteral("a b #1")};
        s.seconds = {2};
        s.position = 0;
    });

    player->tmr_Playing_Timer();
    EXPECT_EQ(panel("Playing"), QStringLiteral("Playing:  Ann - Alpha"));
    EXPECT_EQ(player->LastPlayingFile(), file);
    ASSERT_TRUE(LyricsWindowLoaded());
    EXPECT_EQ(LoadedLyricsWindow()->Lyrics()->Text(), QStringLiteral("la la"));
}

// Playing and adding songs: the playlist entry found or appended, a file the
// player refuses, a player that is started, never answers or is not there,
// and the 30-second playlist refresh.
#include <QFile>
#include <QTimer>

#include "player_fixture.h"

using platform::player::PlayState;
using testing_support::FakePlayer;

namespace {

using Playing = player_fixture::PlayerFixture;

QStringList paths(const FakePlayer &p)
{
    QStringList out;
    for (const auto &e : p.list)
        out << e.path;
    return out;
}

// A file that cannot be opened reads as empty, so a check for a path in it fails in the ordinary
// way.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST_F(Playing, PlayMP3PlaysTheEntryOrAppendsItAndNothingElseWhenRefused)
{
    const QString other = song(QStringLiteral("other.mp3"), QStringLiteral("O"), QStringLiteral("Other"));
    const QString wanted = song(QStringLiteral("wanted one.mp3"), QStringLiteral("W"), QStringLiteral("Wanted"));
    const QString last = song(QStringLiteral("last.mp3"), QStringLiteral("L"), QStringLiteral("Last"));
    // The wanted song is at 1 when it is listed already, and goes to 2 when appended after two
    // others. In the refused case no command is expected at all: "stop" may be sent only after the
    // player has accepted the song, or the one playing would be cut off.
    const struct {
        const char *what;
        QStringList before;
        PlayState state;
        bool refused;
        QStringList after;
        int current;
        QStringList commands;
        const char *message; // empty: none
    } cases[] = {
        {"an entry present, the player playing", {other, wanted, last}, PlayState::Playing, false,
         {other, wanted, last}, 1, {QStringLiteral("stop"), QStringLiteral("play")}, ""},
        {"an entry present, the player stopped", {other, wanted}, PlayState::Stopped, false, {other, wanted}, 1,
         {QStringLiteral("play")}, ""},
        {"appended and played from the last entry", {other, last}, PlayState::Playing, false, {other, last, wanted}, 2,
         {QStringLiteral("stop"), QStringLiteral("play")}, ""},
        {"refused: the song playing plays on", {other, last}, PlayState::Playing, true, {other, last}, 0, {},
         "The player could not open the file '%1'."},
    };
    dialogs.allowUnscriptedMessages();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fake.setPaths(c.before);
        // Each case starts on the first entry, so a move to the wanted song shows as a change from
        // 0.
        fake.current = 0;
        fake.playState = c.state;
        fake.commands.clear();
        // Set for every case, so that a refusal does not carry over to the next one.
        fake.refuses = c.refused ? QStringList{wanted} : QStringList{};
        // Messages and pane shows add up over the cases, so each case compares with the count it
        // started from.
        const qsizetype messages = dialogs.messages().size();
        const int shows = list.paneShows;
        player->PlayMP3(wanted, list);
        EXPECT_EQ(paths(fake), c.after);
        EXPECT_EQ(fake.current, c.current);
        EXPECT_EQ(fake.commands, c.commands);
        EXPECT_EQ(dialogs.messages().mid(messages),
                  *c.message ? QStringList{QString::fromLatin1(c.message).arg(wanted)} : QStringList{});
        // This holds for the refused case too: the row is shown whether or not its song could be
        // played.
        EXPECT_EQ(list.paneShows, shows + 1) << "the pane shows the row";
    }
    EXPECT_TRUE(started().isEmpty()) << "a running player is not started again";
}

TEST_F(Playing, AddToPlayListAppendsOrSelectsWithoutPlaying)
{
    const QString other = song(QStringLiteral("other.mp3"), QStringLiteral("O"), QStringLiteral("Other"));
    const QString wanted = song(QStringLiteral("wanted.mp3"), QStringLiteral("W"), QStringLiteral("Wanted"));
    dialogs.allowUnscriptedMessages();
    fake.setPaths({other});
    fake.current = 0;
    fake.playState = PlayState::Playing;

    player->AddToPlayList(wanted, list);
    EXPECT_EQ(paths(fake), QStringList({other, wanted}));
    EXPECT_EQ(fake.current, 0) << "the song playing goes on";
    EXPECT_EQ(fake.commands, QStringList());
    // Checked before the refresh timer's handler has been called, so it is the add itself that has
    // the file written. The new song has to be its last line.
    EXPECT_TRUE(readAll(playlistFile()).endsWith(wanted + QStringLiteral("\r\n"))) << "the list is written at once";

    player->AddToPlayList(wanted, list);
    EXPECT_EQ(paths(fake), QStringList({other, wanted})) << "no second entry";
    EXPECT_EQ(fake.current, 0) << "a playing player would switch to the entry";
    // The same call on the same list, with just the play state changed: now the current entry
    // moves from 0 to 1, and still no command is sent.
    fake.playState = PlayState::Stopped;
    player->AddToPlayList(wanted, list);
    EXPECT_EQ(fake.current, 1) << "the entry becomes the current one";
    EXPECT_EQ(fake.commands, QStringList());

    const QString refused = song(QStringLiteral("refused.mp3"), {}, {});
    fake.refuses = {refused};
    player->AddToPlayList(refused, list);
    EXPECT_EQ(paths(fake), QStringList({other, wanted}));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("The player could not open the file '%1'.").arg(refused)});
    // One for each of the four adds: the append, the two that found the entry, and the refused
    // one.
    EXPECT_EQ(list.paneShows, 4);
}

TEST_F(Playing, AStoppedPlayerIsStartedAndWaitedFor)
{
    const QString wanted = song(QStringLiteral("wanted.mp3"), QStringLiteral("W"), QStringLiteral("Wanted"));
    fake.running = false;
    // The player comes up a moment after it is started.
    shell.setOnCall([&](const testing_support::ShellCall &) { QTimer::singleShot(0, [&] { fake.running = true; }); });
    // Time is read from the fake clock given to the player, so the length of the wait can be
    // checked exactly.
    const qint64 start = clock.now;
    player->PlayMP3(wanted, list);
    ASSERT_EQ(started(), QStringList{playerFolder + QStringLiteral("audacious")});
    // The registered command ends in "%1", but the song is not passed that way. The program is
    // started alone, and the song is added once the player answers.
    EXPECT_EQ(shell.calls()[0].arguments, QStringList()) << "an argument list, no shell text";
    EXPECT_EQ(paths(fake), QStringList{wanted});
    EXPECT_EQ(fake.commands, QStringList{QStringLiteral("play")});
    EXPECT_GT(clock.now, start) << "waited for";
    // Staying under the limit shows that the wait ends when the player answers and does not run
    // its full length.
    EXPECT_LT(clock.now - start, platform::player::kStartWaitMs);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Playing, APlayerThatNeverAnswersGivesOneMessageAndASecondRequestIsIgnored)
{
    const QString wanted = song(QStringLiteral("wanted.mp3"), QStringLiteral("W"), QStringLiteral("Wanted"));
    fake.running = false;
    dialogs.allowUnscriptedMessages();
    // While the first request waits, the window keeps running its events:
    // the user asks again, for playing and for adding.
    int asked = 0;
    // Each start posts one pair of further requests, which arrive while PlayMP3() is still waiting
    // below. If they were not ignored they would start the player again or wait in their turn, and
    // the counts of starts and messages would grow.
    shell.setOnCall([&](const testing_support::ShellCall &) {
        QTimer::singleShot(0, [&] {
            ++asked;
            player->PlayMP3(wanted, list);
            player->AddToPlayList(wanted, list);
        });
    });
    const qint64 start = clock.now;
    player->PlayMP3(wanted, list);
    EXPECT_EQ(asked, 1) << "events ran during the wait";
    EXPECT_EQ(started().size(), 1);
    EXPECT_GE(clock.now - start, platform::player::kStartWaitMs);
    // The wait may run over by one look at the most, because the player is looked for at
    // intervals.
    EXPECT_LE(clock.now - start, platform::player::kStartWaitMs + CataloguePlayer::kStartLookMs);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("The player was started but did not answer within 10 seconds.")});
    // The busy state must be undone on the failing path too, or the window would go on showing it
    // after the message.
    EXPECT_EQ(dialogs.busyDepth(), 0);
    EXPECT_TRUE(fake.list.isEmpty());
    // Giving up on the player ends the request before the pane is shown, unlike a song the player
    // refuses.
    EXPECT_EQ(list.paneShows, 0);

    // Once the wait is over, a new request is heard again.
    player->AddToPlayList(wanted, list);
    // This start runs the same hook, so two more requests come in during its wait and are ignored
    // as before. The total is 2, one for each wait.
    EXPECT_EQ(started().size(), 2);
}

TEST_F(Playing, NoPlayerToStartGivesOneMessage)
{
    // A registered command too short to name a program: no player.
    ASSERT_TRUE(platform::registry::setValue(platform::registry::Hive::ClassesRoot,
                                             QString::fromUtf16(platform::player::kPlayCommandKey), {},
                                             QStringLiteral("\"x\" %1")));
    // With a running player the registered command would not be needed, and the test would show
    // nothing.
    fake.running = false;
    dialogs.allowUnscriptedMessages();
    player->PlayMP3(song(QStringLiteral("a.mp3"), {}, {}), list);
    // The failure has to be found before anything is started, so no ten-second wait and no second
    // message follow.
    EXPECT_TRUE(started().isEmpty());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("No player could be started to play MP3 files. Install Audacious and try again.")});
}

TEST_F(Playing, TheRefreshHasThePlaylistWrittenWithoutDeletingItFirst)
{
    const QString one = song(QStringLiteral("one.mp3"), {}, {});
    fake.setPaths({one});
    // The timer's handler is called directly, which spares the test the 30 seconds.
    player->tmrRefreshList_Timer();
    // This also makes sure that a file exists before the player quits, which the last check relies
    // on.
    EXPECT_TRUE(readAll(playlistFile()).contains(one));
    // A player that has gone cannot write it: the last list stays.
    fake.quit();
    player->tmrRefreshList_Timer();
    EXPECT_TRUE(readAll(playlistFile()).contains(one));
}

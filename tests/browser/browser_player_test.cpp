// Playing a song: the player's own entry or a new one, the player started and looked for without waiting.
#include <gtest/gtest.h>

#include "browser/browser_player.h"
#include "platform/player/player.h"
#include "skin_fixture.h"
#include "support/fake_player.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "shell/winamp.h"

using browser::BrowserPlayer;
using testing_support::FakePlayer;
using PlayState = platform::player::PlayState;

namespace {

// A player that will not take new files.
class RefusingPlayer final : public platform::player::Player {
public:
    explicit RefusingPlayer(FakePlayer &inner) : inner_(inner) {}
    bool find() override { return inner_.find(); }
    std::optional<PlayState> state() override { return inner_.state(); }
    std::optional<qint64> positionMs() override { return inner_.positionMs(); }
    std::optional<int> trackSeconds() override { return inner_.trackSeconds(); }
    bool seekMs(qint64 ms) override { return inner_.seekMs(ms); }
    bool play() override { return inner_.play(); }
    bool pause() override { return inner_.pause(); }
    bool stop() override { return inner_.stop(); }
    bool next() override { return inner_.next(); }
    bool previous() override { return inner_.previous(); }
    bool toggleShuffle() override { return inner_.toggleShuffle(); }
    std::optional<int> listLength() override { return inner_.listLength(); }
    std::optional<int> listPosition() override { return inner_.listPosition(); }
    bool setListPosition(int index) override { return inner_.setListPosition(index); }
    // Refuses without passing the call on, so the wrapped player's list and commands stay
    // untouched. Every other call is forwarded, so the state read through this class is the
    // wrapped player's own.
    bool enqueue(const QString &) override { return false; }
    std::optional<QList<platform::player::PlaylistEntry>> playlist() override { return inner_.playlist(); }

private:
    // Held by reference and not owned: the wrapped player must outlive this object.
    FakePlayer &inner_;
};

class PlayingSongs : public browser_test::SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        resetPlaylist();
    }
    // Brings back the three songs, entry 0 as the current one and an empty command record. Play
    // state is left alone, so a test sets that itself.
    void resetPlaylist()
    {
        fake.setPaths({QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3"), QStringLiteral("/music/c.mp3")});
        fake.current = 0;
        fake.commands.clear();
    }
    FakePlayer fake;
    testing_support::ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
};

TEST_F(PlayingSongs, FromItsEntryOrAppendedStoppingOnlyAPlayingSong)
{
    // Entries count from 0. "b.mp3" is already entry 1, so the list keeps its 3 entries; "d.mp3"
    // is not in it, so it is appended as entry 3 and the length becomes 4. A "stop" comes before
    // "play" only where the state before was Playing.
    struct Case {
        const char *file;
        PlayState before;
        QStringList commands;
        int current;
        int length;
    } cases[] = {
        {"/music/b.mp3", PlayState::Playing, {QStringLiteral("stop"), QStringLiteral("play")}, 1, 3},
        {"/music/d.mp3", PlayState::Playing, {QStringLiteral("stop"), QStringLiteral("play")}, 3, 4},
        {"/music/c.mp3", PlayState::Paused, {QStringLiteral("play")}, 2, 3},
        {"/music/d.mp3", PlayState::Stopped, {QStringLiteral("play")}, 3, 4},
        // An entry is matched whole: a path inside a longer one is another file.
        {"/music/b", PlayState::Stopped, {QStringLiteral("play")}, 3, 4},
    };
    platform::player::PlayerScope scope(fake);
    for (const Case &c : cases) {
        // Needed for each case: "d.mp3" appended by the second case would otherwise be found by
        // the fourth, and the commands of earlier cases would add up.
        resetPlaylist();
        fake.playState = c.before;
        BrowserPlayer player;
        player.PlayMP3(QLatin1String(c.file));
        EXPECT_EQ(fake.commands, c.commands) << c.file;
        EXPECT_EQ(fake.current, c.current) << c.file;
        EXPECT_EQ(fake.list.size(), c.length) << c.file;
        EXPECT_EQ(fake.playState, PlayState::Playing);
    }
    // The fake player was found at once each time, so nothing was started and nothing was asked.
    EXPECT_TRUE(dialogs.prompts().empty());
    EXPECT_TRUE(shell.calls().empty());
}

TEST_F(PlayingSongs, ARefusedFileLeavesTheMusicAsItWas)
{
    RefusingPlayer refusing(fake);
    platform::player::PlayerScope scope(refusing);
    fake.playState = PlayState::Playing;
    // The answer is queued before the call that shows the message.
    dialogs.answer(platform::vbOK);
    BrowserPlayer player;
    player.PlayMP3(QStringLiteral("/music/new.mp3"));
    // An empty record shows that the file is offered to the player before the playing song is
    // stopped. Stopping first would leave a "stop" here and silence after the refusal.
    EXPECT_TRUE(fake.commands.isEmpty());
    EXPECT_EQ(fake.current, 0);
    EXPECT_EQ(fake.playState, PlayState::Playing);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("The player could not open the file '/music/new.mp3'."));
}

TEST_F(PlayingSongs, AMissingPlayerIsStartedAndLookedForWithoutWaiting)
{
    platform::player::PlayerScope scope(fake);
    // With the player gone, the request below has to start one through the shell.
    fake.quit();
    BrowserPlayer player;
    player.PlayMP3(QStringLiteral("/music/b.mp3"));
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].kind, testing_support::ShellCall::StartProgram);
    EXPECT_EQ(shell.calls()[0].program, WinampExePath());
    EXPECT_TRUE(shell.calls()[0].arguments.isEmpty());
    // PlayMP3 has already returned here, with the request kept until a later look finds the
    // player.
    EXPECT_TRUE(player.lookingForPlayer());
    EXPECT_EQ(player.tmrLookForPlayer.interval(), 250);
    // A second request while the player comes up replaces the first.
    player.PlayMP3(QStringLiteral("/music/c.mp3"));
    // Still one call: the second request joins the search under way and does not start the player
    // again.
    EXPECT_EQ(shell.calls().size(), 1u);
    // The timer's handler is called directly, so no real time passes. Five looks stay well below
    // the forty after which the search is given up.
    for (int i = 0; i < 5; ++i)
        player.tmrLookForPlayer_Timer();
    EXPECT_TRUE(fake.commands.isEmpty());
    fake.running = true;
    player.tmrLookForPlayer_Timer();
    EXPECT_FALSE(player.lookingForPlayer());
    // One "play", with entry 2 current, shows that only "c.mp3" was played and the earlier request
    // for "b.mp3" was dropped.
    EXPECT_EQ(fake.commands, QStringList{QStringLiteral("play")});
    EXPECT_EQ(fake.current, 2);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(PlayingSongs, APlayerThatNeverAnswersOrCannotStartIsSaidSo)
{
    platform::player::PlayerScope scope(fake);
    fake.quit();
    BrowserPlayer player;
    player.PlayMP3(QStringLiteral("/music/b.mp3"));
    // Looked for every 250 ms for ten seconds: forty looks, then a message.
    for (int i = 0; i < 39; ++i)
        player.tmrLookForPlayer_Timer();
    // 39 looks of 250 ms make 9.75 seconds, so the search is still on and silent.
    EXPECT_TRUE(player.lookingForPlayer());
    EXPECT_TRUE(dialogs.prompts().empty());
    dialogs.answer(platform::vbOK);
    // The fortieth look completes 40 x 250 = 10,000 ms and ends the search with the message.
    player.tmrLookForPlayer_Timer();
    EXPECT_FALSE(player.lookingForPlayer());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("The player was started but did not answer within 10 seconds."));

    // From here the shell reports that the program could not be started. The request then fails at
    // once with its own message, and no search begins.
    shell.setResult(false);
    dialogs.answer(platform::vbOK);
    player.PlayMP3(QStringLiteral("/music/b.mp3"));
    EXPECT_FALSE(player.lookingForPlayer());
    // Messages add up over the test, so the new one is at index 1.
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[1],
              QStringLiteral("No player could be started to play MP3 files. Install Audacious and try again."));
}

} // namespace

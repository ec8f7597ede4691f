// The player lets go of a file while WriteTags replaces it and takes it up
// again where it was, against the fake player.
#include <QDir>

#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "rows_fixture.h"
#include "tags/rewrite_files.h"
#include "tags/tag_writer.h"

using namespace Qt::StringLiterals;
using platform::player::PlayState;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;

namespace {

class PlayerHandoverTest : public testing_support::RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        // The player's play command names its folder, where it writes its playlist.
        const QString folder = home.path() + u"/Player/"_s;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(platform::registry::setValue(platform::registry::Hive::ClassesRoot,
                                                 QString::fromUtf16(platform::player::kPlayCommandKey), {},
                                                 u'"' + folder + u"player\" \"%1\""_s));
        song = music(u"playing.mp3"_s, ID3v2TagBuilder(3).text("TIT2", u"Song"_s).bytes() + audioBytes(50000));
        other = music(u"other.mp3"_s, audioBytes(1000));
        player.running = true;
        player.setPaths({other, song});
    }

    WriteOutcome retitle()
    {
        const TagRead read = ReadMP3Info(song, false);
        ID3v1Info v1 = read.V1;
        ID3v2Info v2 = read.V2;
        v2.Title = u"Retitled %1"_s.arg(++edits);
        return WriteTags(ADO, setup, v1, v2, read.V2, read, song, true, true).Outcome;
    }
    void playing(int index, PlayState state, qint64 ms)
    {
        player.current = index;
        player.playState = state;
        player.position = ms;
        player.commands.clear();
        player.lastSeek = -1;
    }

    QString song, other;
    int edits = 0;
};

} // namespace

TEST_F(PlayerHandoverTest, APlayingFileIsStoppedReplacedAndPlayedOnFromTheNearestSecond)
{
    playing(1, PlayState::Playing, 83600);
    const qint64 before = clock.now;
    EXPECT_EQ(retitle(), WriteOutcome::Written);
    EXPECT_EQ(player.commands, QStringList({u"stop"_s, u"play"_s}));
    EXPECT_EQ(player.current, 1);
    EXPECT_EQ(player.lastSeek, 84000);
    EXPECT_EQ(player.playState, PlayState::Playing);
    // The player got about a second to let go of the file.
    EXPECT_GE(clock.now - before, kPlayerLetGoMs);
    EXPECT_LT(clock.now - before, kPlayerLetGoMs + 500);
}

TEST_F(PlayerHandoverTest, APausedFileEndsPausedAtThePlaceItHad)
{
    playing(1, PlayState::Paused, 12400);
    EXPECT_EQ(retitle(), WriteOutcome::Written);
    EXPECT_EQ(player.commands, QStringList({u"stop"_s, u"play"_s, u"pause"_s}));
    EXPECT_EQ(player.lastSeek, 12000);
    EXPECT_EQ(player.playState, PlayState::Paused);
}

TEST_F(PlayerHandoverTest, AnotherFileOrAStoppedOrAbsentPlayerIsLeftAlone)
{
    const struct {
        const char *name;
        int index;
        PlayState state;
        bool running;
    } cases[] = {
        {"another file playing", 0, PlayState::Playing, true},
        {"this file, stopped", 1, PlayState::Stopped, true},
        {"no player", 1, PlayState::Playing, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        player.running = c.running;
        playing(c.index, c.state, 5000);
        const qint64 before = clock.now;
        EXPECT_EQ(retitle(), WriteOutcome::Written);
        EXPECT_TRUE(player.commands.isEmpty());
        EXPECT_EQ(player.lastSeek, -1);
        EXPECT_EQ(clock.now, before); // no pause without a player to wait for
    }
}

TEST_F(PlayerHandoverTest, AFailedReplacementGivesTheFileBackToo)
{
    struct RefusingFiles final : tags::RewriteFiles {
        bool replace(const QString &, const QString &, QString &error) override
        {
            error = u"busy"_s;
            return false;
        }
    } refusing;
    setup.Files = &refusing;
    playing(1, PlayState::Playing, 2000);
    EXPECT_EQ(retitle(), WriteOutcome::Failed);
    EXPECT_EQ(player.commands, QStringList({u"stop"_s, u"play"_s}));
    EXPECT_EQ(player.lastSeek, 2000);
}

TEST_F(PlayerHandoverTest, ReleaseAndResumeByThemselves)
{
    // Release answers the current file and stops only the target.
    playing(0, PlayState::Paused, 1500);
    int state = -1;
    qint32 position = -1;
    EXPECT_EQ(ReleaseFromPlayer(song, state, position), other);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(position, -1);
    EXPECT_TRUE(player.commands.isEmpty());

    playing(1, PlayState::Playing, 2500);
    EXPECT_EQ(ReleaseFromPlayer(song, state, position), song);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(position, 2500);
    // The comparison is exact: another spelling is another file.
    playing(1, PlayState::Playing, 2000);
    EXPECT_EQ(ReleaseFromPlayer(song.toUpper(), state, position), song);
    EXPECT_TRUE(player.commands.isEmpty());

    // Resume on halves rounds to the even second; a file the playlist lost
    // is enqueued and played as its last entry.
    const struct {
        qint32 ms;
        qint64 seek;
    } rounding[] = {{84500, 84000}, {85500, 86000}, {999, 1000}, {0, 0}};
    for (const auto &r : rounding) {
        playing(1, PlayState::Stopped, 0);
        ResumeInPlayer(song, song, 1, r.ms);
        EXPECT_EQ(player.lastSeek, r.seek) << r.ms;
    }
    player.setPaths({other});
    playing(0, PlayState::Stopped, 0);
    ResumeInPlayer(song, song, 1, 3000);
    ASSERT_EQ(player.list.size(), 2);
    EXPECT_EQ(player.list.last().path, song);
    EXPECT_EQ(player.current, 1);
    EXPECT_EQ(player.playState, PlayState::Playing);

    // Nothing when the player was on another file or on none.
    playing(0, PlayState::Stopped, 0);
    ResumeInPlayer(other, song, 1, 3000);
    ResumeInPlayer(QString(), song, 1, 3000);
    EXPECT_TRUE(player.commands.isEmpty());
}

// Paths that differ only in case are two files, in the playlist too: the
// file written is the one played on, never its namesake.
TEST_F(PlayerHandoverTest, ANamesakeThatDiffersInCaseIsAnotherEntry)
{
    const QString lower = music(u"case/a.mp3"_s, ID3v2TagBuilder(3).text("TIT2", u"Lower"_s).bytes() + audioBytes(4000));
    const QString upper = music(u"case/A.mp3"_s, ID3v2TagBuilder(3).text("TIT2", u"Upper"_s).bytes() + audioBytes(4000));
    ASSERT_NE(bytesOf(lower), bytesOf(upper)) << "two files on this file system";
    const struct {
        const char *what;
        QStringList list;
        QString target;
        int index;       // where the target plays on
        int entries;     // the playlist's length afterwards
    } cases[] = {
        {"upper after lower", {lower, upper}, upper, 1, 2},
        {"lower after upper", {upper, lower}, lower, 1, 2},
        {"only the namesake queued", {lower}, upper, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        player.setPaths(c.list);
        playing(int(c.list.indexOf(c.target)), PlayState::Playing, 7000);
        ResumeInPlayer(c.target, c.target, 1, 7000);
        EXPECT_EQ(player.current, c.index);
        EXPECT_EQ(player.list.size(), c.entries);
        EXPECT_EQ(player.list.at(player.current).path, c.target);
        EXPECT_EQ(player.lastSeek, 7000);
    }

    // Through a whole rewrite: the upper-case file is stopped, replaced and
    // played on from its own entry.
    player.setPaths({lower, upper});
    playing(1, PlayState::Playing, 5000);
    const TagRead read = ReadMP3Info(upper, false);
    ID3v1Info v1 = read.V1;
    ID3v2Info v2 = read.V2;
    v2.Title = u"Upper retitled"_s;
    EXPECT_EQ(WriteTags(ADO, setup, v1, v2, read.V2, read, upper, true, true).Outcome, WriteOutcome::Written);
    EXPECT_EQ(player.commands, QStringList({u"stop"_s, u"play"_s}));
    EXPECT_EQ(player.current, 1);
    EXPECT_EQ(ReadMP3Info(lower, false).V2.Title, u"Lower"_s);
}

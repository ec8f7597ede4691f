// The remote control's operations over a scripted player: the answers the
// programs expect, the playlist file, and a player that is absent or quits.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "support/fake_player.h"
#include "shell/winamp.h"
#include "support/printers.h"
#include "support/temp_home.h"

using platform::player::PlayState;
using platform::registry::Hive;
using testing_support::FakePlayer;

namespace {

// The constant is UTF-16 text passed without a length, so it has to end in a null character for
// the conversion to stop.
QString playCommandKey()
{
    return QString::fromUtf16(platform::player::kPlayCommandKey);
}

// Gives a test its own home folder, a player holding three entries and a registered play command.
// No player is looked up here: a test that wants one calls FindWinamp itself, which lets it change
// the fake's state first.
class WinampTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = home.path() + QStringLiteral("/Winamp/");
        // The registered text is the quoted program path followed by a quoted %1. WinampFolder
        // takes the folder from that program path, so this value decides where WINAMP.m3u is
        // looked for. `folder` ends in a slash, so file names can be appended to it directly.
        ASSERT_TRUE(platform::registry::setValue(Hive::ClassesRoot, playCommandKey(), {},
                                                 u'"' + folder + QStringLiteral("winamp\" \"%1\"")));
        // Tests count on these being entries 0, 1 and 2. The names bring in a blank, accented
        // letters and a '#', which have to survive the way from the player into the playlist file
        // and back.
        fake.setPaths({QStringLiteral("/music/One.mp3"), QStringLiteral("/music/Two Words.mp3"),
                       QStringLiteral("/music/Música/Ça été #1.mp3")});
    }

    // A missing file and an empty one both come back as no bytes, so a test that needs to know the
    // file is absent asks QFile::exists instead. The file is opened without text mode, which
    // leaves the CR LF line ends visible.
    QByteArray playlistBytes() const
    {
        QFile f(folder + QStringLiteral("WINAMP.m3u"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testing_support::TempHome home;
    FakePlayer fake;
    // Takes a reference to `fake`, so it must be declared after it. Members are destroyed in
    // reverse order, which ends the scope while the fake still exists.
    platform::player::PlayerScope scope{fake};
    QString folder;
};

TEST_F(WinampTest, AnswersStatesTimesAndLengthsInTheProgramsUnits)
{
    ASSERT_TRUE(FindWinamp());
    // Stopped gives 0, the same answer as when there is no player, so a caller cannot tell the two
    // apart by the play state alone.
    const struct {
        PlayState state;
        int expected;
    } cases[] = {{PlayState::Playing, 1}, {PlayState::Paused, 3}, {PlayState::Stopped, 0}};
    for (const auto &c : cases) {
        fake.playState = c.state;
        EXPECT_EQ(WinampPlayState(), c.expected);
    }
    // The position is in milliseconds but the length in seconds: 83.6 seconds into a track of 220
    // seconds.
    fake.position = 83600;
    fake.length = 220;
    EXPECT_DOUBLE_EQ(WinampPosition(), 83600.0);
    EXPECT_EQ(WinampTrackLength(), 220);
    // The arguments are whole seconds and additional milliseconds, joined into one seek in
    // milliseconds: 84 and 250 give 84 * 1000 + 250 = 84250.
    EXPECT_EQ(WinampJumpTo(75, 0), 1);
    EXPECT_EQ(fake.lastSeek, 75000);
    EXPECT_EQ(WinampJumpTo(84, 250), 1);
    EXPECT_EQ(fake.lastSeek, 84250);
}

TEST_F(WinampTest, TransportAndShuffleReachThePlayer)
{
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampPrevious(), 1);
    EXPECT_EQ(WinampPlay(), 1);
    EXPECT_EQ(WinampPause(), 1);
    EXPECT_EQ(WinampStop(), 1);
    EXPECT_EQ(WinampNext(), 1);
    // The whole list is compared, so a command sent twice, out of order or by FindWinamp itself
    // would fail here too.
    EXPECT_EQ(fake.commands, QStringList({QStringLiteral("previous"), QStringLiteral("play"),
                                          QStringLiteral("pause"), QStringLiteral("stop"),
                                          QStringLiteral("next")}));
    // The result says that the player was reached, not whether shuffle is now on: the second call
    // also answers true although it switches shuffle off.
    EXPECT_TRUE(WinampShuffle());
    EXPECT_TRUE(fake.shuffle);
    EXPECT_TRUE(WinampShuffle());
    EXPECT_FALSE(fake.shuffle);
}

TEST_F(WinampTest, NoPlayerAnswersLikeAWindowThatIsNotThere)
{
    fake.running = false;
    EXPECT_FALSE(FindWinamp());
    EXPECT_EQ(WinampPlayState(), 0);
    EXPECT_EQ(WinampPosition(), 0.0);
    EXPECT_EQ(WinampTrackLength(), 0);
    EXPECT_EQ(WinampListLength(), 0);
    // Positions and indexes answer -1 here because 0 would name the first entry.
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_EQ(WinampPlay(), 0);
    EXPECT_EQ(WinampJumpTo(75, 0), 0);
    EXPECT_EQ(WinampSetListPos(0), 0);
    EXPECT_EQ(WinampEnqueue(QStringLiteral("/music/One.mp3")), 0);
    EXPECT_FALSE(WinampShuffle());
    EXPECT_EQ(WinampWritePlaylist(), -1);
    EXPECT_EQ(WinampCurrentFile(), QString());
    EXPECT_EQ(WinampIndexOf(QStringLiteral("/music/One.mp3")), -1);
    EXPECT_FALSE(WinampHasFile(QStringLiteral("/music/One.mp3")));
    // The calls above that depend on the list must give up before asking the player for it, and
    // must leave no playlist file behind.
    EXPECT_EQ(fake.playlistReads, 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("WINAMP.m3u")));
}

TEST_F(WinampTest, APlayerThatQuitsFailsUntilItIsFoundAgain)
{
    ASSERT_TRUE(FindWinamp());
    fake.current = 1;
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/music/Two Words.mp3"));
    // FindWinamp is not called again after this, so the calls below still work with the player
    // found earlier and have to notice by themselves that it has gone.
    fake.quit();
    EXPECT_EQ(WinampPlay(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_EQ(WinampCurrentFile(), QString());
    EXPECT_EQ(WinampIndexOf(QStringLiteral("/music/One.mp3")), -1);
    fake.running = true;
    EXPECT_EQ(WinampPlay(), 0) << "a restarted player is another window";
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampPlay(), 1);
}

TEST_F(WinampTest, WritesTheLivePlaylistAsExtendedM3uInUtf8)
{
    // An entry is path, title and length in seconds. The second has a line break in its title and
    // a length of -1, which is written as it stands.
    fake.list = {{QStringLiteral("/music/Música/Ça été #1.mp3"), QStringLiteral("Ça - été"), 215},
                 {QStringLiteral("/music/b.mp3"), QStringLiteral("two\nlines"), -1}};
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampWritePlaylist(), 1);
    // The break in "two\nlines" becomes a blank. Written unchanged, it would put "lines" on a line
    // of its own, where a reader would take it for a path.
    EXPECT_EQ(playlistBytes(), QStringLiteral("#EXTM3U\r\n"
                                              "#EXTINF:215,Ça - été\r\n"
                                              "/music/Música/Ça été #1.mp3\r\n"
                                              "#EXTINF:-1,two lines\r\n"
                                              "/music/b.mp3\r\n")
                                   .toUtf8());
    // An empty list is still a success, and the file is replaced: the header remains and the two
    // earlier entries are gone.
    fake.list.clear();
    EXPECT_EQ(WinampWritePlaylist(), 1);
    EXPECT_EQ(playlistBytes(), QByteArray("#EXTM3U\r\n"));
}

TEST_F(WinampTest, CurrentFileIsTheEntryAtTheListPosition)
{
    ASSERT_TRUE(FindWinamp());
    fake.current = 2;
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/music/Música/Ça été #1.mp3"));
    fake.current = 0;
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/music/One.mp3"));
    // The position stays 0 while the entries move up by one, so an answer kept from the previous
    // call would still be One.mp3.
    fake.list.removeFirst();
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/music/Two Words.mp3")) << "a changed list is read again";
    // Two entries are left, so 7 lies past the end and gives an empty name.
    fake.current = 7;
    EXPECT_EQ(WinampCurrentFile(), QString());

    const int reads = fake.playlistReads;
    fake.current = -1;
    EXPECT_EQ(WinampCurrentFile(), QString());
    EXPECT_EQ(fake.playlistReads, reads) << "no current entry: the playlist is not written";
}

// Entries are paths, and paths that differ only in case are two files.
TEST_F(WinampTest, IndexOfComparesWholeEntriesWithCase)
{
    // a.mp3 stands before A.mp3 on purpose: a search that ignored case would stop at 3 when asked
    // for the entry at 4.
    fake.setPaths({QStringLiteral("/music/One.mp3"), QStringLiteral("/music/Two Words.mp3"),
                   QStringLiteral("/music/Música/Ça été #1.mp3"), QStringLiteral("/music/a.mp3"),
                   QStringLiteral("/music/A.mp3")});
    ASSERT_TRUE(FindWinamp());
    const struct {
        const char *path;
        int index;
    } cases[] = {
        {"/music/One.mp3", 0},
        {"/music/Two Words.mp3", 1},
        {"/music/Música/Ça été #1.mp3", 2},
        {"/music/a.mp3", 3},
        {"/music/A.mp3", 4},
        {"/MUSIC/TWO WORDS.MP3", -1},
        {"/music/música/ça été #1.mp3", -1},
        {"/music/ONE.mp3", -1},
        {"/music/Two", -1},     // only part of an entry: not that entry
        {"Words.mp3", -1},
        {"/music/Three.mp3", -1},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(WinampIndexOf(path), c.index) << c.path;
        // Index 0 counts as found, so the test is for 0 or more, not for a nonzero index.
        EXPECT_EQ(WinampHasFile(path), c.index >= 0) << c.path;
    }
}

TEST_F(WinampTest, AnEnqueuedFileIsTheLastEntry)
{
    const QString path = home.write(QStringLiteral("songs/new one.mp3"), "x");
    ASSERT_TRUE(FindWinamp());
    EXPECT_FALSE(WinampHasFile(path));
    EXPECT_EQ(WinampEnqueue(path), 1);
    // Three entries from SetUp and the new one make a length of 4, so the last index is 3 and
    // position 4 is the first one refused.
    const int index = WinampListLength() - 1;
    EXPECT_EQ(index, 3);
    EXPECT_EQ(WinampIndexOf(path), index);
    EXPECT_EQ(WinampSetListPos(index), 1);
    EXPECT_EQ(WinampListPos(), index);
    EXPECT_EQ(WinampCurrentFile(), path);
    EXPECT_EQ(WinampSetListPos(4), 0) << "beyond the list";
}

TEST_F(WinampTest, ExecutableAndFolderComeFromThePlayCommand)
{
    // The program is the text in the first pair of quotes, blanks included, and the folder is that
    // text up to and including its last slash. So "/a" lies in "/", while "a" has no slash and
    // gives an empty folder. A command without quotes gives neither.
    const struct {
        const char *command;
        const char *exe;
        const char *folder;
    } cases[] = {
        {R"("/opt/Winamp/winamp" "%1")", "/opt/Winamp/winamp", "/opt/Winamp/"},
        {R"("/home/u/My Player/run" "%1")", "/home/u/My Player/run", "/home/u/My Player/"},
        {R"("/a" "%1")", "/a", "/"},
        {R"("a" "%1")", "a", ""},
        {R"("" "%1")", "", ""},
        {"short", "", ""},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(platform::registry::setValue(Hive::ClassesRoot, playCommandKey(), {},
                                                 QString::fromUtf8(c.command)));
        EXPECT_EQ(WinampExePath(), QString::fromUtf8(c.exe)) << c.command;
        EXPECT_EQ(WinampFolder(), QString::fromUtf8(c.folder)) << c.command;
    }
    // Relies on the loop's last row, whose command is still registered, and shows that the key
    // spelled out here reaches the same value as playCommandKey.
    EXPECT_EQ(RegReadString(Hive::ClassesRoot, QStringLiteral("WINAMP.FILE\\Shell\\Play\\Command"), {}),
              QStringLiteral("short"));
    EXPECT_EQ(RegReadString(Hive::ClassesRoot, QStringLiteral("No\\Such\\Key"), {}), QString());
}

TEST_F(WinampTest, StripExtInfKeepsOnePathLinePerEntry)
{
    // The result has CR LF after both paths whatever line ends the input used, even where its last
    // line had none.
    const QString twoPaths = QStringLiteral("/m/a.mp3\r\n/m/Ça b.mp3\r\n");
    const struct {
        const char *text;
        QString stripped;
    } cases[] = {
        {"#EXTM3U\r\n#EXTINF:180,A\r\n/m/a.mp3\r\n#EXTINF:-1,B\r\n/m/Ça b.mp3\r\n", twoPaths},
        {"#EXTM3U\n#EXTINF:180,A\n/m/a.mp3\n#EXTINF:-1,B\n/m/Ça b.mp3\n", twoPaths},
        {"#EXTM3U\r#EXTINF:180,A\r/m/a.mp3\r#EXTINF:-1,B\r/m/Ça b.mp3\r", twoPaths},
        {"#EXTM3U\r\n#EXTINF:180,A\n/m/a.mp3\r#EXTINF:-1,B\r\n/m/Ça b.mp3", twoPaths},
        {"/m/a.mp3\r\n/m/Ça b.mp3\r\n", twoPaths},   // no header: the first entry stays whole
        {"#EXTINF:1,A\n/m/a.mp3\n/m/Ça b.mp3", twoPaths},
        {"#EXTM3U\r\n", QString()},
        {"", QString()},
    };
    for (const auto &c : cases) {
        // Made anew for each row because StripExtInf changes the variable it is given.
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(StripExtInf(text), c.stripped) << c.text;
        EXPECT_EQ(text, c.stripped) << "the argument takes the result";
    }
}

TEST(PlayerUris, PathsTravelWholeAsFileUris)
{
    // Escapes are made from the UTF-8 bytes, so ú becomes %C3%BA. A '%' in a name must become %25,
    // or the way back would read it as the start of an escape. In the last row the literal is
    // split before "a.mp3" because the 'a' would otherwise be read as another digit of the hex
    // escape.
    const struct {
        const char *path;
        const char *uri;
    } cases[] = {
        {"/music/a b.mp3", "file:///music/a%20b.mp3"},
        {"/música/Ça été.mp3", "file:///m%C3%BAsica/%C3%87a%20%C3%A9t%C3%A9.mp3"},
        {"/m/#1 100%?.mp3", "file:///m/%231%20100%25%3F.mp3"},
        {"/m/[a]!$&'()*+,;=:@~.mp3", "file:///m/[a]!$&'()*+,;=:@~.mp3"},
        // Noncharacters are characters a file name may hold.
        {"/m/\xEF\xBF\xBF\xF0\xBF\xBF\xBF" "a.mp3", "file:///m/%EF%BF%BF%F0%BF%BF%BFa.mp3"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(platform::player::fileUri(path), QString::fromUtf8(c.uri));
        EXPECT_EQ(platform::player::pathFromUri(QString::fromUtf8(c.uri)), path);
    }
    EXPECT_EQ(platform::player::pathFromUri(QStringLiteral("http://radio.example/live")),
              QStringLiteral("http://radio.example/live"));
}

// Players hand on an address as they were given it: escaped, with blanks
// and other characters left as they are, or as a plain path. Each names its
// file, and an escape is decoded once, never twice.
TEST(PlayerUris, AddressesLeftUnescapedStillNameTheirFile)
{
    // A '%' without two hex digits after it stays, as in "100% sure" and "a%2 b". Decoding once
    // turns %2520 into %20 and stops there. '#' and '?' remain part of the file name instead of
    // starting a fragment or a query. The host localhost is dropped, but an address with another
    // host comes back whole.
    const struct {
        const char *uri;
        const char *path;
    } cases[] = {
        {"file:///music/a%20b.mp3", "/music/a b.mp3"},
        {"file:///music/a b.mp3", "/music/a b.mp3"},
        {"file:///música/Ça été.mp3", "/música/Ça été.mp3"},
        {"file:///m%C3%BAsica/a b.mp3", "/música/a b.mp3"},
        {"file:///m/100% sure.mp3", "/m/100% sure.mp3"},
        {"file:///m/100%25.mp3", "/m/100%.mp3"},
        {"file:///m/a%2520b.mp3", "/m/a%20b.mp3"},
        {"file:///m/a%2 b.mp3", "/m/a%2 b.mp3"},
        // A noncharacter is a character a file name may hold.
        {"file:///m/%EF%BF%BF.mp3", "/m/\xEF\xBF\xBF.mp3"},
        {"file:///m/#1 hit.mp3", "/m/#1 hit.mp3"},
        {"file:///m/#1.mp3", "/m/#1.mp3"},
        {"file:///m/why?.mp3", "/m/why?.mp3"},
        {"file://localhost/m/a b.mp3", "/m/a b.mp3"},
        {"FILE:///m/a b.mp3", "/m/a b.mp3"},
        {"file:/m/a b.mp3", "/m/a b.mp3"},
        // Plain paths are taken as they stand, escapes and all.
        {"/m/a b.mp3", "/m/a b.mp3"},
        {"/m/a%20b.mp3", "/m/a%20b.mp3"},
        // Not a local file: returned as it is.
        {"file://server/m/a b.mp3", "file://server/m/a b.mp3"},
        {"file:m/a b.mp3", "file:m/a b.mp3"},
        {"http://radio.example/live stream", "http://radio.example/live stream"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::player::pathFromUri(QString::fromUtf8(c.uri)), QString::fromUtf8(c.path)) << c.uri;
}

TEST(PlayCommand, RegistersALauncherInThePlayerFolderOnce)
{
    // This test does without the fixture because SetUp would already have registered a command,
    // and the first checks need a registry that has none.
    testing_support::TempHome home;
    const QString exe = home.write(QStringLiteral("bin/player"), "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Nothing exists at this path. The refusal must also leave the key unset, since a command
    // found there would be kept by the next call.
    EXPECT_FALSE(platform::player::registerPlayCommand(home.path() + QStringLiteral("/bin/none")));
    EXPECT_FALSE(platform::registry::value(Hive::ClassesRoot, playCommandKey()).has_value());

    ASSERT_TRUE(platform::player::registerPlayCommand(exe));
    const QString folder = home.dataHome() + QStringLiteral("/tunekit/player/");
    // playerFolder has no slash at its end, while WinampFolder has one.
    EXPECT_EQ(platform::player::playerFolder() + u'/', folder);
    EXPECT_EQ(WinampExePath(), folder + QStringLiteral("audacious"));
    EXPECT_EQ(WinampFolder(), folder);
    // The launcher is a symbolic link with a fixed name, whatever the program it points to is
    // called.
    EXPECT_EQ(QFileInfo(WinampExePath()).symLinkTarget(), exe);

    // A command already registered, the user's own included, is kept.
    const QString own = QStringLiteral(R"("/opt/other/player" "%1")");
    ASSERT_TRUE(platform::registry::setValue(Hive::ClassesRoot, playCommandKey(), {}, own));
    // True also when nothing was changed: the result tells that a command is registered, not that
    // this call wrote it.
    EXPECT_TRUE(platform::player::registerPlayCommand(exe));
    EXPECT_EQ(WinampExePath(), QStringLiteral("/opt/other/player"));
}

} // namespace

// The playlist rebuild against a fake Audacious on a private bus: the lines
// written, each file handed to the player, lengths from the player or the
// frame header, and the player, folder and registration missing.
#include <QIcon>
#include <QLineEdit>
#include <QStandardPaths>
#include <optional>

#include "platform/player/dbus_player.h"
#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "shuttle_fixture.h"
#include "shuttlebox/frmsettings.h"
#include "shuttlebox/write_playlist.h"
#include "support/fake_services.h"
#include "support/private_bus.h"
#include "tags/mp3info.h"

using testing_support::AudaciousState;
using testing_support::FakeAudacious;
using testing_support::ServiceHost;

namespace shuttle_testing {
namespace {

// The well-known bus name the fake claims; host->own() takes it once the fake object is published.
const QString kAudacious = QStringLiteral("org.atheme.audacious");

// Gives each test its own bus, a player client on it and, when a test asks, a fake Audacious. The
// bus is declared before all that use it, so it is destroyed after them.
class PlaylistTest : public ShuttleTest {
protected:
    // The base goes first, as it makes the folders and registers the play command. A failed ASSERT
    // here leaves the optionals empty, which TearDown copes with, since resetting an empty
    // optional does nothing.
    void SetUp() override
    {
        ShuttleTest::SetUp();
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
        remote.emplace(client);
        // The scope is built on the object held in remote, so remote has to be filled before it.
        scope.emplace(*remote);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the scope was made from *remote and has to go before it.
        scope.reset();
        remote.reset();
    }

    // Audacious comes up on the bus.
    FakeAudacious *startAudacious()
    {
        // emplace destroys an earlier host first, so a second call replaces the fake instead of
        // adding one.
        host.emplace(bus, QStringLiteral("audacious"));
        auto *fake = new FakeAudacious;
        // The object is published before the name is taken, so whoever sees the name on the bus
        // finds the object already there. These are EXPECTs because an ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(host->publish(fake, QStringLiteral("/org/atheme/audacious")));
        EXPECT_TRUE(host->own(kAudacious));
        audacious = fake;
        return fake;
    }

    // The URIs the fake holds, in its order, or an empty list when no fake has been started. The
    // lambda returns by value, so the caller gets a copy of the list.
    QStringList added() const
    {
        return audacious ? audacious->with([](AudaciousState &s) { return s.uris; }) : QStringList();
    }
    // Reads "<missing>" when the file cannot be opened, which tells a playlist that was not
    // written from an empty one.
    QString playlist() const
    {
        return QString::fromUtf8(bytesOf(playerFolder() + QStringLiteral("WINAMP.m3u")));
    }
    // Returns the failure messages, empty on success. The view and clock passed in record what the
    // tests check later: texts, maxima and elapsed time.
    QStringList write() { return WritePlaylist(view, clock); }

    testing_support::PrivateBus bus;
    // QDBusConnection has no default constructor, so this is a placeholder until SetUp assigns the
    // real connection.
    QDBusConnection client{QString()};
    std::optional<platform::player::DBusPlayer> remote;
    std::optional<platform::player::PlayerScope> scope;
    std::optional<ServiceHost> host;
    // Borrowed and never deleted here; it must be set to null when host is reset, as added()
    // follows it whenever it is set.
    FakeAudacious *audacious = nullptr;
};

// Expected URIs come from the player layer's own function, so the tests compare which files are
// handed over and not how a path is encoded.
QString uri(const QString &path)
{
    return platform::player::fileUri(path);
}

// 31 files are one more than the number that get a title line, so the last file shows the limit:
// its path is listed and enqueued, but has no #EXTINF line.
TEST_F(PlaylistTest, ThirtyOneTaggedFilesGiveThirtyTitleLinesAndAllAreEnqueued)
{
    FakeAudacious *fake = startAudacious();
    QStringList paths;
    // The number is padded to two digits so that name order equals the order of creation: "Song
    // 02" sorts before "Song 10", where "Song 2" would sort after it.
    for (int i = 0; i < 31; ++i)
        paths << put(target, QStringLiteral("Song %1.mp3").arg(i, 2, 10, QLatin1Char('0')),
                     mp3(QStringLiteral("Artist"), QStringLiteral("Title %1").arg(i), 2));
    // The player knows the length of one file; the others' come from their
    // frame headers.
    fake->with([&](AudaciousState &s) { s.lengthOf.insert(uri(paths[1]), 215); });
    // One length stands for all the files because each is built with the same number of frames. It
    // is checked to be above zero so that a failed header read cannot pass as a matching length.
    const int header = ReadMP3Info(paths[0], false).Header.Duration;
    ASSERT_GT(header, 0);

    EXPECT_TRUE(write().isEmpty());
    QString expected = QStringLiteral("#EXTM3U\r\n");
    for (int i = 0; i < 31; ++i) {
        // For i = 1 this gives "#EXTINF:215,Artist - Title 1", the player's length; the other
        // title lines carry the header's. At i = 30 only the path line is added.
        if (i < 30)
            expected += QStringLiteral("#EXTINF:%1,Artist - Title %2\r\n").arg(i == 1 ? 215 : header).arg(i);
        expected += paths[i] + QStringLiteral("\r\n");
    }
    EXPECT_EQ(playlist(), expected);
    QStringList uris;
    for (const QString &p : paths)
        uris << uri(p);
    EXPECT_EQ(added(), uris) << "every file, also beyond the 30th";
    EXPECT_FALSE(fake->with([](AudaciousState &s) { return s.calls; }).contains(QStringLiteral("Jump")))
        << "no entry was made current (that would play it)";
    EXPECT_TRUE(shell.calls().empty()) << "the player was running";
    EXPECT_EQ(view.texts, QStringList({QStringLiteral("Creating the new Winamp's Playlist file...")}));
    // The progress maximum is set once, to the number of files.
    EXPECT_EQ(view.maxima, QList<int>({31}));
}

// Four files cover the choice of tag: a and b have only ID3v1, with different filling, c has both
// kinds and d has none.
TEST_F(PlaylistTest, TitleLinesTakeTheID3v2TagElseTheTrimmedID3v1Fields)
{
    startAudacious();
    testing_support::ID3v1Fields v1;
    v1.artist = QByteArray("Old Band");          // NUL-filled
    v1.title = QByteArray("Old Song   ");
    testing_support::ID3v1Fields blanks = v1;
    // The same fields padded with blanks instead of NULs; both must give "Old Band - Old Song".
    blanks.fill = ' ';
    // With artist and title empty, mp3() writes no ID3v2 tag, so only the ID3v1 block is left to
    // read.
    const QString a = put(target, QStringLiteral("a.mp3"), mp3(QString(), QString(), 2, v1));
    const QString b = put(target, QStringLiteral("b.mp3"), mp3(QString(), QString(), 2, blanks));
    const QString c = put(target, QStringLiteral("c.mp3"), mp3(QStringLiteral("New"), QStringLiteral("Tag"), 2, v1));
    // No tag of either kind: the playlist gets the bare path with no #EXTINF line, yet the file is
    // still enqueued.
    const QString d = put(target, QStringLiteral("d.mp3"), mp3(QString(), QString(), 2));
    const int header = ReadMP3Info(a, false).Header.Duration;

    EXPECT_TRUE(write().isEmpty());
    const QString line = QStringLiteral("#EXTINF:%1,").arg(header);
    EXPECT_EQ(playlist(), QStringLiteral("#EXTM3U\r\n") + line + QStringLiteral("Old Band - Old Song\r\n") + a
                              + QStringLiteral("\r\n") + line + QStringLiteral("Old Band - Old Song\r\n") + b
                              + QStringLiteral("\r\n") + line + QStringLiteral("New - Tag\r\n") + c
                              + QStringLiteral("\r\n") + d + QStringLiteral("\r\n"));
    EXPECT_EQ(added().size(), 4);
}

// Runs a table of cases in one fixture, so each pass first clears what the one before it left
// behind.
TEST_F(PlaylistTest, WithoutAFolderOrAPlayerNothingIsWritten)
{
    startAudacious();
    const QString emptyPath = home.path() + QStringLiteral("/empty-path");
    QDir().mkpath(emptyPath);
    const QString path = qEnvironmentVariable("PATH");
    const struct {
        const char *what;
        const char *mp3Folder; // nullptr: never set
        bool registered;
        const char *failure;   // nullptr: none
        const char *written;   // nullptr: no file
    } cases[] = {
        {"an empty folder", "empty", true, nullptr, "#EXTM3U\r\n"},
        {"no MP3 folder set: Tunedeck's own, the home folder", nullptr, true, nullptr, "#EXTM3U\r\n"},
        {"a missing folder", "missing", true, "not rewritten, as the MP3 folder \"", nullptr},
        {"no player registered", "empty", false, "not rewritten, as no player is registered", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise a playlist from the previous case could be taken for this one's.
        QFile::remove(playerFolder() + QStringLiteral("WINAMP.m3u"));
        const QString folder = home.path() + u'/' + QString::fromLatin1(c.mp3Folder ? c.mp3Folder : "") + u'/';
        // Only "empty" is created; "missing" is left absent on purpose. The QByteArray makes this
        // a comparison of text, not of pointers.
        if (c.mp3Folder && QByteArray(c.mp3Folder) == "empty")
            QDir().mkpath(folder);
        if (c.mp3Folder)
            setMP3Directory(folder);
        else
            platform::settings::remove(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                       QStringLiteral("MP3 Directory"));
        // No command registered, and no Audacious to register one for.
        if (!c.registered) {
            // The registration is not put back afterwards, so the unregistered case has to stay
            // last in the table.
            platform::registry::removeValue(platform::registry::Hive::ClassesRoot,
                                            QString::fromUtf16(platform::player::kPlayCommandKey), {});
            qputenv("PATH", QFile::encodeName(emptyPath));
        }
        const QStringList failures = write();
        // Restored before any check, so that an ASSERT leaving the test cannot leave the changed
        // PATH to later tests.
        qputenv("PATH", QFile::encodeName(path));
        if (c.failure) {
            ASSERT_EQ(failures.size(), 1);
            // Only the start is compared, because the missing-folder message goes on with the
            // folder's path.
            EXPECT_TRUE(failures.first().startsWith(QStringLiteral("The player's playlist: ") + QString::fromUtf8(c.failure)))
                << failures.first().toStdString();
        } else {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        }
        EXPECT_EQ(playlist(), c.written ? QString::fromUtf8(c.written) : QStringLiteral("<missing>"));
    }
}

// With no MP3 folder saved, the settings dialog offers Tunedeck's own
// default as the target, and the playlist is rebuilt from that same folder.
TEST_F(PlaylistTest, WithNoMP3FolderSavedThePlaylistListsTheFolderTheDialogOffers)
{
    startAudacious();
    platform::settings::remove(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                               QStringLiteral("MP3 Directory"));
    const QString offered = frmSettings{QIcon()}.txtPath[1]->text();
    EXPECT_EQ(offered, home.home());
    // put() joins folder and name as they are, so the separator is added here.
    const QString song = put(offered + u'/', QStringLiteral("song.mp3"), mp3(QStringLiteral("A"), QStringLiteral("T")));

    const QStringList failures = write();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // Only the end is compared, which leaves out the length in the title line.
    EXPECT_TRUE(playlist().endsWith(QStringLiteral("A - T\r\n") + song + QStringLiteral("\r\n"))) << playlist().toStdString();
    EXPECT_EQ(added(), QStringList({uri(song)}));
}

// Three phases share one fixture, so the count of shell calls runs on: 1, then 2, then 3. Each
// write() may add one start at most.
TEST_F(PlaylistTest, AnAbsentPlayerIsStartedOnceAndWaitedForWithABound)
{
    const QString song = put(target, QStringLiteral("song.mp3"), mp3(QStringLiteral("A"), QStringLiteral("T"), 2));
    // The same program path that the base SetUp put in the registered play command.
    const QString launcher = playerFolder() + QStringLiteral("audacious");
    // It comes up when started.
    shell.setOnCall([&](const testing_support::ShellCall &call) {
        if (call.program == launcher)
            startAudacious();
    });
    EXPECT_TRUE(write().isEmpty());
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].kind, testing_support::ShellCall::StartProgram);
    EXPECT_EQ(shell.calls()[0].program, launcher);
    EXPECT_TRUE(shell.calls()[0].arguments.isEmpty());
    EXPECT_EQ(added(), QStringList({uri(song)}));
    // Taken after the first phase, so that any waiting done there is not counted in the second.
    const qint64 started = clock.now;

    // It never comes up: one start, then no more than the player layer's bound.
    shell.setOnCall({});
    // Takes the fake off the bus; the pointer is cleared with it so that added() no longer reaches
    // for it.
    host.reset();
    audacious = nullptr;
    const QStringList failures = write();
    EXPECT_EQ(failures, QStringList({QStringLiteral("The player's playlist: the player did not start within 10 seconds; "
                                                    "its lengths are the files' own")}));
    EXPECT_EQ(shell.calls().size(), 2u);
    EXPECT_GE(clock.now - started, platform::player::kStartWaitMs);
    // The 1000 ms above the bound leaves room for the last step of the wait to overrun.
    EXPECT_LE(clock.now - started, platform::player::kStartWaitMs + 1000);
    const int header = ReadMP3Info(song, false).Header.Duration;
    // A player that does not come up costs only its lengths: the list is still written in full,
    // with the header's duration.
    EXPECT_EQ(playlist(), QStringLiteral("#EXTM3U\r\n#EXTINF:%1,A - T\r\n").arg(header) + song + QStringLiteral("\r\n"));

    // It cannot even be started (its program is gone): said at once, with no wait.
    shell.setResult(false);
    const qint64 refused = clock.now;
    EXPECT_EQ(write(), QStringList({QStringLiteral("The player's playlist: the player \"%1\" could not be started; "
                                                   "its lengths are the files' own")
                                        .arg(launcher)}));
    EXPECT_EQ(shell.calls().size(), 3u);
    EXPECT_EQ(clock.now, refused) << "no wait for a player that was never started";
    EXPECT_EQ(playlist(), QStringLiteral("#EXTM3U\r\n#EXTINF:%1,A - T\r\n").arg(header) + song + QStringLiteral("\r\n"));
}

} // namespace
} // namespace shuttle_testing

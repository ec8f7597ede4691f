// The D-Bus back end against fake players on a private bus: Audacious's own
// interface and MPRIS2, the units each speaks, paths as URIs, and players that
// are missing, quit, or never answer.
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <gtest/gtest.h>

#include "platform/player/dbus_player.h"
#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "shell/winamp.h"
#include "support/fake_services.h"
#include "support/printers.h"
#include "support/private_bus.h"
#include "support/temp_home.h"

using testing_support::AudaciousState;
using testing_support::FakeAudacious;
using testing_support::FakeMpris;
using testing_support::MprisState;
using testing_support::ServiceHost;

namespace {

// The fakes take the names and paths under which such players appear on a bus, so the back end
// finds them by its ordinary search. An MPRIS2 player may add any suffix of its own to the common
// prefix, here "fake".
const QString kAudacious = QStringLiteral("org.atheme.audacious");
const QString kAudaciousPath = QStringLiteral("/org/atheme/audacious");
const QString kMprisName = QStringLiteral("org.mpris.MediaPlayer2.fake");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");

// Gives each test a bus, a home and a client of its own. The tests set up a fake's state through
// with(), call the Winamp functions or the remote itself, and then read through with() what
// reached the fake.
class PlayerOnBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // bus.
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
        remote = std::make_unique<platform::player::DBusPlayer>(client);
        // The scope puts this remote behind the free Winamp functions, which take no player as
        // argument.
        scope = std::make_unique<platform::player::PlayerScope>(*remote);
        folder = home.path() + QStringLiteral("/player/");
        // The play command registered here names a program in the folder, and the playlist file is
        // looked for beside that program.
        ASSERT_TRUE(platform::registry::setValue(
            platform::registry::Hive::ClassesRoot, QString::fromUtf16(platform::player::kPlayCommandKey), {},
            u'"' + folder + QStringLiteral("audacious\" \"%1\"")));
    }

    // The scope was built on the remote and must go before it.
    void TearDown() override
    {
        scope.reset();
        remote.reset();
    }

    // The object is published before the name is taken, so a client that sees the name also finds
    // the object behind it. The pointer returned is for with(); the tests never delete it.
    FakeAudacious *hostAudacious(ServiceHost &host)
    {
        auto *fake = new FakeAudacious;
        EXPECT_TRUE(host.publish(fake, kAudaciousPath));
        EXPECT_TRUE(host.own(kAudacious));
        return fake;
    }

    // Without a track list the fake can still be asked for its state, but not for its entries.
    FakeMpris *hostMpris(ServiceHost &host, bool trackList)
    {
        auto *fake = new FakeMpris(trackList);
        EXPECT_TRUE(host.publish(fake, kMprisPath, true));
        EXPECT_TRUE(host.own(kMprisName));
        return fake;
    }

    // A song file whose path needs encoding: blanks, accents, "#" and "%".
    QString oddSong()
    {
        // The content does not matter, as the fakes play nothing; the file has to exist because
        // Enqueue refuses a missing one.
        return home.write(QStringLiteral("Música nueva/Ça été #1 100%.mp3"), "ID3");
    }

    // The file's part is spelled out by hand, so that the test does not repeat the conversion it
    // checks: "ú" is C3 BA in UTF-8, "#" becomes %23 and "%" becomes %25. Only the home's path,
    // which changes from run to run, is encoded by Qt, with its slashes kept.
    QString oddSongUri() const
    {
        return QStringLiteral("file://")
               + QString::fromLatin1(QUrl::toPercentEncoding(home.path(), "/"))
               + QStringLiteral("/M%C3%BAsica%20nueva/%C3%87a%20%C3%A9t%C3%A9%20%231%20100%25.mp3");
    }

    // A file that cannot be opened reads as empty text, so a missing playlist shows as a failed
    // comparison.
    QString playlistText() const
    {
        QFile f(folder + QStringLiteral("WINAMP.m3u"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Members are destroyed in reverse order, so the home and the bus outlast the connection and
    // the remote that use them.
    testing_support::TempHome home;
    testing_support::PrivateBus bus;
    // QDBusConnection has no default constructor; this one is not connected, and SetUp replaces
    // it.
    QDBusConnection client{QString()};
    std::unique_ptr<platform::player::DBusPlayer> remote;
    std::unique_ptr<platform::player::PlayerScope> scope;
    QString folder;
};

TEST_F(PlayerOnBusTest, AudaciousAnswersInMillisecondsSecondsAndIndexes)
{
    // A second player is on the bus, and stopped. Had it been chosen, the play state below would
    // be 0 and not 1.
    ServiceHost mprisHost(bus, QStringLiteral("mpris"));
    hostMpris(mprisHost, true)->with([](MprisState &s) { s.status = QStringLiteral("Stopped"); });
    ServiceHost host(bus, QStringLiteral("audacious"));
    FakeAudacious *fake = hostAudacious(host);
    fake->with([](AudaciousState &s) {
        s.status = QStringLiteral("playing");
        // Audacious counts the time in milliseconds, so the value comes back unchanged, while the
        // lengths below are in whole seconds.
        s.time = 83600;
        s.uris = {QStringLiteral("file:///m/a.mp3"), QStringLiteral("file:///m/b%20c.mp3")};
        s.titles = {QStringLiteral("A"), QStringLiteral("B C")};
        s.seconds = {180, 215};
        s.position = 1;
    });

    ASSERT_TRUE(FindWinamp()) << "Audacious's own interface comes before MPRIS2";
    EXPECT_EQ(WinampPlayState(), 1);
    EXPECT_DOUBLE_EQ(WinampPosition(), 83600.0);
    EXPECT_EQ(WinampTrackLength(), 215);
    EXPECT_EQ(WinampListLength(), 2);
    EXPECT_EQ(WinampListPos(), 1);
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/m/b c.mp3"));
    // 75 seconds and 250 ms reach the player as 75 * 1000 + 250 = 75250.
    EXPECT_EQ(WinampJumpTo(75, 250), 1);
    EXPECT_EQ(fake->with([](AudaciousState &s) { return s.seek; }), 75250);

    fake->with([](AudaciousState &s) { s.status = QStringLiteral("paused"); });
    EXPECT_EQ(WinampPlayState(), 3);
    fake->with([](AudaciousState &s) { s.status = QStringLiteral("stopped"); });
    EXPECT_EQ(WinampPlayState(), 0);

    EXPECT_EQ(WinampSetListPos(0), 1);
    // The two entries have positions 0 and 1. Position 2 is refused without asking the player: the
    // calls listed below hold a single Jump.
    EXPECT_EQ(WinampSetListPos(2), 0) << "beyond the list";
    EXPECT_EQ(WinampPrevious() + WinampPlay() + WinampPause() + WinampStop() + WinampNext(), 5);
    EXPECT_EQ(fake->with([](AudaciousState &s) { return s.calls; }),
              QStringList({QStringLiteral("Jump"), QStringLiteral("Reverse"), QStringLiteral("Play"),
                           QStringLiteral("Pause"), QStringLiteral("Stop"), QStringLiteral("Advance")}));
    EXPECT_TRUE(WinampShuffle());
    EXPECT_TRUE(fake->with([](AudaciousState &s) { return s.shuffle; }));

    EXPECT_EQ(WinampWritePlaylist(), 1);
    // Each entry is a line with seconds and title and then a plain path: the URI's %20 is a blank
    // again.
    EXPECT_EQ(playlistText(), QStringLiteral("#EXTM3U\r\n#EXTINF:180,A\r\n/m/a.mp3\r\n"
                                             "#EXTINF:215,B C\r\n/m/b c.mp3\r\n"));

    // The player's position is unsigned, so the largest 32-bit value says that there is none. It
    // must come out as -1 and not as a huge index.
    fake->with([](AudaciousState &s) { s.position = 0xFFFFFFFFu; });
    EXPECT_EQ(WinampListPos(), -1) << "no current entry";
    EXPECT_EQ(WinampCurrentFile(), QString());
}

TEST_F(PlayerOnBusTest, AudaciousGetsPathsAsUrisAndListsThemBeforeEnqueueReturns)
{
    ServiceHost host(bus, QStringLiteral("audacious"));
    FakeAudacious *fake = hostAudacious(host);
    fake->with([](AudaciousState &s) {
        s.uris = {QStringLiteral("file:///m/a.mp3")};
        s.titles = {QStringLiteral("A")};
        s.seconds = {180};
        // The fake lists an added file only 100 ms after the call. Enqueue has to wait for the
        // entry, or the length read below would still be 1.
        s.addDelayMs = 100;
    });
    const QString song = oddSong();
    ASSERT_TRUE(FindWinamp());
    EXPECT_FALSE(WinampHasFile(song));
    EXPECT_EQ(WinampEnqueue(song), 1);
    EXPECT_EQ(fake->with([](AudaciousState &s) { return s.uris.last(); }), oddSongUri());
    const int index = WinampListLength() - 1;
    EXPECT_EQ(index, 1);
    EXPECT_EQ(WinampIndexOf(song), index);
    EXPECT_EQ(WinampSetListPos(index), 1);
    EXPECT_EQ(WinampCurrentFile(), song);
    // Nothing in this test calls WinampWritePlaylist, so the file was written by the calls above.
    // The line ends on both sides make sure that the path fills a line of its own.
    EXPECT_TRUE(playlistText().contains(u'\n' + song + QStringLiteral("\r\n")));

    // The count is taken before the next two attempts. Only the second of them may reach the
    // player, hence one more Add below.
    const int adds = fake->with([](AudaciousState &s) { return int(s.calls.count(QStringLiteral("Add"))); });
    EXPECT_EQ(WinampEnqueue(home.path() + QStringLiteral("/missing.mp3")), 0);
    // With -1 the fake takes the Add but never lists the file, so Enqueue must give up waiting and
    // report 0.
    fake->with([](AudaciousState &s) { s.addDelayMs = -1; });
    EXPECT_EQ(WinampEnqueue(song), 0) << "a file the player never lists";
    EXPECT_EQ(fake->with([](AudaciousState &s) { return int(s.calls.count(QStringLiteral("Add"))); }),
              adds + 1)
        << "a missing file is not handed to the player";

    // A file Audacious lists but cannot decode is refused, its entry taken out again.
    fake->with([uri = oddSongUri()](AudaciousState &s) {
        // The delay goes back to 0, so the file is listed again and the refusal can only come from
        // its being undecodable.
        s.addDelayMs = 0;
        s.undecodable = {uri};
    });
    const int before = WinampListLength();
    EXPECT_EQ(WinampEnqueue(song), 0);
    EXPECT_EQ(WinampListLength(), before);
    // An unchanged length alone would also fit a file that was never listed; the one Delete shows
    // that the entry was taken out.
    EXPECT_EQ(fake->with([](AudaciousState &s) { return int(s.calls.count(QStringLiteral("Delete"))); }), 1);
}

TEST_F(PlayerOnBusTest, AudaciousPlaylistFileFollowsTheLiveList)
{
    ServiceHost host(bus, QStringLiteral("audacious"));
    FakeAudacious *fake = hostAudacious(host);
    fake->with([](AudaciousState &s) {
        s.uris = {QStringLiteral("file:///m/a.mp3"), QStringLiteral("file:///m/b.mp3")};
        s.titles = {QStringLiteral("A"), QStringLiteral("B")};
        // A length of 0 seconds means not known yet, and the playlist file writes it as -1.
        s.seconds = {180, 0};
    });
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampWritePlaylist(), 1);
    EXPECT_EQ(playlistText(), QStringLiteral("#EXTM3U\r\n#EXTINF:180,A\r\n/m/a.mp3\r\n"
                                             "#EXTINF:-1,B\r\n/m/b.mp3\r\n"));

    // The player learns a length, an entry goes, another comes.
    fake->with([](AudaciousState &s) {
        // Entry b moves from position 1 to 0 and gains its length, so anything kept by position or
        // by path from the first writing would show up in the second.
        s.uris = {QStringLiteral("file:///m/b.mp3"), QStringLiteral("file:///m/c.mp3")};
        s.titles = {QStringLiteral("B"), QStringLiteral("C")};
        s.seconds = {215, 60};
    });
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampWritePlaylist(), 1);
    EXPECT_EQ(playlistText(), QStringLiteral("#EXTM3U\r\n#EXTINF:215,B\r\n/m/b.mp3\r\n"
                                             "#EXTINF:60,C\r\n/m/c.mp3\r\n"));
}

TEST_F(PlayerOnBusTest, AudaciousPlaylistCallsStayOnThePlaylistFoundWithThePlayer)
{
    ServiceHost host(bus, QStringLiteral("audacious"));
    FakeAudacious *fake = hostAudacious(host);
    fake->with([](AudaciousState &s) {
        s.uris = {QStringLiteral("file:///m/a.mp3")};
        s.position = 0;
    });
    ASSERT_TRUE(FindWinamp());
    // Another playlist becomes the active one. The calls must now fail or answer as if empty, and
    // not work on a list the program did not find. The fake has just one list of entries, so the
    // length of 0 comes from the change of playlist and not from missing entries.
    fake->with([](AudaciousState &s) { s.active = 1; });
    EXPECT_EQ(WinampListLength(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_FALSE(platform::player::player().entryPath(0).has_value());
    EXPECT_EQ(WinampSetListPos(0), 0);
    EXPECT_EQ(WinampEnqueue(oddSong()), 0);
    EXPECT_EQ(WinampPlay(), 1) << "transport does not depend on the playlist";
    // Finding the player again takes up the playlist that is active now, and the same entry is
    // seen once more.
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampListLength(), 1);
    EXPECT_EQ(WinampListPos(), 0);
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/m/a.mp3"));
}

TEST_F(PlayerOnBusTest, APlayerThatRestartsIsANewWindow)
{
    // Held by pointer, apart from the second host, as this one has to quit in the middle of the
    // test.
    auto first = std::make_unique<ServiceHost>(bus, QStringLiteral("first"));
    hostAudacious(*first)->with([](AudaciousState &s) { s.status = QStringLiteral("paused"); });
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampPlayState(), 3);
    const QString firstOwner = remote->owner();

    first->quit();
    ServiceHost second(bus, QStringLiteral("second"));
    FakeAudacious *restarted = hostAudacious(second);
    restarted->with([](AudaciousState &s) { s.status = QStringLiteral("playing"); });
    // The restarted player has the same well-known name but another owner on the bus. The remote
    // stays with the owner it found, so the state reads 0, Play returns 0 and the new player
    // receives nothing until FindWinamp is called.
    EXPECT_EQ(WinampPlayState(), 0);
    EXPECT_EQ(WinampPlay(), 0);
    EXPECT_TRUE(restarted->with([](AudaciousState &s) { return s.calls.isEmpty(); }));

    ASSERT_TRUE(FindWinamp());
    EXPECT_NE(remote->owner(), firstOwner);
    EXPECT_EQ(WinampPlayState(), 1);
}

TEST_F(PlayerOnBusTest, MprisAnswersFromMicrosecondsAndItsTrackList)
{
    ServiceHost host(bus, QStringLiteral("mpris"));
    FakeMpris *fake = hostMpris(host, true);
    fake->with([](MprisState &s) {
        s.status = QStringLiteral("Playing");
        // 83,600,400 microseconds are 83,600.4 ms, and the fraction is dropped.
        s.positionUs = 83'600'400;
        s.ids = {QStringLiteral("/track/0"), QStringLiteral("/track/1")};
        s.urls = {QStringLiteral("file:///m/a.mp3"), QStringLiteral("file:///m/b%20c.mp3")};
        s.titles = {QStringLiteral("A"), QStringLiteral("B C")};
        // 215.9 seconds are cut to 215, not rounded up to 216.
        s.lengthsUs = {180'000'000, 215'900'000};
        // MPRIS2 names the current track by its id and has no index; position 1 comes from looking
        // the id up in the track list.
        s.currentId = QStringLiteral("/track/1");
    });
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampPlayState(), 1);
    EXPECT_DOUBLE_EQ(WinampPosition(), 83600.0);
    EXPECT_EQ(WinampTrackLength(), 215);
    EXPECT_EQ(WinampListLength(), 2);
    EXPECT_EQ(WinampListPos(), 1);
    EXPECT_EQ(WinampCurrentFile(), QStringLiteral("/m/b c.mp3"));

    EXPECT_EQ(WinampJumpTo(75, 250), 1);
    // 75 * 1,000,000 + 250 * 1,000 microseconds. SetPosition also carries the id of the track it
    // is meant for, so that a player can ignore a seek that comes after the track has changed.
    EXPECT_EQ(fake->with([](MprisState &s) { return s.setPositionUs; }), 75'250'000);
    EXPECT_EQ(fake->with([](MprisState &s) { return s.setPositionId; }), QStringLiteral("/track/1"));

    fake->with([](MprisState &s) { s.status = QStringLiteral("Paused"); });
    EXPECT_EQ(WinampPlayState(), 3);
    EXPECT_EQ(WinampPrevious() + WinampPlay() + WinampPause() + WinampStop() + WinampNext(), 5);
    EXPECT_EQ(fake->with([](MprisState &s) { return s.calls; }),
              QStringList({QStringLiteral("Previous"), QStringLiteral("Play"), QStringLiteral("Pause"),
                           QStringLiteral("Stop"), QStringLiteral("Next")}));
    EXPECT_TRUE(WinampShuffle());
    EXPECT_TRUE(fake->with([](MprisState &s) { return s.shuffle; }));

    EXPECT_EQ(WinampSetListPos(0), 1);
    // The position is turned into the id at that place in the list, since GoTo takes an id.
    EXPECT_EQ(fake->with([](MprisState &s) { return s.goTo; }), QStringLiteral("/track/0"));

    const QString song = oddSong();
    EXPECT_EQ(WinampEnqueue(song), 1);
    // The fake notes the URI, the track to add after and whether to make the new one current: it
    // goes behind the last track, and the song being played stays.
    EXPECT_EQ(fake->with([](MprisState &s) { return s.added; }),
              QStringList({oddSongUri() + QStringLiteral(" /track/1 0")}));
    EXPECT_EQ(WinampIndexOf(song), WinampListLength() - 1);
    EXPECT_EQ(WinampWritePlaylist(), 1);
    // The added track has no length in the fake, so it is written as -1, as an unknown length is
    // for Audacious.
    EXPECT_EQ(playlistText(), QStringLiteral("#EXTM3U\r\n#EXTINF:180,A\r\n/m/a.mp3\r\n"
                                             "#EXTINF:215,B C\r\n/m/b c.mp3\r\n"
                                             "#EXTINF:-1,added\r\n")
                                  + song + QStringLiteral("\r\n"));
}

TEST_F(PlayerOnBusTest, MprisLengthsBeyondWhatSecondsHoldAreUnknown)
{
    // A stream may say it never ends with the largest length there is.
    ServiceHost host(bus, QStringLiteral("mpris"));
    FakeMpris *fake = hostMpris(host, true);
    fake->with([](MprisState &s) {
        s.status = QStringLiteral("Playing");
        s.ids = {QStringLiteral("/track/0"), QStringLiteral("/track/1"), QStringLiteral("/track/2")};
        s.urls = {QStringLiteral("http://radio/a"), QStringLiteral("file:///m/b.mp3"), QStringLiteral("file:///m/c.mp3")};
        s.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // An int holds at most 2,147,483,647 seconds. The second length is one second more than
        // that, so it marks the exact limit, and the third shows that an ordinary length still
        // counts.
        s.lengthsUs = {std::numeric_limits<qlonglong>::max(), 2'147'483'648'000'000, 180'000'000};
        s.currentId = QStringLiteral("/track/0");
    });
    ASSERT_TRUE(remote->find());
    // The remote is asked directly, because it tells an unknown length apart by an empty optional.
    EXPECT_EQ(remote->trackSeconds(), std::nullopt);
    const auto list = remote->playlist();
    ASSERT_TRUE(list.has_value());
    QList<int> seconds;
    for (const auto &e : *list)
        seconds << e.seconds;
    // Entries of the list carry a plain int, where -1 says unknown.
    EXPECT_EQ(seconds, QList<int>({-1, -1, 180}));
    fake->with([](MprisState &s) { s.currentId = QStringLiteral("/track/1"); });
    EXPECT_EQ(remote->trackSeconds(), std::nullopt);
    fake->with([](MprisState &s) { s.currentId = QStringLiteral("/track/2"); });
    EXPECT_EQ(remote->trackSeconds(), 180);
}

namespace {

// An MPRIS2 player whose answers are of other types than the interface says:
// its track list, its metadata and the tracks' metadata are lists of
// variants, where a list of paths, a map and a list of maps belong.
class WrongTypesMpris final : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &call, const QDBusConnection &connection) override
    {
        // A list of variants with a number and a string in it. A reader that trusts the type it
        // asked for meets elements that do not fit.
        const QVariant variants = QVariantList{QVariant::fromValue(QDBusVariant(7)),
                                               QVariant::fromValue(QDBusVariant(QStringLiteral("/track/0")))};
        QVariantList answer;
        if (call.member() == QLatin1String("Get")) {
            // Get takes the interface first and the property second. value(1) gives an invalid
            // variant when the argument is missing, which reads as an empty name.
            const QString property = call.arguments().value(1).toString();
            if (property == QLatin1String("HasTrackList"))
                answer << QVariant::fromValue(QDBusVariant(true));
            else if (property == QLatin1String("PlaybackStatus"))
                answer << QVariant::fromValue(QDBusVariant(QStringLiteral("Playing")));
            else
                answer << QVariant::fromValue(QDBusVariant(variants));
        } else if (call.member() == QLatin1String("GetTracksMetadata")) {
            // The list goes out bare here, as this method returns its list directly, while Get
            // wraps each value in a variant.
            answer << variants;
        }
        // Members not named above get an empty reply, so no caller waits for a timeout. Returning
        // true tells Qt that the message has been dealt with.
        connection.send(call.createReply(answer));
        return true;
    }
};

} // namespace

TEST_F(PlayerOnBusTest, MprisAnswersOfAnotherTypeAreNoAnswers)
{
    ServiceHost host(bus, QStringLiteral("mpris"));
    ASSERT_TRUE(host.publishVirtual(new WrongTypesMpris, kMprisPath));
    ASSERT_TRUE(host.own(kMprisName));
    // Read as the types asked for, such answers never came to their end: a
    // call would never return. A watchdog ends the test should one hang.
    std::atomic<bool> done{false};
    // 300 rounds of 100 ms make about 30 seconds. A call that hangs on the main thread cannot be
    // stopped from here, so _Exit ends the whole process without running destructors.
    std::thread watchdog([&done] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            std::fprintf(stderr, "A call on the player's answers never returned.\n");
            std::_Exit(1);
        }
    });
    ASSERT_TRUE(remote->find());
    // The status is of the right type and still read: the player counts as running, and only the
    // answers that do not fit are lost.
    EXPECT_EQ(remote->state(), platform::player::PlayState::Playing);
    EXPECT_EQ(remote->listLength(), std::nullopt);
    EXPECT_EQ(remote->listPosition(), std::nullopt);
    EXPECT_EQ(remote->trackSeconds(), std::nullopt);
    EXPECT_FALSE(remote->playlist().has_value());
    // Seeking and choosing a position both need a track id, and none can be had from these
    // answers.
    EXPECT_FALSE(remote->seekMs(1000));
    EXPECT_FALSE(remote->setListPosition(0));
    // Set before the join, or the watchdog would run out its time and end the process.
    done = true;
    watchdog.join();
}

TEST_F(PlayerOnBusTest, MprisWithoutTrackListFailsThePlaylistCalls)
{
    ServiceHost host(bus, QStringLiteral("mpris"));
    hostMpris(host, false)->with([](MprisState &s) { s.status = QStringLiteral("Playing"); });
    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampPlayState(), 1);
    // The playlist calls give the same values as for an empty list, while the state above shows
    // that the player itself is still followed.
    EXPECT_EQ(WinampListLength(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_EQ(WinampSetListPos(0), 0);
    EXPECT_EQ(WinampEnqueue(oddSong()), 0);
    // Here -1 reports failure, where 1 is success.
    EXPECT_EQ(WinampWritePlaylist(), -1);
    EXPECT_EQ(WinampCurrentFile(), QString());
    EXPECT_EQ(WinampJumpTo(10, 0), 0) << "no current track to move in";
}

TEST_F(PlayerOnBusTest, NoPlayerOnTheBusIsNotRunning)
{
    // Nothing owns a player's name on this bus, so each call below must give its neutral answer at
    // once, without a player having been found before.
    EXPECT_FALSE(FindWinamp());
    EXPECT_EQ(WinampPlayState(), 0);
    EXPECT_EQ(WinampPlay(), 0);
    EXPECT_EQ(WinampListLength(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_EQ(WinampCurrentFile(), QString());
    EXPECT_EQ(WinampIndexOf(QStringLiteral("/m/a.mp3")), -1);
}

TEST_F(PlayerOnBusTest, APlayerThatNeverAnswersIsNotRunningAndIsLeftAlone)
{
    ServiceHost host(bus, QStringLiteral("silent"));
    auto *silent = new testing_support::SilentService;
    // The silent object sits where Audacious would, so the name is found on the bus and only the
    // answers are missing.
    ASSERT_TRUE(host.publishVirtual(silent, kAudaciousPath));
    ASSERT_TRUE(host.own(kAudacious));

    EXPECT_FALSE(FindWinamp());
    // The search costs one call that runs into its timeout. The count staying at 1 to the end
    // shows that the later calls use that result; each would otherwise hold up the program for
    // another timeout.
    EXPECT_EQ(silent->calls.load(), 1);
    EXPECT_EQ(WinampPlayState(), 0);
    EXPECT_FALSE(FindWinamp()) << "still not answering";
    EXPECT_EQ(WinampCurrentFile(), QString());
    EXPECT_EQ(silent->calls.load(), 1) << "a player that let a call time out is not asked again at once";
}

} // namespace

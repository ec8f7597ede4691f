// One run against the real Audacious, headless on the test's private bus in a
// temporary home, playing through SDL's dummy driver, which keeps real time
// without a sound card: the remote control from enqueue to quit.
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/player/dbus_player.h"
#include "platform/player/player_folder.h"
#include "player/private_bus.h"
#include "shell/winamp.h"
#include "support/printers.h"
#include "support/temp_home.h"

namespace {

const QString kAudacious = QStringLiteral("org.atheme.audacious");

// An MPEG-1 Layer III stream of silent frames: 128 kbit/s, 44.1 kHz, mono,
// 417 bytes and 1152 samples (26.12 ms) a frame, side information all zero.
QByteArray silentMp3(int frames)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC0);
    return frame.repeated(frames);
}

template <typename Condition>
bool waitFor(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Outputs other than SDL's are switched off, so the player plays through
// SDL_AUDIODRIVER=dummy whatever sound system the machine has.
bool enableSdlOutputOnly(const QString &registryFile)
{
    QFile file(registryFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray plugin;
    bool sdlSeen = false;
    for (QByteArray &line : lines) {
        if (line.indexOf(" /") > 0 && !line.startsWith("enabled"))
            plugin = line;
        if (line.startsWith("enabled ") && plugin.startsWith("output ")) {
            const bool sdl = plugin.endsWith("/Output/sdlout.so");
            sdlSeen = sdlSeen || sdl;
            line = sdl ? "enabled 1" : "enabled 0";
        }
    }
    return sdlSeen && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(lines.join('\n')) > 0;
}

class RealAudacious {
public:
    RealAudacious(testing_support::PrivateBus &bus, const testing_support::TempHome &home)
        : bus_(bus.address())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.dataHome());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.home() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setProgram(QStandardPaths::findExecutable(QStringLiteral("audacious")));
        process_.setArguments({QStringLiteral("--headless")});
        process_.setStandardOutputFile(home.path() + QStringLiteral("/audacious.log"));
        process_.setStandardErrorFile(home.path() + QStringLiteral("/audacious.log"), QIODevice::Append);
    }

    ~RealAudacious()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    bool start(QDBusConnection &bus)
    {
        process_.start();
        if (!process_.waitForStarted(10000))
            return false;
        process_.closeWriteChannel();
        return waitFor([&] { return testing_support::PrivateBus::hasOwner(bus, kAudacious); }, 30000);
    }

    bool quit(QDBusConnection &bus)
    {
        const QDBusMessage quit = QDBusMessage::createMethodCall(
            kAudacious, QStringLiteral("/org/atheme/audacious"), kAudacious, QStringLiteral("Quit"));
        bus.call(quit, QDBus::Block, 5000);
        return process_.waitForFinished(20000);
    }

private:
    QString bus_;
    QProcess process_;
};

TEST(RealAudaciousTest, PlaysEnqueuedSongsAndFollowsThem)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("audacious")).isEmpty())
        << "audacious is installed by ./tunekit deps";
    testing_support::TempHome home;
    testing_support::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());

    // A first run writes the plugin registry; then only SDL's output plays.
    {
        RealAudacious first(bus, home);
        ASSERT_TRUE(first.start(client));
        ASSERT_TRUE(first.quit(client));
    }
    ASSERT_TRUE(enableSdlOutputOnly(home.configHome() + QStringLiteral("/audacious/plugin-registry")));
    RealAudacious audacious(bus, home);
    ASSERT_TRUE(audacious.start(client));

    platform::player::DBusPlayer remote(client);
    platform::player::PlayerScope scope(remote);

    const QString folder = home.dataHome() + QStringLiteral("/tunekit/player/");
    EXPECT_EQ(WinampExePath(), folder + QStringLiteral("audacious"));
    EXPECT_TRUE(QFileInfo(WinampExePath()).isSymLink());
    ASSERT_EQ(WinampFolder(), folder);

    const QString one = home.write(QStringLiteral("Música de prueba/one song.mp3"), silentMp3(200));
    const QString two = home.write(QStringLiteral("Música de prueba/dos #2 ü 100%.mp3"), silentMp3(200));

    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampListLength(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_EQ(WinampEnqueue(one), 1);
    EXPECT_EQ(WinampEnqueue(two), 1);
    ASSERT_EQ(WinampListLength(), 2);
    EXPECT_TRUE(WinampHasFile(one));
    EXPECT_EQ(WinampIndexOf(two), 1);

    EXPECT_EQ(WinampSetListPos(0), 1);
    EXPECT_EQ(WinampPlay(), 1);
    ASSERT_TRUE(waitFor([] { return WinampPlayState() == 1; }, 10000));
    EXPECT_TRUE(waitFor([] { return WinampPosition() >= 300; }, 10000));
    EXPECT_EQ(WinampTrackLength(), 5);
    EXPECT_EQ(WinampListPos(), 0);
    EXPECT_EQ(WinampCurrentFile(), one);

    EXPECT_EQ(WinampJumpTo(3, 500), 1);
    EXPECT_TRUE(waitFor([] { return WinampPosition() >= 3500; }, 5000));

    EXPECT_EQ(WinampSetListPos(1), 1);
    EXPECT_EQ(WinampListPos(), 1);
    EXPECT_TRUE(waitFor([&] { return WinampCurrentFile() == two; }, 5000));
    EXPECT_TRUE(waitFor([] { return WinampPlayState() == 1; }, 5000));

    EXPECT_EQ(WinampPause(), 1);
    EXPECT_TRUE(waitFor([] { return WinampPlayState() == 3; }, 5000));
    EXPECT_EQ(WinampStop(), 1);
    EXPECT_TRUE(waitFor([] { return WinampPlayState() == 0; }, 5000));

    ASSERT_EQ(WinampWritePlaylist(), 1);
    QFile file(folder + QStringLiteral("WINAMP.m3u"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("#EXTM3U"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("#EXTINF:5,"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], one);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("#EXTINF:5,"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], two);
    EXPECT_EQ(lines[5], QString());

    ASSERT_TRUE(audacious.quit(client));
    EXPECT_EQ(WinampPlayState(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_FALSE(FindWinamp());
}

} // namespace

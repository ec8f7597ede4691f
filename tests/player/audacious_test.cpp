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
#include "support/private_bus.h"
#include "shell/winamp.h"
#include "support/printers.h"
#include "support/real_audacious.h"
#include "support/temp_home.h"

namespace {

using testing_support::silentMp3;
using testing_support::waitFor;

TEST(RealAudaciousTest, PlaysEnqueuedSongsAndFollowsThem)
{
    testing_support::TempHome home;
    // Built on the home, so declared after it: the player is torn down before the home goes.
    testing_support::AudaciousInUse player(home);
    ASSERT_TRUE(player.failure().isEmpty()) << player.failure().toStdString();

    const QString folder = home.dataHome() + QStringLiteral("/tunekit/player/");
    // The program's path is a link in the program's own data folder, and that folder, not the one
    // Audacious is installed in, is where the playlist file is looked for below.
    EXPECT_EQ(WinampExePath(), folder + QStringLiteral("audacious"));
    EXPECT_TRUE(QFileInfo(WinampExePath()).isSymLink());
    ASSERT_EQ(WinampFolder(), folder);

    // Accents, blanks, "#" and "%" must come through the way to the player and back unchanged, as
    // both paths are compared again below.
    const QString one = home.write(QStringLiteral("Música de prueba/one song.mp3"), silentMp3(200));
    const QString two = home.write(QStringLiteral("Música de prueba/dos #2 ü 100%.mp3"), silentMp3(200));

    ASSERT_TRUE(FindWinamp());
    EXPECT_EQ(WinampListLength(), 0);
    // Positions count from 0, so -1 is left to say that there is no current entry.
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_EQ(WinampEnqueue(one), 1);
    EXPECT_EQ(WinampEnqueue(two), 1);
    ASSERT_EQ(WinampListLength(), 2);
    EXPECT_TRUE(WinampHasFile(one));
    EXPECT_EQ(WinampIndexOf(two), 1);

    EXPECT_EQ(WinampSetListPos(0), 1);
    EXPECT_EQ(WinampPlay(), 1);
    // The states are 1 for playing, 3 for paused and 0 for stopped. The player changes state in
    // its own time, so each change is waited for and not read at once.
    ASSERT_TRUE(waitFor([] { return WinampPlayState() == 1; }, 10000));
    EXPECT_TRUE(waitFor([] { return WinampPosition() >= 300; }, 10000));
    // The length is in whole seconds while the position above is in milliseconds.
    EXPECT_EQ(WinampTrackLength(), 5);
    EXPECT_EQ(WinampListPos(), 0);
    EXPECT_EQ(WinampCurrentFile(), one);

    // Second 3 and 500 ms make 3500 ms; the check is a lower bound because the song plays on.
    EXPECT_EQ(WinampJumpTo(3, 500), 1);
    EXPECT_TRUE(waitFor([] { return WinampPosition() >= 3500; }, 5000));

    EXPECT_EQ(WinampSetListPos(1), 1);
    // The list position is right as soon as the call returns, while the current file may follow
    // later and is waited for.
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
    // Two songs give a header and two lines each, and the last CR LF leaves an empty piece: 1 + 2
    // * 2 + 1 = 6. The assertion also guards the indexes used below.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("#EXTM3U"));
    // Only the start is compared, so the title after the comma is left open.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("#EXTINF:5,"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], one);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("#EXTINF:5,"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], two);
    EXPECT_EQ(lines[5], QString());

    ASSERT_TRUE(player.audacious().quit(player.client()));
    // Once the player has quit, the calls fall back to the answers for no player: stopped, and no
    // position.
    EXPECT_EQ(WinampPlayState(), 0);
    EXPECT_EQ(WinampListPos(), -1);
    EXPECT_FALSE(FindWinamp());
}

} // namespace

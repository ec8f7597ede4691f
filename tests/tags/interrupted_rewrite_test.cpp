// A rewrite killed at random moments, as a crash or a power cut ends it: the
// song is always whole, as it was or as it was to become, and no copy of it
// is left beside it or in the backup folder for the user to find.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <chrono>
#include <random>
#include <thread>

#include "platform/files.h"
#include "rows_fixture.h"
#include "shell/paths.h"
#include "support/child_process.h"

using namespace Qt::StringLiterals;
using testing_support::audioBytes;
using testing_support::ChildProcess;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;

namespace {

class InterruptedRewriteTest : public testing_support::RowsTest {
protected:
    // Rewrites the song with a new title in a child process, the backup on and
    // the catalogue left alone (the child shares no connection with the test).
    std::unique_ptr<ChildProcess> startRewrite(const QString &path)
    {
        const TagRead read = ReadMP3Info(path, false);
        return std::make_unique<ChildProcess>([read, path](const std::function<void()> &ready) {
            TagWriterSetup setup;
            setup.BackUpFiles = true;
            setup.UpdateDBAfterEditing = false;
            ID3v1Info v1 = read.V1;
            ID3v2Info v2 = read.V2;
            v2.Title = u"Retitled"_s;
            ready();
            const WriteResult result = RewriteTags(setup, {}, v1, v2, read.V2, read, path, true, true);
            return result.Outcome == WriteOutcome::Written ? 0 : 1;
        });
    }
};

} // namespace

TEST_F(InterruptedRewriteTest, AKilledRewriteLeavesTheSongWholeAndNoCopy)
{
    const QByteArray original = ID3v2TagBuilder(3)
                                    .text("TIT2", u"Song"_s)
                                    .text("TPE1", u"Artist"_s)
                                    .padding(256)
                                    .bytes()
                              + audioBytes(6 << 20, 11) + id3v1Block({.title = "Song", .track = 1});
    const QString path = music(u"killed/song.mp3"_s, original);
    const QString folder = QFileInfo(path).path();
    const QString backup = AppFolder() + u"/Backup/song.mp3"_s;
    if (!platform::createUnnamedFile(folder))
        GTEST_SKIP() << "this file system makes no unnamed files; rewrites name their file at once";

    // One rewrite to its end: how long it takes, and what it makes.
    auto trial = startRewrite(path);
    ASSERT_TRUE(trial->waitReady(30000));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(trial->wait(60000), 0);
    const qint64 rewriteUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    const QByteArray rewritten = bytesOf(path);
    ASSERT_NE(rewritten, original);
    ASSERT_EQ(bytesOf(backup), original);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", a rewrite takes " + std::to_string(rewriteUs) + " us");
    std::mt19937 random(seed);
    // Kills fall anywhere in a rewrite; one that comes after a rewrite ended
    // shows that rewrites are quicker than the first was (a busy machine),
    // and the later kills come sooner.
    qint64 lastMomentUs = rewriteUs + rewriteUs / 10;
    int cutShort = 0;
    int namingWindow = 0;
    constexpr int kKills = 16;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        music(u"killed/song.mp3"_s, original);
        auto child = startRewrite(path);
        ASSERT_TRUE(child->waitReady(30000));
        const qint64 momentUs = std::uniform_int_distribution<qint64>(0, lastMomentUs)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(momentUs));
        child->kill();
        const std::optional<int> ended = child->wait(30000);
        ASSERT_TRUE(ended.has_value());
        if (*ended == 0)
            lastMomentUs = std::max<qint64>(momentUs, 1000);

        const QByteArray song = bytesOf(path);
        ASSERT_TRUE(song == original || song == rewritten) << "the song is whole";
        cutShort += song == original ? 1 : 0;
        EXPECT_FALSE(QFileInfo::exists(backup + u".part"_s));
        if (QFileInfo::exists(backup)) {
            EXPECT_EQ(bytesOf(backup), original) << "a backup is whole or not there";
        }
        // The one moment a named copy can exist: between the new file taking
        // its temporary name and its rename over the song, two system calls
        // apart. Any other copy (a partial one above all) is debris.
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
        if (entries == QStringList({u"song.mp3"_s, u"song.mp3.bck"_s}) && song == original
            && bytesOf(path + u".bck"_s) == rewritten) {
            ++namingWindow;
            continue;
        }
        EXPECT_EQ(entries, QStringList({u"song.mp3"_s}));
    }
    EXPECT_GT(cutShort, 0) << "no kill came before the rewrite ended";
    // Linux has no call that puts a file over another by its descriptor, so
    // that instant cannot be closed; a busy machine stretches it, but a kill
    // lands there only now and then, never as often as this.
    EXPECT_LE(namingWindow, kKills / 4) << "the new file had its name for more than an instant";

    // The next write of the song clears what an interrupted one left where
    // unnamed files cannot be made.
    music(u"killed/song.mp3"_s, original);
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    music(u"killed/song.mp3.bck"_s, rewritten.left(1000));
    QDir().mkpath(AppFolder() + u"/Backup"_s);
    home.write(QDir(home.path()).relativeFilePath(backup + u".part"_s), original.left(1000));
    const TagRead read = ReadMP3Info(path, false);
    ID3v1Info v1 = read.V1;
    ID3v2Info v2 = read.V2;
    v2.Title = u"Retitled"_s;
    setup.BackUpFiles = true;
    EXPECT_EQ(RewriteTags(setup, {}, v1, v2, read.V2, read, path, true, true).Outcome, WriteOutcome::Written);
    EXPECT_EQ(bytesOf(path), rewritten);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, mode) << "the song keeps its permissions";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({u"song.mp3"_s}));
    EXPECT_FALSE(QFileInfo::exists(backup + u".part"_s));
    EXPECT_EQ(bytesOf(backup), original);
}

// Temporary files of killed runs, cleared by the next run; files that come
// from outside, read only when they are regular files; a full disk told as
// such.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/leftovers.h"
#include "platform/locked_file.h"
#include "support/child_process.h"
#include "support/full_disk.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

void make(const QString &path, const QByteArray &bytes = "left", qint64 ageSeconds = 0)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.flush(); // before the time is set, or the write would set it anew
    if (ageSeconds)
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

QString pid(qint64 id)
{
    return QString::number(id);
}

} // namespace

TEST(Leftovers, OnlyTheNamesOfAProcessThatIsGoneAreRemoved)
{
    TempHome home;
    const QString folder = home.path() + u"/music"_s;
    QDir().mkpath(folder);
    const QString gone = pid(testing_support::EndedProcessId());
    const QString alive = pid(QCoreApplication::applicationPid());
    const qint64 hours = 2 * 60 * 60;
    make(folder + u"/.a.mp3.part-"_s + gone + u"-9f3a"_s);           // its writer was killed
    make(folder + u"/.b.mp3.part-"_s + alive + u"-9f3a"_s, "", hours); // a writer at work, however old
    make(folder + u"/.c.mp3.part-9f3a"_s, "left", hours);              // an older version's, long ended
    make(folder + u"/.d.mp3.part-9f3b"_s);                              // an older version's, maybe at work
    make(folder + u"/.e.mp3.part-"_s + gone + u"-xyz"_s);             // not a name of ours
    make(folder + u"/e.mp3.part-"_s + gone + u"-9f3a"_s);             // not hidden: not ours
    make(folder + u"/song.mp3"_s);
    // A link or a folder of that name is never removed.
    ASSERT_EQ(::symlink("song.mp3", QFile::encodeName(folder + u"/.f.mp3.part-"_s + gone + u"-1"_s).constData()), 0);
    QDir().mkpath(folder + u"/.g.mp3.part-"_s + gone + u"-1"_s);

    const QRegularExpression ours(u"^\\..+\\.part-(?:(?<pid>[0-9]+)-)?[0-9a-f]+$"_s);
    EXPECT_EQ(platform::removeLeftovers(folder, ours), 2);
    EXPECT_EQ(entries(folder), (QStringList{u".b.mp3.part-"_s + alive + u"-9f3a"_s, u".d.mp3.part-9f3b"_s,
                                            u".e.mp3.part-"_s + gone + u"-xyz"_s, u".f.mp3.part-"_s + gone + u"-1"_s,
                                            u"e.mp3.part-"_s + gone + u"-9f3a"_s, u"song.mp3"_s}));
    EXPECT_TRUE(QFileInfo(folder + u"/.g.mp3.part-"_s + gone + u"-1"_s).isDir());

    // The names given match the pattern of their kind, with this process's id.
    const QString name = platform::temporaryNameBeside(folder + u"/song.mp3"_s, u"part"_s);
    EXPECT_EQ(QFileInfo(name).path(), folder);
    const QRegularExpressionMatch match =
        platform::temporaryNamePattern(u"song.mp3"_s, u"part"_s).match(QFileInfo(name).fileName());
    ASSERT_TRUE(match.hasMatch()) << name.toStdString();
    EXPECT_EQ(match.captured(u"pid"_s), alive);
    EXPECT_FALSE(platform::temporaryNamePattern(u"other.mp3"_s, u"part"_s).match(QFileInfo(name).fileName()).hasMatch());
}

// A settings or ini file is changed through a new version beside it; what a
// change killed midway left there (where the file system cannot make a file
// without a name) goes with the next change, and the file is as the change
// made it.
TEST(Leftovers, AChangeOfASettingsFileClearsWhatAKilledChangeLeft)
{
    TempHome home;
    const QString folder = home.configHome() + u"/tunekit"_s;
    QDir().mkpath(folder);
    const QString file = folder + u"/Tunedeck.ini"_s;
    make(file, "[Preferences]\r\nMP3 Directory=/music\r\n");
    const QString left = folder + u"/.Tunedeck.ini.new-"_s + pid(testing_support::EndedProcessId()) + u"-1f"_s;
    const QString working = folder + u"/.Tunedeck.ini.new-"_s + pid(QCoreApplication::applicationPid()) + u"-2f"_s;
    const QString other = folder + u"/.Listwright.ini.new-"_s + pid(testing_support::EndedProcessId()) + u"-1f"_s;
    make(left, "[Preferences]\r\nMP3 Dir");
    make(working);
    make(other);

    ASSERT_TRUE(platform::ini::write(file, u"Preferences"_s, u"Skin"_s, u"Blue"_s));

    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(working)); // its writer runs
    EXPECT_TRUE(QFileInfo::exists(other));   // another file's, cleared by its own changes
    EXPECT_EQ(platform::ini::value(file, u"Preferences"_s, u"MP3 Directory"_s), u"/music"_s);
    EXPECT_EQ(platform::ini::value(file, u"Preferences"_s, u"Skin"_s), u"Blue"_s);
}

// A pipe, a device, a socket or a folder where a file is expected is refused
// at once with what it is; opening a pipe without a writer never waits.
TEST(RegularFiles, OnlyARegularFileIsOpenedAndNothingWaits)
{
    TempHome home;
    const QString file = home.write(u"song.mp3"_s, "ID3");
    const QString pipe = home.file(u"pipe.mp3"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString socket = home.file(u"s.mp3"_s);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socket).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QString folder = home.file(u"folder.mp3"_s);
    QDir().mkpath(folder);

    struct Case {
        QString path;
        QString why; // empty: opened
    };
    const Case cases[] = {
        {file, {}},
        {pipe, u"It is a pipe, not a file"_s},
        {u"/dev/zero"_s, u"It is a device, not a file"_s},
        {socket, u"It is a socket, not a file"_s},
        {folder, QString::fromLocal8Bit(std::strerror(EISDIR))},
        {home.file(u"missing.mp3"_s), QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        qint64 size = -1;
        const int fd = platform::openRegularFile(AT_FDCWD, QFile::encodeName(c.path).constData(), &why, &size);
        EXPECT_EQ(fd >= 0, c.why.isEmpty());
        EXPECT_EQ(why, c.why);
        if (fd >= 0) {
            EXPECT_EQ(size, 3);
            // Read as any file is: the flag that kept the open from waiting is gone.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            ::close(fd);
        }
        QFile qfile(c.path);
        QString qwhy;
        EXPECT_EQ(platform::openRegularFile(qfile, &qwhy), c.why.isEmpty());
        EXPECT_EQ(qwhy, c.why);
        if (qfile.isOpen())
            EXPECT_EQ(qfile.readAll(), QByteArray("ID3"));
    }
    ::close(listening);
}

// A disk that fills up takes part of a write, which tells no reason (Qt says
// "Unknown error"); the writer goes on until the system tells its own,
// whether the bytes went straight to the file or through the file's buffer.
TEST(RegularFiles, AWriteTheDiskCutsShortTellsTheSystemsReason)
{
    testing_support::TempHome home;
    const QString small = home.path() + u"/small"_s;
    ASSERT_TRUE(QDir().mkpath(small));
    testing_support::SmallFileSystem disk(small, 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
    ASSERT_TRUE(disk.fill(16 * 1024));
    const QByteArray block(256 * 1024, 'x');
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    enum class Kind { OneBlock, Unbuffered, SmallWritesThenFlush, SaveFile };
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {
        {"one block, buffered file", Kind::OneBlock},
        {"one block, unbuffered file", Kind::Unbuffered},
        {"small writes through the buffer, then a flush", Kind::SmallWritesThenFlush},
        {"a file saved whole", Kind::SaveFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = small + u"/written"_s;
        QString error;
        bool written = true;
        if (c.kind == Kind::SaveFile) {
            QSaveFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            written = platform::writeAll(out, block, error) && platform::flushAll(out, error);
        } else {
            QFile out(path);
            ASSERT_TRUE(out.open(c.kind == Kind::Unbuffered ? QIODevice::WriteOnly | QIODevice::Unbuffered
                                                            : QIODevice::WriteOnly));
            if (c.kind == Kind::SmallWritesThenFlush) {
                for (qsizetype done = 0; written && done < block.size(); done += 100)
                    written = platform::writeAll(out, block.mid(done, 100), error);
                written = written && platform::flushAll(out, error);
            } else {
                written = platform::writeAll(out, block, error);
            }
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, noSpace);
        QFile::remove(path);
    }
}

TEST(RegularFiles, AFullDiskIsToldByTheSystemsAndTheDatabasesWords)
{
    const struct {
        QString reason;
        bool full;
    } cases[] = {
        {QString::fromLocal8Bit(std::strerror(ENOSPC)), true},
        {u"The new version could not be written ("_s + QString::fromLocal8Bit(std::strerror(EDQUOT)) + u")"_s, true},
        {u"Error: database or disk is full"_s, true},
        {QString::fromLocal8Bit(std::strerror(EACCES)), false},
        {u"Error: disk I/O error"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::reasonIsDiskFull(c.reason), c.full) << c.reason.toStdString();
}

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "listwright/staged_files.h"
#include "support/child_process.h"
#include "support/printers.h"

namespace {

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

void make(const QString &path, const QByteArray &bytes, qint64 ageSeconds = 0)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush(); // before the time is set, or the write would set it anew
    if (ageSeconds)
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

TEST(StagedFiles, FilesTakeTheirPlacesOnlyOnCommit)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Rock.txt"));
    make(target, "earlier");
    QString error;
    {
        StagedFiles staged;
        const QString temporary = staged.stage(target, error);
        make(temporary, "newer");
        EXPECT_EQ(entries(dir.path()).size(), 2);
    } // not committed: the temporary file goes, the earlier file stays
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Rock.txt")});
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    earlier.close();

    StagedFiles staged;
    make(staged.stage(target, error), "newer");
    ASSERT_TRUE(staged.commit(error)) << error.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Rock.txt")});
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "newer");
}

// A list name as long as the system takes leaves no room for the temporary
// name beside it: that is a failure with its reason, and nothing is left.
TEST(StagedFiles, NoRoomForATemporaryNameIsAFailureWithItsReason)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QString(250, u'x') + QStringLiteral(".xlsx"));
    make(target, "earlier");
    StagedFiles staged;
    QString error;
    EXPECT_TRUE(staged.stage(target, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(staged.temporaryFiles().isEmpty());
    EXPECT_TRUE(staged.commit(error)) << "nothing staged, nothing to put in place";
    EXPECT_EQ(entries(dir.path()), QStringList{QFileInfo(target).fileName()});
}

// What a killed run left is cleared by the next run of that name; another
// run's fresh files and other names are left alone.
TEST(StagedFiles, LeftoversOfAKilledRunAreCleared)
{
    QTemporaryDir dir;
    const qint64 old = 2 * 60 * 60;
    make(dir.filePath(QStringLiteral(".Rock.txt.AbC123")), "left", old);
    make(dir.filePath(QStringLiteral(".Rock.txt.old-1x2y3z")), "left", old);
    make(dir.filePath(QStringLiteral(".Rock.txt.Fresh1")), "running");
    make(dir.filePath(QStringLiteral(".Rock.txt.notes~")), "mine", old);
    make(dir.filePath(QStringLiteral(".Pop.txt.AbC123")), "other", old);
    // Names that tell their run: gone however fresh once it has ended, kept
    // while it runs.
    const QString gone = QString::number(testing_support::EndedProcessId());
    const QString running = QString::number(QCoreApplication::applicationPid());
    make(dir.filePath(QStringLiteral(".Rock.txt.new-%1-1f").arg(gone)), "left");
    make(dir.filePath(QStringLiteral(".Rock.txt.old-%1-2f").arg(gone)), "left");
    make(dir.filePath(QStringLiteral(".Rock.txt.new-%1-3f").arg(running)), "running", old);
    make(dir.filePath(QStringLiteral(".Pop.txt.new-%1-1f").arg(gone)), "other");
    // The zip library's own temporary files of a new list ("." and six
    // letters or digits after its name), by the same rule.
    make(dir.filePath(QStringLiteral(".Rock.txt.new-%1-4f.aB3xYz").arg(gone)), "left");
    make(dir.filePath(QStringLiteral(".Rock.txt.new-%1-5f.Qw9eRt").arg(running)), "running", old);
    make(dir.filePath(QStringLiteral(".Rock.txt.new-%1-6f.notes~").arg(gone)), "mine", old);
    StagedFiles staged;
    QString error;
    const QString temporary = staged.stage(dir.filePath(QStringLiteral("Rock.txt")), error);
    QStringList expected = {QStringLiteral(".Pop.txt.AbC123"), QStringLiteral(".Rock.txt.Fresh1"),
                            QStringLiteral(".Rock.txt.notes~"), QFileInfo(temporary).fileName(),
                            QStringLiteral(".Rock.txt.new-%1-3f").arg(running),
                            QStringLiteral(".Pop.txt.new-%1-1f").arg(gone),
                            QStringLiteral(".Rock.txt.new-%1-5f.Qw9eRt").arg(running),
                            QStringLiteral(".Rock.txt.new-%1-6f.notes~").arg(gone)};
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
}

} // namespace

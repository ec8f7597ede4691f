/*
 * Checks how path text is split into file name, folder and parent name, how trailing NULs are cut,
 * when a path counts as existing, and how the application folder is given. The splitting and
 * cutting tests work on text alone, while the other two need a temporary home with real files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "shell/paths.h"
#include "support/printers.h"
#include "support/temp_home.h"

TEST(Paths, PiecesOfAPath)
{
    struct Case { const char *path, *name, *folder, *parent; };
    // The folder keeps its closing slash and the parent name has none. A path ending in a slash
    // has an empty name, and a file directly under "/" has an empty parent. A backslash is an
    // ordinary character of the name.
    const Case cases[] = {
        {"/music/Rock/song.mp3", "song.mp3", "/music/Rock/", "Rock"},
        {"/music/Rock/", "", "/music/Rock/", "Rock"},
        {"song.mp3", "song.mp3", "", ""},
        {"/song.mp3", "song.mp3", "/", ""},
        {"/music/a b/it's.mp3", "it's.mp3", "/music/a b/", "a b"},
        {"/music/back\\slash.mp3", "back\\slash.mp3", "/music/", "music"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(GetFileName(path), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(GetFolder(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(GetParentFolderName(path), QString::fromUtf8(c.parent)) << c.path;
    }
}

TEST(Paths, StripNullsCutsOnlyTrailingNuls)
{
    const QChar nul(u'\0');
    EXPECT_EQ(StripNulls(QStringLiteral("abc") + nul + nul), QStringLiteral("abc"));
    // Text made up of nothing but NULs shrinks to empty.
    EXPECT_EQ(StripNulls(QString(3, nul)), QString());
    EXPECT_EQ(StripNulls(QStringLiteral("a") + nul + QStringLiteral("b")),
              QStringLiteral("a") + nul + QStringLiteral("b"));
    EXPECT_EQ(RTrimNulls(QStringLiteral("x") + nul), QStringLiteral("x"));
}

TEST(Paths, FileExistsIsFalseOnlyForWhatIsNotThere)
{
    testing_support::TempHome home;
    const QString file = home.write(QStringLiteral("a.mp3"), "x");
    const QString locked = home.write(QStringLiteral("locked.mp3"), "x");
    // Without read permission the file cannot be opened for reading, so existence must not be
    // tested that way.
    QFile(locked).setPermissions(QFileDevice::WriteOwner);
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(home.path())) << "a folder counts as there";
    EXPECT_TRUE(FileExists(locked)) << "an unreadable file is still there";
    EXPECT_FALSE(FileExists(home.path() + QStringLiteral("/missing.mp3")));
    EXPECT_FALSE(FileExists(home.path() + QStringLiteral("/nofolder/a.mp3")));
    // A file used as a folder leads nowhere and counts as missing.
    EXPECT_FALSE(FileExists(file + QStringLiteral("/below-a-file")));
    EXPECT_FALSE(FileExists(QString()));
}

TEST(Paths, AppFolderHasNoTrailingSlash)
{
    testing_support::TempHome home;
    EXPECT_EQ(AppFolder(), home.appFolder());
    // The same folder given with a closing slash must yield the same text.
    qputenv("TUNEKIT_HOME", QFile::encodeName(home.appFolder() + QStringLiteral("/")));
    EXPECT_EQ(AppFolder(), home.appFolder());
}

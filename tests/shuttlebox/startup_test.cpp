// What the start-up makes of the settings and the command line, and the small
// file helpers: the trailing "/", what is at a path, the files that move.
#include <QFile>

#include "platform/settings.h"
#include "shuttle_fixture.h"
#include "shuttlebox/shuttle_files.h"
#include "shuttlebox/shuttlebox_settings.h"

namespace shuttle_testing {
namespace {

// Null removes the key, so a test can tell a setting that was never saved from one saved as an
// empty text.
void setOrRemove(const QString &program, const QString &key, const char *value)
{
    if (value)
        platform::settings::save(program, QStringLiteral("Preferences"), key, QString::fromUtf8(value));
    else
        platform::settings::remove(program, QStringLiteral("Preferences"), key);
}

TEST(StartDecisionTest, TheDialogOpensUnlessBothFoldersAreKnownAndNoneIsAskedFor)
{
    testing_support::TempHome home;
    // Without a saved target, the files move into Tunedeck's folder: in the second row /in/ is
    // saved as the source and /music/ as the MP3 Directory, so /music/ is expected and no dialog.
    // With neither folder known the target is "999", and the dialog must open. An unsaved ReList
    // counts as on; of the values tried, just "0" turns it off.
    const struct {
        const char *what;
        const char *commandLine;
        const char *source;   // saved SourcePath; nullptr: never saved
        const char *target;   // saved TargetPath
        const char *mp3Folder; // Tunedeck's MP3 Directory
        const char *reList;
        bool dialog;
        const char *movesInto;
        bool relists;
    } cases[] = {
        {"first start", "", nullptr, nullptr, nullptr, nullptr, true, "999", true},
        {"source only: into Tunedeck's folder", "", "/in/", nullptr, "/music/", nullptr, false, "/music/", true},
        {"source only, no MP3 folder: never a default", "", "/in/", nullptr, nullptr, nullptr, true, "999", true},
        {"both saved", "", "/in/", "/other/", "/music/", "0", false, "/other/", false},
        {"/C asks for it", "/C", "/in/", "/other/", nullptr, "1", true, "/other/", true},
        {"/c too", "/c", "/in/", "/other/", nullptr, nullptr, true, "/other/", true},
        {"nothing may stand around it", " /C", "/in/", "/other/", nullptr, nullptr, false, "/other/", true},
        {"nor after it", "/C x", "/in/", "/other/", nullptr, nullptr, false, "/other/", true},
        {"no source, target saved", "", nullptr, "/other/", nullptr, nullptr, true, "/other/", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One TempHome serves the whole loop, so each row sets or removes all four keys. Otherwise
        // the /music/ saved by the second row would still be there in the third, which needs no
        // MP3 folder at all.
        setOrRemove(QStringLiteral("Shuttlebox"), QStringLiteral("SourcePath"), c.source);
        setOrRemove(QStringLiteral("Shuttlebox"), QStringLiteral("TargetPath"), c.target);
        setOrRemove(QStringLiteral("Shuttlebox"), QStringLiteral("ReList"), c.reList);
        setOrRemove(QStringLiteral("Tunedeck"), QStringLiteral("MP3 Directory"), c.mp3Folder);
        const shuttle::StartDecision d = shuttle::DecideStart(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(d.showSettings, c.dialog);
        EXPECT_EQ(d.target, QString::fromUtf8(c.movesInto));
        EXPECT_EQ(d.reList, c.relists);
    }
}

// The path is changed in place. One that already ends in a slash stays as it is, and an empty one
// becomes "/", which names the root folder.
TEST(ShuttleFilesTest, AddBackslashEndsAFolderWithOneSlash)
{
    const struct {
        const char *in, *out;
    } cases[] = {{"", "/"}, {"/music", "/music/"}, {"/music/", "/music/"}, {"rel", "rel/"}};
    for (const auto &c : cases) {
        QString path = QString::fromUtf8(c.in);
        AddBackslash(path);
        EXPECT_EQ(path, QString::fromUtf8(c.out));
    }
}

TEST_F(ShuttleTest, OnlyRegularMP3FilesDirectlyInTheFolderMoveEachOnceSorted)
{
    // Three of these eight names qualify, whatever the case of their extension. The hidden file
    // stays out, "mp3" has no dot, and "b.mp3.bak" and "c.mp33" end in something else.
    for (const char *name : {"b.mp3", "Song.MP3", "a.Mp3", ".hidden.mp3", "x.kvx", "b.mp3.bak", "mp3", "c.mp33"})
        put(source, QString::fromUtf8(name));
    // The folder's own name ends in .mp3, so the name alone must not decide; the file inside it
    // shows that the search does not go down into folders.
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("folder.mp3")));
    put(source + QStringLiteral("folder.mp3/"), QStringLiteral("inner.mp3"));
    // Listing the link as well would bring the content of b.mp3 in twice.
    ASSERT_TRUE(QFile::link(source + QStringLiteral("b.mp3"), source + QStringLiteral("link.mp3")));
    // The order goes by character code, capitals first: "S" is 83 and "a" is 97. A sort blind to
    // case would put Song.MP3 last.
    EXPECT_EQ(FilesWithExtension(source, QStringLiteral("mp3")),
              QStringList({QStringLiteral("Song.MP3"), QStringLiteral("a.Mp3"), QStringLiteral("b.mp3")}));
    EXPECT_EQ(FilesWithExtension(source, QStringLiteral("kvx")), QStringList({QStringLiteral("x.kvx")}));
}

TEST_F(ShuttleTest, FileFoundTellsThereAbsentAndCannotTellApart)
{
    put(target, QStringLiteral("there.mp3"));
    // The link's goal does not exist, but its name in the folder is taken, so Exists is expected.
    ASSERT_TRUE(QFile::link(target + QStringLiteral("nowhere"), target + QStringLiteral("broken.mp3")));
    // A folder that is a loop of links cannot be looked into.
    ASSERT_TRUE(QFile::link(target + QStringLiteral("loop"), target + QStringLiteral("loop")));
    // In "there.mp3/inside.mp3" a regular file stands where a folder should be, so nothing can
    // exist below it: Absent. The loop gives an error that settles nothing either way.
    const struct {
        const char *name;
        platform::Presence found;
    } cases[] = {
        {"there.mp3", platform::Presence::Exists},
        {"missing.mp3", platform::Presence::Absent},
        {"broken.mp3", platform::Presence::Exists},
        {"there.mp3/inside.mp3", platform::Presence::Absent},
        {"loop/song.mp3", platform::Presence::CannotTell},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_EQ(FileFound(target + QString::fromUtf8(c.name), &why), c.found);
        // Checks both directions: a reason is given when the answer is CannotTell and left empty
        // for the two definite answers.
        EXPECT_EQ(why.isEmpty(), c.found != platform::Presence::CannotTell) << why.toStdString();
    }
}

} // namespace
} // namespace shuttle_testing

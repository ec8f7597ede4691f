// Moving files: collisions and the overwrite question, set-aside files, the
// folders refused, moves across file systems, a failure at every step (each
// leaving the source byte for byte), and the programs started afterwards.
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>

#include "platform/appfolder.h"
#include "shuttle_fixture.h"
#include "shuttlebox/frmmain.h"
#include "shuttlebox/move_them.h"
#include "support/child_process.h"
#include "support/full_disk.h"

using platform::RenameResult;
using testing_support::ShellCall;

namespace shuttle_testing {
namespace {

// Runs file moves between two real temporary folders and compares the names and bytes in both with
// what was there before. A fixture supplies the folders, a progress view, a clock and doubles that
// record prompts and program starts; a derived fixture puts the target on a second file system, so
// that moving means copying and deleting. Tests mostly walk a table of cases, emptying the folders
// before each one. Failures are forced by passing a replacement set of file steps to the run,
// which otherwise uses the system's own.
class MovesTest : public ShuttleTest {
protected:
    // Builds a new run for each call, so that no state of one move reaches the next. A test forces
    // a failure by handing in its own steps, which must outlive the call.
    MoveRun::Outcome moveThem(bool reList = true, platform::FileSteps &steps = platform::systemFileSteps())
    {
        MoveRun run(view, steps, clock);
        // The run gets copies of the paths, so the fixture's source and target still hold their
        // values for the checks afterwards, whatever the run does with its arguments.
        QString s = source, t = target;
        return run.MoveThem(s, t, reList);
    }

    // Empties both folders.
    void clearFolders()
    {
        // Removing the folder and making it again also takes hidden files and subfolders. It works
        // on whatever target currently names, so a test that redirects target must mind when it
        // calls this.
        for (const QString &folder : {source, target}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
    }

    // Puts each recorded start on one line, the program's file name and then its arguments, as in
    // "Listwright /auto". Dropping the folder keeps expected values free of the place the tests
    // run from.
    QStringList programStarts() const
    {
        QStringList out;
        for (const ShellCall &c : shell.calls())
            out << QFileInfo(c.program).fileName() + u' ' + c.arguments.join(u' ');
        return out;
    }
};

TEST_F(MovesTest, EachFileMovesOnceAndOnlyYesReplacesAFileInTheTarget)
{
    // Folder contents by name; "source:x" and "target:x" stand for the bytes
    // the file x had in that folder before the move.
    using Files = QMap<QString, QString>;
    // The answers are given in the order of the questions, and their count is also the number of
    // questions expected. In "No keeps both" a.mp3 collides and is declined while b.mp3 moves
    // without a question, so one vbNo is enough.
    const struct {
        const char *what;
        QStringList inSource;
        QStringList inTarget;
        QList<int> answers;
        Files sourceAfter;
        Files targetAfter;
        QStringList moved;
        QStringList failures; // how each failure begins
    } cases[] = {
        {"no collision", {"a.mp3", "b.mp3"}, {}, {}, {}, {{"a.mp3", "source:a.mp3"}, {"b.mp3", "source:b.mp3"}},
         {"a.mp3", "b.mp3"}, {}},
        {"Yes replaces", {"a.mp3"}, {"a.mp3"}, {platform::vbYes}, {}, {{"a.mp3", "source:a.mp3"}}, {"a.mp3"}, {}},
        {"No keeps both", {"a.mp3", "b.mp3"}, {"a.mp3"}, {platform::vbNo}, {{"a.mp3", "source:a.mp3"}},
         {{"a.mp3", "target:a.mp3"}, {"b.mp3", "source:b.mp3"}}, {"b.mp3"}, {}},
        {"capitals move under their name", {"Song.MP3"}, {}, {}, {}, {{"Song.MP3", "source:Song.MP3"}}, {"Song.MP3"}, {}},
        {"a declined Song.MP3 comes back as itself", {"Song.MP3"}, {"Song.MP3"}, {platform::vbNo},
         {{"Song.MP3", "source:Song.MP3"}}, {{"Song.MP3", "target:Song.MP3"}}, {}, {}},
        {"a leftover x.kvx takes the freed name", {"x.mp3", "x.kvx"}, {}, {}, {{"x.mp3", "source:x.kvx"}},
         {{"x.mp3", "source:x.mp3"}}, {"x.mp3"}, {}},
        {"a leftover x.kvx beside a declined x.mp3", {"x.mp3", "x.kvx"}, {"x.mp3"}, {platform::vbNo},
         {{"x.kvx", "source:x.kvx"}, {"x.mp3", "source:x.mp3"}}, {{"x.mp3", "target:x.mp3"}}, {},
         {"x.kvx: it cannot take back the name x.mp3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearFolders();
        // A new object for each case, so that the prompts counted below belong to this case alone.
        testing_support::ScriptedDialogs answers;
        // Holds the bytes under labels such as "source:a.mp3", read before the move because
        // afterwards a file may have gone, been replaced or taken another name. The expected
        // folders refer to these labels.
        QMap<QString, QByteArray> before;
        for (const QString &name : c.inSource)
            before[QStringLiteral("source:") + name] = bytesOf(put(source, name));
        // The target's file gets other bytes than the source's file of the same name, "old a.mp3"
        // for a.mp3. Without that difference a replaced file could not be told from a kept one.
        for (const QString &name : c.inTarget)
            before[QStringLiteral("target:") + name] = bytesOf(put(target, name, "old " + name.toUtf8()));
        for (int a : c.answers)
            answers.answer(a);

        const MoveRun::Outcome out = moveThem();
        EXPECT_TRUE(out.refusal.isEmpty());
        QStringList moved;
        // The folder and the name are simply joined, so source and target must end in a slash.
        for (const QString &name : c.moved)
            moved << target + name;
        EXPECT_EQ(out.moved, moved);
        // Stops the test on a different count, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(out.failures.size(), c.failures.size()) << out.failures.join(u'\n').toStdString();
        for (qsizetype i = 0; i < c.failures.size(); ++i)
            EXPECT_TRUE(out.failures[i].startsWith(source + c.failures[i])) << out.failures[i].toStdString();

        // Equal counts catch a question too many as well as one that was never asked.
        ASSERT_EQ(answers.prompts().size(), size_t(c.answers.size()));
        for (const testing_support::Prompt &p : answers.prompts()) {
            EXPECT_TRUE(p.text.endsWith(QStringLiteral("' already exists in the target path.\nDo you want to overwrite it?")));
            // The second button of a Yes/No question is No, so pressing Enter without reading must
            // not overwrite anything.
            EXPECT_EQ(p.style, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbInformation);
        }
        // Checks both folders the same way: first the exact set of names, then the bytes behind
        // each name. For the leftover x.kvx, the source must list just x.mp3, and its bytes must
        // equal those recorded as "source:x.kvx".
        const struct {
            const QString &folder;
            const Files &expected;
        } after[] = {{source, c.sourceAfter}, {target, c.targetAfter}};
        for (const auto &a : after) {
            // The keys of a QMap come out sorted, so namesIn has to return its names in that order
            // too.
            EXPECT_EQ(namesIn(a.folder), a.expected.keys());
            for (auto it = a.expected.begin(); it != a.expected.end(); ++it)
                EXPECT_EQ(bytesOf(a.folder + it.key()), before.value(it.value())) << it.key().toStdString();
        }
    }
}

TEST_F(MovesTest, FoldersThatCannotBeUsedMoveNothing)
{
    // One song serves all the cases, since a refused run must leave it where it is; the checks
    // after the loop would show a run that took it.
    put(source, QStringLiteral("a.mp3"));
    // The link has no trailing slash and a name unlike the target's, so comparing the path texts
    // would not show that it leads to the source folder.
    const QString link = home.path() + QStringLiteral("/incoming-link");
    ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("/incoming"), link));
    // Three spellings of the source folder must count as the same folder. Just the beginning of
    // each refusal is given, as some go on with the path in quotes.
    const struct {
        const char *what;
        QString src, tgt;
        const char *refusal;
    } cases[] = {
        {"same folder", source, source, "The source and the target are the same folder"},
        {"the same through a link", source, link, "The source and the target are the same folder"},
        {"the same without its slash", source, home.path() + QStringLiteral("/incoming"),
         "The source and the target are the same folder"},
        {"missing target", source, home.path() + QStringLiteral("/nowhere/"), "The target folder \""},
        {"missing source", home.path() + QStringLiteral("/nowhere/"), target, "The source folder \""},
        {"a file for a folder", source, source + QStringLiteral("a.mp3"), "The target folder \""},
        {"no source at all", QString(), target, "No source folder was given."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MoveRun run(view, platform::systemFileSteps(), clock);
        QString s = c.src, t = c.tgt;
        const MoveRun::Outcome out = run.MoveThem(s, t, true);
        EXPECT_TRUE(out.refusal.startsWith(QString::fromUtf8(c.refusal))) << out.refusal.toStdString();
        EXPECT_TRUE(out.moved.isEmpty());
        EXPECT_TRUE(out.failures.isEmpty());
    }
    // These look at the fixture's own recorders after the loop, so they cover all the cases
    // together: a refusal comes before any program start, any question and the showing of the
    // progress view.
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_TRUE(dialogs.prompts().empty());
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(namesIn(source), QStringList({QStringLiteral("a.mp3")}));
    EXPECT_EQ(bytesOf(source + QStringLiteral("a.mp3")), songBytes(QStringLiteral("a.mp3")));
}

TEST_F(MovesTest, TunedeckAddsTheMovedFilesBeforeListwrightListsThem)
{
    const QString tunedeck = platform::executableFolder() + QStringLiteral("/Tunedeck");
    // Tunedeck's end decides what follows. A nonzero status or a failed start is reported and
    // Listwright still starts, whereas a Tunedeck still at work keeps Listwright from starting.
    // With no file moved, Tunedeck is not started at all.
    const struct {
        const char *what;
        QStringList files;
        bool reList;
        platform::ProgramEnd tunedeckEnd;
        QStringList starts;
        QStringList failures;
    } cases[] = {
        {"two files", {"b.mp3", "a b.mp3"}, true, {platform::ProgramEnd::Exited, 0, {}},
         {"Tunedeck " + target + "a b.mp3 " + target + "b.mp3", "Listwright /auto"}, {}},
        {"re-list off", {"a.mp3"}, false, {platform::ProgramEnd::Exited, 0, {}}, {"Tunedeck " + target + "a.mp3"}, {}},
        {"nothing to move", {}, true, {platform::ProgramEnd::Exited, 0, {}}, {"Listwright /auto"}, {}},
        {"Tunedeck could not add them all", {"a.mp3"}, true, {platform::ProgramEnd::Exited, 3, {}},
         {"Tunedeck " + target + "a.mp3", "Listwright /auto"},
         {"Tunedeck: it could not add every moved file to the catalogue (exit status 3)"}},
        {"Tunedeck missing", {"a.mp3"}, true, {platform::ProgramEnd::NotStarted, -1, "No such file or directory"},
         {"Tunedeck " + target + "a.mp3", "Listwright /auto"},
         {"Tunedeck: it could not be started: No such file or directory"}},
        {"Tunedeck still busy", {"a.mp3"}, true, {platform::ProgramEnd::StillRunning, -1, {}},
         {"Tunedeck " + target + "a.mp3"},
         {"Tunedeck: it was still adding the moved files after 31 seconds",
          "Listwright: not started, as Tunedeck had not finished"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearFolders();
        // Each case records its own starts and has its own scripted end for Tunedeck, which must
        // be set before the run begins.
        testing_support::RecordingShell starts;
        starts.setProgramEnd(c.tunedeckEnd);
        testing_support::RecordingProgress progress;
        // The files are put in as b.mp3, then "a b.mp3", yet Tunedeck is expected to get them by
        // name, "a b.mp3" first.
        for (const QString &f : c.files)
            put(source, f);
        MoveRun run(progress, platform::systemFileSteps(), clock);
        QString s = source, t = target;
        const MoveRun::Outcome out = run.MoveThem(s, t, c.reList);
        EXPECT_EQ(out.failures, c.failures);
        QStringList seen;
        for (const ShellCall &call : starts.calls()) {
            seen << QFileInfo(call.program).fileName() + u' ' + call.arguments.join(u' ');
            // The kind of call tells the two programs apart: Tunedeck is waited for, Listwright is
            // started by another kind of call.
            if (call.kind == ShellCall::StartProgramAndWait) {
                EXPECT_EQ(call.program, tunedeck);
                // The wait allowed is worked out from the number of files handed over, here the
                // number of arguments, so that both sides use the same function.
                EXPECT_EQ(call.waitMs, TunedeckWaitMs(call.arguments.size()));
            } else {
                EXPECT_EQ(call.program, platform::executableFolder() + QStringLiteral("/Listwright"));
            }
        }
        EXPECT_EQ(seen, c.starts);
        // The text follows the re-list switch and not the start itself: it is also expected when
        // Tunedeck is still busy and Listwright is left out.
        EXPECT_EQ(progress.texts.contains(QStringLiteral("Creating List of MP3s")), c.reList);
        EXPECT_EQ(progress.texts.last(), QStringLiteral("Creating the new Winamp's Playlist file..."));
        // The first maximum is the number of files but at least 1: two files give 2, an empty
        // source gives 1.
        EXPECT_EQ(progress.maxima.first(), qMax(1, int(c.files.size())));
    }
}

// The window tells the failures in one message at the end and ends the
// program with a status that says whether all went well.
TEST_F(MovesTest, TheProgramEndsWithAStatusAndOneMessageForEveryFailure)
{
    // Each status of the window is paired with the message it shows. Done has none, Failures lists
    // what went wrong, and Refused gives the reason that no move began.
    const struct {
        const char *what;
        QString src;
        platform::ProgramEnd tunedeck;
        int status;
        const char *message; // how the one message begins; nullptr: none
    } cases[] = {
        {"all went well", source, {platform::ProgramEnd::Exited, 0, {}}, frmMain::Done, nullptr},
        {"Tunedeck failed", source, {platform::ProgramEnd::Exited, 3, {}}, frmMain::Failures,
         "Shuttlebox could not do everything:\n\nTunedeck: it could not add every moved file"},
        {"no such source", home.path() + QStringLiteral("/gone/"), {platform::ProgramEnd::Exited, 0, {}},
         frmMain::Refused, "The source folder \""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearFolders();
        put(source, QStringLiteral("a.mp3"));
        testing_support::ScriptedDialogs answers;
        // The messages have no scripted answer here; they are allowed and then checked through
        // messages() below.
        answers.allowUnscriptedMessages();
        testing_support::RecordingShell starts;
        starts.setProgramEnd(c.tunedeck);
        frmMain window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Moving MP3s"));
        EXPECT_EQ(window.MoveThem(c.src, target, false), c.status);
        // A null message means the window must stay silent, so any prompt at all is wrong and the
        // checks of the text are skipped.
        if (!c.message) {
            EXPECT_TRUE(answers.prompts().empty());
            continue;
        }
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_TRUE(answers.messages().first().startsWith(QString::fromUtf8(c.message)))
            << answers.messages().first().toStdString();
    }
}

// A target folder on a disk that fills up with the move: the message says
// the disk is full before what failed, with the system's reason, and the
// song stays whole in the source folder.
TEST_F(MovesTest, AFullTargetDiskIsToldFirst)
{
    const QString small = home.path() + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(small));
    // The file system is 1 MiB and gets filled before the move, so the song of 256 KiB no longer
    // fits and the copy runs into a real error of the system instead of a forced one.
    testing_support::SmallFileSystem disk(small, 1024 * 1024);
    // Mounting depends on what the machine permits, so a refusal skips the test and gives the
    // reason instead of failing.
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
    const QByteArray song(256 * 1024, 'x');
    const QString big = put(source, QStringLiteral("big.mp3"), song);
    ASSERT_TRUE(disk.fill(16 * 1024));
    testing_support::ScriptedDialogs answers;
    answers.answer(platform::vbOK);
    frmMain window;
    EXPECT_EQ(window.MoveThem(source, small + u'/', false), frmMain::Failures);
    ASSERT_EQ(answers.messages().size(), 1);
    const QString message = answers.messages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("The disk is full.\n\nShuttlebox could not do everything:\n\n")
                                   + big + QStringLiteral(": ")))
        << message.toStdString();
    // The expected reason is taken from strerror, so the check holds in whatever language the C
    // library words its messages.
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << message.toStdString();
    EXPECT_EQ(bytesOf(big), song);
    // Just the filler remains: the part of the song that was written before the disk was full has
    // to be removed again. Hidden names would show up here as well.
    EXPECT_EQ(namesIn(small), QStringList{QStringLiteral("filler")});
}

// A target folder on another file system than the source: a tmpfs, which
// /dev/shm is.
class AcrossFileSystems : public MovesTest {
protected:
    // The base class goes first because it sets up source, which is compared below. The target is
    // redirected last, once the two folders are known to lie apart.
    void SetUp() override
    {
        MovesTest::SetUp();
        ASSERT_TRUE(other.isValid());
        struct stat a {}, b {};
        ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &a), 0);
        ASSERT_EQ(::stat(QFile::encodeName(other.path()).constData(), &b), 0);
        // Equal device numbers mean one file system, where a plain rename would do and the copying
        // steps under test would not run. The skip here keeps the test body from running.
        if (a.st_dev == b.st_dev)
            GTEST_SKIP() << "/dev/shm is on the same file system as the temporary folder";
        // QTemporaryDir gives its path without a trailing slash, which the joins of folder and
        // name need.
        target = other.path() + u'/';
        setMP3Directory(target);
    }
    // Made together with the fixture, before SetUp runs, and removed with its contents when the
    // fixture goes. Where /dev/shm cannot be written, isValid() is false and SetUp stops.
    QTemporaryDir other{QStringLiteral("/dev/shm/shuttlebox-test-XXXXXX")};
};

TEST_F(AcrossFileSystems, FilesAreCopiedCheckedAndOnlyThenDeleted)
{
    const QString a = put(source, QStringLiteral("a.mp3"), mp3(QStringLiteral("A"), QStringLiteral("T"), 3));
    put(source, QStringLiteral("b.mp3"));
    put(target, QStringLiteral("b.mp3"), "old b");
    // Read before the move, since the sources are gone afterwards.
    const QByteArray bytesA = bytesOf(a), bytesB = bytesOf(source + QStringLiteral("b.mp3"));
    const QDateTime modified = QFileInfo(a).lastModified();
    // The answer is for b.mp3, the one name that is in both folders.
    dialogs.answer(platform::vbYes);

    const MoveRun::Outcome out = moveThem();
    EXPECT_TRUE(out.failures.isEmpty()) << out.failures.join(u'\n').toStdString();
    EXPECT_EQ(out.moved, QStringList({target + QStringLiteral("a.mp3"), target + QStringLiteral("b.mp3")}));
    EXPECT_TRUE(namesIn(source).isEmpty());
    EXPECT_EQ(namesIn(target), QStringList({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")})) << "no copy left behind";
    EXPECT_EQ(bytesOf(target + QStringLiteral("a.mp3")), bytesA);
    EXPECT_EQ(bytesOf(target + QStringLiteral("b.mp3")), bytesB);
    // A copy would otherwise carry the time it was written; the move has to bring the source's
    // modification time along.
    EXPECT_EQ(QFileInfo(target + QStringLiteral("a.mp3")).lastModified(), modified);
}

// The file system's steps, one of which fails; a failing copy leaves part of
// itself behind, as a full disk would.
class FailingSteps final : public platform::FileSteps {
public:
    // The word picks the step to fail: moving, copying, checking, renaming, syncing or deleting.
    // Any other step goes on to the real file system.
    explicit FailingSteps(QString at) : at_(std::move(at)) {}

    // Separates two uses of rename by the name of the file being renamed. A leading dot marks the
    // hidden copy that gets its final name, which fails under "renaming"; other files fail under
    // "moving", except when the new name ends in .kvx, so that setting a file aside still works.
    RenameResult rename(const QString &from, const QString &to, bool replace, QString &error) override
    {
        const bool temporary = QFileInfo(from).fileName().startsWith(u'.');
        // The comma first stores the error text through failed() and then returns the enum value,
        // as failed() itself gives a bool.
        if ((at_ == "moving" && !temporary && !to.endsWith(QLatin1String(".kvx"))) || (at_ == "renaming" && temporary))
            return failed(error), RenameResult::Failed;
        return FileSteps::rename(from, to, replace, error);
    }
    bool copyNew(const QString &from, const QString &to, QString &error) override
    {
        if (at_ != "copying")
            return FileSteps::copyNew(from, to, error);
        // NewOnly refuses a file that exists already, so the partial file is really a new one. The
        // run under test has to remove it, or the target would not be empty afterwards.
        QFile part(to);
        if (part.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            part.write("half a file");
        return failed(error);
    }
    bool sameContent(const QString &a, const QString &b, QString &error) override
    {
        return at_ == "checking" ? failed(error) : FileSteps::sameContent(a, b, error);
    }
    bool syncFolder(const QString &folder, QString &error) override
    {
        return at_ == "syncing" ? failed(error) : FileSteps::syncFolder(folder, error);
    }
    bool remove(const QString &path, QString &error) override
    {
        // Hidden files can still be removed, so the run can clear its temporary copy and just the
        // deletion of the source fails.
        if (at_ == "deleting" && !QFileInfo(path).fileName().startsWith(u'.'))
            return failed(error);
        return FileSteps::remove(path, error);
    }

private:
    // Sets the error and returns false, so that a step can fail in a single return statement.
    bool failed(QString &error)
    {
        error = QStringLiteral("forced at %1").arg(at_);
        return false;
    }
    QString at_;
};

TEST_F(AcrossFileSystems, AFailureAtAnyStepLeavesTheSourceAsItWas)
{
    // The sync of the target folder divides the cases. Up to the renaming of the copy, a failure
    // leaves the target empty; from the sync on, the whole file is there under its name, so both
    // folders hold it and the message says that the source stays.
    const struct {
        const char *at;
        const char *failure; // after "<source>: "
        bool placed;         // the whole file reached the target
    } cases[] = {
        {"copying", "copying: forced at copying", false},
        {"checking", "checking the copy: forced at checking", false},
        {"renaming", "renaming the copy: forced at renaming", false},
        {"syncing", "syncing the target folder: forced at syncing (the file stays here too)", true},
        {"deleting", "deleting the source: forced at deleting (the file stays here too)", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        clearFolders();
        testing_support::RecordingShell starts;
        const QString song = put(source, QStringLiteral("song.mp3"));
        const QByteArray bytes = bytesOf(song);
        FailingSteps steps{QString::fromLatin1(c.at)};

        // Re-listing is off, so the one program start that can be counted below is Tunedeck's.
        const MoveRun::Outcome out = moveThem(false, steps);
        ASSERT_EQ(out.failures.size(), 1) << out.failures.join(u'\n').toStdString();
        EXPECT_EQ(out.failures.first(), song + QStringLiteral(": ") + QString::fromLatin1(c.failure));
        EXPECT_EQ(bytesOf(song), bytes) << "the source byte for byte";
        // Hidden files are listed too, so a forgotten temporary copy would make this fail.
        EXPECT_EQ(namesIn(target), c.placed ? QStringList({QStringLiteral("song.mp3")}) : QStringList())
            << "no partial or temporary copy";
        if (c.placed) {
            EXPECT_EQ(bytesOf(target + QStringLiteral("song.mp3")), bytes);
        }
        // A file that was placed counts as moved although its source is still there, and therefore
        // Tunedeck gets it: one start for "syncing" and "deleting", none for the other three.
        EXPECT_EQ(out.moved.size(), c.placed ? 1 : 0);
        EXPECT_EQ(starts.calls().size(), c.placed ? 1u : 0u) << "Tunedeck adds what was placed";
    }
}

// Sources go in rounds, each deleted while the next is copied; a source that
// cannot be deleted is told, and every other one goes.
// A move killed while it copies leaves its hidden partial copy in the target;
// the next move clears it, and only what no move at work is writing.
TEST_F(AcrossFileSystems, APartialCopyOfAKilledMoveIsClearedByTheNextMove)
{
    put(source, QStringLiteral("a.mp3"), mp3(QStringLiteral("A"), QStringLiteral("T"), 3));
    // Stands in for a copy caught halfway: it writes part of the file, signals that it is ready
    // and then waits to be killed.
    class Stalling final : public platform::FileSteps {
    public:
        explicit Stalling(const std::function<void()> &ready) : ready_(ready) {}
        bool copyNew(const QString &, const QString &to, QString &error) override
        {
            QFile part(to);
            // The bytes are flushed before the signal, so that the partial file is on the file
            // system when the kill comes. If it cannot be written, no signal is given.
            if (part.open(QIODevice::NewOnly | QIODevice::WriteOnly) && part.write("half a file") > 0 && part.flush())
                ready_();
            // Gives the parent time to kill the process; the lines after it run just when that did
            // not happen.
            std::this_thread::sleep_for(std::chrono::seconds(60));
            error = QStringLiteral("not killed");
            return false;
        }

    private:
        const std::function<void()> &ready_;
    };
    // The stalled move needs a process of its own, since a kill leaves it no chance to clean up
    // after itself.
    testing_support::ChildProcess killed([this](const std::function<void()> &ready) {
        Stalling steps(ready);
        moveThem(false, steps);
        return 3;
    });
    ASSERT_TRUE(killed.killWhenReady(60000));
    const QStringList left = namesIn(target);
    // One name shows that the copy was still hidden when the process died and that a.mp3 itself
    // had not appeared.
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".a.mp3.part-"))) << left[0].toStdString();

    // Another move at work in that folder, a copy an older version left long
    // ago (its name told no process: hidden, ".part-" and hex digits), and
    // files of the user's own as old, which are no copies of ours.
    const QString working = QStringLiteral(".b.mp3.part-%1-1f").arg(QCoreApplication::applicationPid());
    put(target, working, "being copied");
    // Each name that must stay misses one mark of a copy: "Concert.part-1" is not hidden, and
    // ".Concert.part-1x" ends in an x, which is no hex digit. In ".c.mp3.part-9f3a" both marks are
    // present.
    const struct {
        const char *name;
        bool ours;
    } old[] = {{".c.mp3.part-9f3a", true}, {"Concert.part-1", false}, {".Concert.part-1x", false}};
    // Holds a.mp3 as well, because its source survived the kill and the next move brings it over.
    QStringList stay{working, QStringLiteral("a.mp3")};
    for (const auto &o : old) {
        const QString name = QString::fromLatin1(o.name);
        put(target, name, "left long ago");
        QFile f(target + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Two hours back makes all three files equally old, so the name alone decides which of
        // them goes. The file has to be open for its time to be set.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-2 * 60 * 60), QFileDevice::FileModificationTime));
        if (!o.ours)
            stay << name;
    }

    const MoveRun::Outcome out = moveThem(false);
    EXPECT_TRUE(out.failures.isEmpty()) << out.failures.join(u'\n').toStdString();
    // Names were added in the order of the table, so both lists are sorted before they are
    // compared.
    stay.sort();
    QStringList after = namesIn(target);
    after.sort();
    EXPECT_EQ(after, stay);
    EXPECT_TRUE(namesIn(source).isEmpty());
}

TEST_F(AcrossFileSystems, ManySourcesAreDeletedRoundByRound)
{
    // Refuses to delete one given path and passes all other deletions on, so a single failure
    // falls in the middle of a long run.
    class OneUndeletable final : public platform::FileSteps {
    public:
        explicit OneUndeletable(QString path) : path_(std::move(path)) {}
        bool remove(const QString &path, QString &error) override
        {
            if (path == path_) {
                error = QStringLiteral("Device or resource busy");
                return false;
            }
            return FileSteps::remove(path, error);
        }

    private:
        const QString path_;
    };
    QStringList names;
    // Padding to three digits, as in "song 007.mp3", makes the order by name the same as the order
    // of counting, so the list can be compared directly with the folder's names.
    for (int i = 0; i < 150; ++i)
        names << QStringLiteral("song %1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    for (const QString &name : names)
        put(source, name);
    OneUndeletable steps(source + QStringLiteral("song 100.mp3"));
    const MoveRun::Outcome out = moveThem(false, steps);
    EXPECT_EQ(out.failures, QStringList({source + QStringLiteral("song 100.mp3: deleting the source: Device or resource "
                                                                 "busy (the file stays here too)")}));
    // All 150 count as moved, song 100 included: its copy reached the target and just the deletion
    // of its source failed.
    EXPECT_EQ(out.moved.size(), 150);
    EXPECT_EQ(namesIn(target), names);
    EXPECT_EQ(namesIn(source), QStringList({QStringLiteral("song 100.mp3")}));
    for (const QString &name : names)
        EXPECT_EQ(bytesOf(target + name), songBytes(name));
}

TEST_F(MovesTest, AFailedRenameOrAnUnknownTargetLeavesTheSourceAsItWas)
{
    // Within one file system.
    {
        const QString song = put(source, QStringLiteral("song.mp3"));
        FailingSteps steps{QStringLiteral("moving")};
        const MoveRun::Outcome out = moveThem(true, steps);
        EXPECT_EQ(out.failures, QStringList({song + QStringLiteral(": moving: forced at moving")}));
        EXPECT_EQ(bytesOf(song), songBytes(QStringLiteral("song.mp3")));
        EXPECT_TRUE(namesIn(target).isEmpty());
        // Nothing was moved, so Tunedeck has nothing to add, but the re-listing that was asked for
        // still takes place.
        EXPECT_EQ(programStarts(), QStringList({QStringLiteral("Listwright /auto")}));
    }
    // A target path too long to look at: no question, no move.
    clearFolders();
    QString deep = home.path() + u'/';
    // The folder's path grows to at least 3950 characters in parts of 200, each a valid name by
    // itself. With the song's 204 characters the full path has at least 4154, beyond the 4096
    // bytes Linux allows, so looking for the file fails though the folder exists.
    while (deep.size() < 3950)
        deep += QString(200, u'd') + u'/';
    ASSERT_TRUE(QDir().mkpath(deep));
    // Redirected after clearFolders, which therefore still emptied the usual target.
    target = deep;
    const QString name = QString(200, u's') + QStringLiteral(".mp3");
    const QString song = put(source, name);
    const MoveRun::Outcome out = moveThem(false);
    ASSERT_EQ(out.failures.size(), 1) << out.failures.join(u'\n').toStdString();
    // The error is no proof that the name is free. The run has to report it and leave the song
    // alone, instead of taking the target as empty or asking about a file it cannot see.
    EXPECT_EQ(out.failures.first(), deep + name + QStringLiteral(": whether a file is there cannot be told: File name too long"));
    EXPECT_TRUE(dialogs.prompts().empty()) << "never an overwrite question";
    EXPECT_EQ(bytesOf(song), songBytes(name));
}

} // namespace
} // namespace shuttle_testing

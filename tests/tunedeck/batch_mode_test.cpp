// Batch mode end to end on generated MP3 files and a fresh catalogue: the
// rows, the log's bytes, the report's records and the exit status; then the
// program itself started with paths.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalogue/integrity_report.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/progress.h"
#include "support/catalogue_fixture.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "tags/catalogue_row.h"
#include "tags/mp3info.h"
#include "tunedeck/batch_mode.h"

using namespace Qt::StringLiterals;
using namespace testing_support;

namespace {

// One-digit day and month and a one-digit minute and second, so the log shows which parts are
// padded: this moment must come out as "7/3/2003 14:05:09", the day first.
const QDateTime kWhen(QDate(2003, 3, 7), QTime(14, 5, 9));

// Keeps each progress text in the order it was shown, so that a test can ask afterwards whether a
// step was announced.
class Progress final : public platform::ProgressSink {
public:
    QStringList texts;
    void setProgressText(const QString &text) override { texts << text; }
};

// Answers the same for whatever path is asked, a fixed disk without a label, so the rows do not
// depend on the disks of the machine that runs the tests.
class FixedDisks final : public VolumeInfo {
public:
    QString driveType(const QString &) override { return u"Fixed"_s; }
    QString volumeLabel(const QString &) override { return {}; }
};

// A file with both kinds of tag, which gives batch mode no reason for a report record. The ID3v1
// block has to come last, as readers look for it at the very end of a file. It takes the title as
// Latin-1, so a title with other characters would differ between the two tags.
QByteArray tagged(const QString &title)
{
    return ID3v2TagBuilder(3).text("TIT2", title).bytes() + mpegFrames(mpegHeader(), 417, 4) +
           id3v1Block({.title = title.toLatin1()});
}
// Without the closing ID3v1 block the file is still catalogued under its ID3v2 title, but it earns
// a report record with NoID3v1Reason().
QByteArray v2Only(const QString &title)
{
    return ID3v2TagBuilder(3).text("TIT2", title).bytes() + mpegFrames(mpegHeader(), 417, 4);
}
// Frames alone: the file still gets a row, and a report record saying that no tags were found.
QByteArray untagged()
{
    return mpegFrames(mpegHeader(), 417, 4);
}

// A file that cannot be opened gives "(missing)" rather than nothing, so a failed comparison tells
// an absent file from an empty one. reportRecords() hands this text to the parser too when there
// is no report yet.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class BatchMode : public testing::Test {
protected:
    // Runs before each test on a new fixture object, so no rows, log or report carry over between
    // tests. If the catalogue cannot be made, the assertion ends the set-up and the test body is
    // not run.
    void SetUp() override
    {
        catalogue = freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        SetADOFields(ado);
        dialogs.allowUnscriptedMessages();
        player.running = false;
    }
    // Runs before the members are destroyed, so idle connections are closed while the temporary
    // home still exists.
    void TearDown() override { ado::closeIdleDatabases(); }

    QString music(const QString &relative, const QByteArray &bytes) { return home.write(u"music/"_s + relative, bytes); }
    // Runs a batch inside the test process with the time fixed at kWhen and backups switched off.
    // Clock is not set here; the test of the progress line's pace calls RunBatch itself in order
    // to pass one.
    int run(const QStringList &paths)
    {
        TagWriterSetup lyrics;
        lyrics.BackUpFiles = false;
        return RunBatch(paths, {.ADO = ado, .Lyrics = lyrics, .Progress = &progress, .Now = [] { return kWhen; },
                                .Volumes = &disks});
    }
    QString log() const { return home.appFolder() + u"/Solution.txt"_s; }
    QString report() const { return home.appFolder() + u'/' + kReportFileName; }
    // The catalogued title of `path`, "(none)" without a row.
    QString titleOf(const QString &path)
    {
        // The path is bound as a parameter, not pasted into the statement, so a name such as "
        // it's "odd".mp3" needs no escaping. Only the first row is looked at: a duplicate would
        // show in rowCount(), not here.
        const ado::RecordsetPtr rows =
            ado.ExecuteSQL(u"SELECT Title FROM MP3s WHERE Path = ?"_s, SQLSelect, QVariantList{path}, u"?"_s).recordset();
        return rows && !rows->Eof() ? rows->Value(0).toString() : u"(none)"_s;
    }
    // Counts by way of the catalogue's path instead of the fixture's own ado, so the figure is
    // what another reader of the database finds.
    long long rowCount() { return valueFromOutside(catalogue, u"SELECT COUNT(*) FROM MP3s"_s); }
    // Reduces each record to its path and message, in the order of the report, so comparisons
    // check the order but none of a record's other fields.
    QList<std::pair<QString, QString>> reportRecords()
    {
        QList<std::pair<QString, QString>> records;
        for (const ReportRecord &r : ParseReport(bytesOf(report())).Records)
            records.append({r.Path(), r.Message()});
        return records;
    }

    // Members are destroyed in reverse order, so the home outlives everything declared below it.
    TempHome home;
    ScriptedDialogs dialogs;
    QString catalogue;
    ADOclass ado;
    Progress progress;
    FixedDisks disks;
    FakePlayer player;
    // Must stay below player, which it is given on construction and which has to outlive it.
    platform::player::PlayerScope playerScope{player};
};

} // namespace

TEST_F(BatchMode, FilesAreAddedUpdatedAndLoggedAndOnlyFilesWithAReasonAreReported)
{
    const QString both = music(u"Rock/Both.mp3"_s, tagged(u"Both"_s));
    const QString v2 = music(u"Rock/V2.mp3"_s, v2Only(u"Only v2"_s));
    const QString odd = music(u"Odd/ it's \"odd\".mp3"_s, untagged());
    // The file says "New title" while the row added below says "Old title", so the run must find
    // the row by its path and count the file as updated, not added.
    const QString old = music(u"Old.mp3"_s, tagged(u"New title"_s));
    Mp3Row row;
    row.Path = old;
    row.Title = u"Old title"_s;
    ASSERT_TRUE(addRows(catalogue, {row}));
    const QString missing = home.appFolder() + u"/gone.mp3"_s;
    // The text shares its base name with Both.mp3, which is how its words reach that file. The
    // upper-case extension checks that ".TXT" is recognised.
    const QString lyrics = home.write(u"texts/Both.TXT"_s, "La la la");
    QString missingReason;
    CDCache cds;
    // Asks the same function for the reason a missing file is refused, so the expected log below
    // follows its wording. The failed call leaves no row, as the count of four later confirms.
    ASSERT_EQ(AddOrUpdateMP3({ado, cds, disks}, missing, missingReason), MP3NotAdded);

    // The name with a leading blank and quotes is given from the current folder.
    const QString cwd = QDir::currentPath();
    // Only the run happens in this folder. The log and the rows are still expected to hold the
    // full path of the file that was given by its relative name.
    ASSERT_TRUE(QDir::setCurrent(home.path() + u"/music"_s));
    const int status = run({both, v2, u"Odd/ it's \"odd\".mp3"_s, old, missing, lyrics});
    QDir::setCurrent(cwd);

    EXPECT_EQ(status, 1); // one file failed
    EXPECT_EQ(titleOf(both), u"Both"_s);
    EXPECT_EQ(titleOf(v2), u"Only v2"_s);
    EXPECT_NE(titleOf(odd), u"(none)"_s);
    EXPECT_EQ(titleOf(old), u"New title"_s);
    // Three files added and one updated; neither the missing file nor the text leaves a row.
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(ReadMP3Info(both, false).V2.Lyrics, u"La la la"_s);
    EXPECT_TRUE(progress.texts.contains(u"Adding lyrics..."_s));
    EXPECT_EQ(dialogs.messages(), QStringList{u"The lyrics were added correctly."_s});

    // Lines end in a lone carriage return and only the block as a whole ends in "\r\n". The groups
    // come as added, updated, failed, each with its files in the order given and a blank line
    // after it. Three added files take "These MP3s were", one updated file takes "This MP3 was".
    const QByteArray expected = "\r7/3/2003 14:05:09\r\r"
                                "  These MP3s were added correctly:\r\r"
                                "    " + both.toUtf8() + "\r"
                                "    " + v2.toUtf8() + "\r"
                                "    " + odd.toUtf8() + "\r"
                                "\r"
                                "  This MP3 was updated correctly:\r\r"
                                "    " + old.toUtf8() + "\r"
                                "\r"
                                "  This MP3 couldn't be added/updated:\r\r"
                                "    " + missing.toUtf8() + "\r"
                                "  Reason: " + missingReason.toUtf8() + "\r"
                                "\r"
                                "\r\n";
    EXPECT_EQ(bytesOf(log()), expected);
    // Both.mp3 and Old.mp3 carry both tags, so they have no record. The missing file has none
    // either: a failure is told in the log alone.
    EXPECT_EQ(reportRecords(), (QList<std::pair<QString, QString>>{
                                   {v2, NoID3v1Reason()},
                                   {odd, u"No ID3's tags were found on '%1'"_s.arg(odd)},
                               }));

    // A second run appends its block; every file succeeds.
    EXPECT_EQ(run({both}), 0);
    // Both.mp3 has a row since the first run, so this time it is listed as updated. Comparing the
    // whole file also proves that the first block was left untouched.
    EXPECT_EQ(bytesOf(log()), expected + "\r7/3/2003 14:05:09\r\r  This MP3 was updated correctly:\r\r    " +
                                  both.toUtf8() + "\r\r\r\n");
    EXPECT_EQ(reportRecords().size(), 2);
}

// Thousands of files must not wait for a line painted for each, nor for a
// commit of each: the progress line is shown at the pace of a screen, and
// the rows appear a batch at a time, each file listed and reported once its
// batch is in.
TEST_F(BatchMode, TheProgressLineKeepsAScreensPaceAndTheRowsComeInBatches)
{
    // A multiple of four, because every fourth file below lacks an ID3v1 tag: numbers 0, 4, up to
    // 36 make ten files to report.
    constexpr int kFiles = 40;
    QStringList paths;
    for (int i = 0; i < kFiles; ++i)
        paths << music(u"Album/%1.mp3"_s.arg(i, 2, 10, QChar(u'0')), i % 4 ? tagged(u"T%1"_s.arg(i)) : v2Only(u"V%1"_s.arg(i)));
    // Shows each text, with how many rows another program sees then, and
    // lets `step` ms pass for each.
    class Seen final : public platform::ProgressSink {
    public:
        // Holds the clock by reference, as it must move the very clock that RunBatch reads.
        Seen(FakeClock &clock, qint64 step, const QString &catalogue) : clock_(clock), step_(step), catalogue_(catalogue)
        {
        }
        void setProgressText(const QString &text) override
        {
            texts << text;
            // Counted from outside while the run is still under way, so rows that are not
            // committed yet do not show. That makes the batches visible.
            rows << valueFromOutside(catalogue_, u"SELECT COUNT(*) FROM MP3s"_s);
            clock_.now += step_;
        }
        QStringList texts;
        QList<long long> rows;

    private:
        FakeClock &clock_;
        qint64 step_;
        QString catalogue_;
    };
    struct Case {
        const char *name;
        qint64 step;
    };
    // With a step of 0 the clock never moves, so no second text falls due. With 60 ms each text
    // shown carries the clock past the pace, so the next one is due at once.
    const Case cases[] = {{"time stands still", 0}, {"more than the screen's pace for each text", 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find its rows and update instead of add. The log must
        // go too since a run appends to it, and the report since it would still hold the first
        // case's records.
        ado.ExecuteSQL(u"DELETE FROM MP3s"_s, SQLDelete);
        ASSERT_EQ(rowCount(), 0);
        QFile::remove(log());
        QFile::remove(report());
        FakeClock clock;
        Seen seen(clock, c.step, catalogue);
        TagWriterSetup lyrics;
        lyrics.BackUpFiles = false;
        const int status = RunBatch(paths, {.ADO = ado, .Lyrics = lyrics, .Progress = &seen,
                                            .Now = [] { return kWhen; }, .Volumes = &disks, .Clock = &clock});
        EXPECT_EQ(status, 0);
        EXPECT_EQ(rowCount(), kFiles);
        ASSERT_FALSE(seen.texts.isEmpty());
        EXPECT_EQ(seen.texts.first(), u"Adding new MP3..."_s);
        if (c.step == 0) {
            // The first file is shown; until time passes, no other.
            EXPECT_EQ(seen.texts.size(), 1);
        } else {
            // Each text shown is a step of a file, and another program sees
            // the rows of whole batches: several files at a time.
            EXPECT_EQ(seen.texts.size(), kFiles);
            // The first text comes before any batch is in, so the outside reader finds the
            // catalogue empty.
            EXPECT_EQ(seen.rows.first(), 0);
            // At most 13 different counts (40 / 3) may occur among the 40 readings. A commit after
            // each file would let the count grow by one from text to text, giving about 40.
            EXPECT_LE(QSet<long long>(seen.rows.cbegin(), seen.rows.cend()).size(), kFiles / 3)
                << "rows seen: " << seen.rows.size();
        }
        // Every file listed once, and each with a reason reported.
        const QByteArray block = bytesOf(log());
        EXPECT_TRUE(block.contains("  These MP3s were added correctly:\r\r"));
        // Each listed path ends its line with ".mp3" and a carriage return, so the number of such
        // endings is the number of files listed.
        EXPECT_EQ(block.count(".mp3\r"), kFiles);
        // 40 / 4 = 10, the files whose number divides by four.
        EXPECT_EQ(reportRecords().size(), kFiles / 4);
    }
}

// Checks the text of a block without running a batch: BatchLogBlock() needs only an outcome and a
// time.
TEST_F(BatchMode, TheLogBlockNamesOneOrManyAndHoldsTheDateAlone)
{
    // An hour below ten, to show that the hour is padded ("09:00:01").
    const QDateTime morning(QDate(2003, 12, 25), QTime(9, 0, 1));
    struct Case {
        const char *name;
        BatchOutcome outcome;
        QByteArray block;
    };
    // An empty group leaves no heading, so an empty outcome gives just the date and the closing
    // "\r\n". Singular or plural is chosen for each group by itself: one added and two failed give
    // "This MP3 was" and "These MP3s couldn't" in one block. Paths are written as UTF-8, so "ü"
    // becomes the two bytes C3 BC.
    const Case cases[] = {
        {"text files only", {}, "\r25/12/2003 09:00:01\r\r\r\n"},
        {"one added", {.Added = {u"/a.mp3"_s}},
         "\r25/12/2003 09:00:01\r\r  This MP3 was added correctly:\r\r    /a.mp3\r\r\r\n"},
        {"two updated", {.Updated = {u"/a.mp3"_s, u"/b.mp3"_s}},
         "\r25/12/2003 09:00:01\r\r  These MP3s were updated correctly:\r\r    /a.mp3\r    /b.mp3\r\r\r\n"},
        {"one failure", {.Failed = {{u"/a.mp3"_s, u"Why"_s}}},
         "\r25/12/2003 09:00:01\r\r  This MP3 couldn't be added/updated:\r\r    /a.mp3\r  Reason: Why\r\r\r\n"},
        {"one added and two failed",
         {.Added = {u"/a.mp3"_s}, .Failed = {{u"/b.mp3"_s, u"B"_s}, {u"/ü.mp3"_s, u"C"_s}}},
         "\r25/12/2003 09:00:01\r\r"
         "  This MP3 was added correctly:\r\r    /a.mp3\r\r"
         "  These MP3s couldn't be added/updated:\r\r    /b.mp3\r  Reason: B\r    /\xC3\xBC.mp3\r  Reason: C\r\r"
         "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatchLogBlock(c.outcome, morning), c.block);
    }
}

TEST_F(BatchMode, EveryArgumentIsOnePathAsItStands)
{
    const QString a = music(u"a.mp3"_s, tagged(u"A"_s));
    const QString b = music(u"b.mp3"_s, tagged(u"B"_s));
    // Starts with a quote and not a slash, so it counts as a relative name, although the path
    // inside the quotes is absolute.
    const QString quoted = u"\""_s + a + u"\""_s;
    // Starts with a slash, so it is an absolute name as it stands and is logged unchanged.
    const QString joined = a + u" "_s + b;
    const QString lowerText = home.write(u"texts/nothing.txt"_s, "words");
    EXPECT_EQ(run({quoted, joined, lowerText}), 1);
    // Both songs exist, so a row here would mean that quotes had been stripped or an argument
    // split at the blank.
    EXPECT_EQ(rowCount(), 0);
    const QByteArray log = bytesOf(this->log());
    // Quotes are part of the name; such a name is relative, so from the current folder.
    EXPECT_TRUE(log.contains("  These MP3s couldn't be added/updated:\r\r    " +
                             QDir::current().absoluteFilePath(quoted).toUtf8() + "\r  Reason: "));
    EXPECT_TRUE(log.contains("\r    " + joined.toUtf8() + "\r  Reason: "));
    EXPECT_FALSE(log.contains("nothing.txt"));
    // The lowercase ".txt" went to the lyrics import, which found no file of its name.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(u"The MP3 with similar name could not be found"_s));
    // Failures and text files give no records, and without records no report file is made.
    EXPECT_FALSE(QFile::exists(report()));
}

// An unwritable log or report must raise the exit status and be told on standard error, yet not
// stop the rows or the other of the two files from being written.
TEST_F(BatchMode, ALogOrReportThatCannotBeWrittenIsToldAndEveryPathIsStillDone)
{
    struct Case {
        const char *name;
        bool blockLog;
        const char *told;
    };
    const Case cases[] = {
        {"the log", true, "The batch log"},
        {"the report", false, "The integrity report"},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // A folder of its own for each round keeps the paths new, so the second round lists its
        // files as added, not updated.
        const QString v2 = music(u"%1/V2.mp3"_s.arg(round), v2Only(u"V2"_s));
        const QString both = music(u"%1/Both.mp3"_s.arg(round), tagged(u"Both"_s));
        // A folder where the file belongs: no one can write it, not even root.
        QFile::remove(log());
        QFile::remove(report());
        // The files of an earlier round are removed first, since a folder cannot be made where a
        // file of that name stands.
        ASSERT_TRUE(QDir().mkpath(c.blockLog ? log() : report()));

        testing::internal::CaptureStderr();
        const int status = run({v2, both});
        const std::string told = testing::internal::GetCapturedStderr();

        // Both songs succeed, so the 1 comes from the unwritable file alone.
        EXPECT_EQ(status, 1);
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(titleOf(v2), u"V2"_s);
        EXPECT_EQ(titleOf(both), u"Both"_s);
        if (c.blockLog) {
            // With the log blocked the report still gets its one record, for V2.mp3; Both.mp3 has
            // both tags.
            EXPECT_EQ(reportRecords().size(), 1);
        } else {
            EXPECT_TRUE(bytesOf(log()).contains("  These MP3s were added correctly:"));
        }
        // The blocking folder has to go before the next round, which expects to write a file in
        // that place.
        QDir(c.blockLog ? log() : report()).removeRecursively();
    }
}

TEST_F(BatchMode, TheProgramWithPathsAddsLogsAndEndsWithItsStatus)
{
    const QString both = music(u"Both.mp3"_s, tagged(u"Both"_s));
    const QString binary = shippedFile(u"Tunedeck"_s);
    ASSERT_TRUE(QFile::exists(binary));
    // The program opens the same catalogue from another process, so this one lets go of its idle
    // connections first.
    ado::closeIdleDatabases();

    // Starts the real program and returns its exit code, or -1 when it crashed or had to be
    // killed, so neither can pass for a status of 0 or 1.
    const auto start = [&](const QStringList &arguments) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program run where there is no display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // In a build with AddressSanitizer, leaks found at exit could change the exit code this
        // test reads.
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        program.setProcessEnvironment(env);
        program.start(binary, arguments);
        const bool ended = program.waitForFinished(60000);
        if (!ended) {
            program.kill();
            // Waits for the killed process to end, so that program is not destroyed while it still
            // runs.
            program.waitForFinished(5000);
        }
        EXPECT_TRUE(ended);
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    };
    EXPECT_EQ(start({both}), 0);
    // The first path is updated this time and the second fails, so one failure among the paths is
    // enough for 1.
    EXPECT_EQ(start({both, home.path() + u"/nothing here.mp3"_s}), 1);

    EXPECT_EQ(titleOf(both), u"Both"_s);
    const QByteArray log = bytesOf(this->log());
    // A block holds "\r\n" only at its end, so two of them mean two blocks, one for each start.
    EXPECT_EQ(log.count("\r\n"), 2);
    EXPECT_TRUE(log.contains("  This MP3 was added correctly:\r\r    " + both.toUtf8() + "\r\r\r\n"));
    EXPECT_TRUE(log.contains("  This MP3 couldn't be added/updated:\r\r    " + home.path().toUtf8() +
                             "/nothing here.mp3\r"));
}

namespace {

// Starts `program` with `arguments` as raw bytes, as a shell would hand over
// a name that is not UTF-8; its exit status, or -1.
int startWithBytes(const QString &program, const QList<QByteArray> &arguments)
{
    // The arguments stay bytes all the way, because a QString, which QProcess takes, cannot carry
    // a byte such as FF unchanged.
    const QByteArray binary = QFile::encodeName(program);
    // These pointers lead into binary and arguments, which must stay alive and unchanged until the
    // process has been spawned. The casts only suit the signature.
    std::vector<char *> argv{const_cast<char *>(binary.constData())};
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    // Filled completely before pointers into it are taken below; adding to it later could move the
    // strings.
    std::vector<QByteArray> env{"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    // Copies the rest of the environment but leaves out its own values for these two names, so
    // that neither appears twice. The compared lengths, 16 and 13, include the "=", so a longer
    // name such as QT_QPA_PLATFORMTHEME is still passed on.
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, so anything but 0 means that no process
    // was started.
    if (::posix_spawn(&pid, binary.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    for (int waited = 0; waited < 600; ++waited) { // 60 s at most
        int status = 0;
        // WNOHANG makes the call return 0 at once while the child is running, which is what lets
        // the loop count the time.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::usleep(100000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Reached only after the time ran out; the child has been killed and then waited for, so no
    // zombie remains.
    return -1;
}

TEST_F(BatchMode, ANameThatIsNotUTF8IsRefusedAndNamedInTheLog)
{
    const QString good = music(u"Good.mp3"_s, tagged(u"Good"_s));
    // The byte FF occurs nowhere in valid UTF-8. The file is made with fopen, which takes the name
    // as bytes but creates no folders, so Good.mp3 has to be written first to bring the music
    // folder into being.
    const QByteArray raw = QFile::encodeName(home.path()) + "/music/\xff.mp3";
    std::FILE *f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    const QByteArray bytes = tagged(u"Bad"_s);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fclose(f);
    ado::closeIdleDatabases();

    const int status = startWithBytes(shippedFile(u"Tunedeck"_s), {QFile::encodeName(good), raw});
    // Removed by the same raw bytes, as no QString names this file exactly.
    std::remove(raw.constData());

    EXPECT_EQ(status, 1);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(titleOf(good), u"Good"_s);
    // The log has to be readable as UTF-8, so the one bad byte appears there as one replacement
    // character.
    const QString shown = home.path() + u"/music/\uFFFD.mp3"_s;
    const QByteArray log = bytesOf(this->log());
    EXPECT_TRUE(log.contains("  This MP3 couldn't be added/updated:\r\r    " + shown.toUtf8() +
                             "\r  Reason: The name of '" + shown.toUtf8() +
                             "' is not valid UTF-8: rename the file to catalogue it.\r"))
        << log.toStdString();
}

} // namespace

TEST_F(BatchMode, ARunKilledBetweenARowAndItsRecordLeavesTheRecordToTheNextRun)
{
    const QString v2 = music(u"V2.mp3"_s, v2Only(u"Only v2"_s));
    const QString none = music(u"None.mp3"_s, untagged());
    const QString both = music(u"Both.mp3"_s, tagged(u"Both"_s));
    // What a run killed after its rows were stored and before their records
    // were written left: the rows without their records.
    CDCache cds;
    for (const QString &path : {v2, none, both}) {
        QString reason;
        // Called directly, this stores the row and returns the reason but writes no report, which
        // leaves exactly the state wanted.
        ASSERT_NE(AddOrUpdateMP3({ado, cds, disks}, path, reason), MP3NotAdded) << reason.toStdString();
    }
    ASSERT_TRUE(reportRecords().isEmpty());

    // The same files again: updated, and the missing records are added.
    EXPECT_EQ(run({v2, none, both}), 0);
    // Records come in the order of the paths. Both.mp3 has both tags, so even a repeated run adds
    // none for it.
    const QList<std::pair<QString, QString>> records{
        {v2, NoID3v1Reason()},
        {none, u"No ID3's tags were found on '%1'"_s.arg(none)},
    };
    EXPECT_EQ(reportRecords(), records);
    EXPECT_TRUE(bytesOf(log()).contains("  These MP3s were updated correctly:\r\r"));
    // Once there, a record is not added twice.
    EXPECT_EQ(run({v2, none}), 0);
    EXPECT_EQ(reportRecords(), records);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(BatchMode, APipeOrADeviceIsNoSongAndNothingWaitsForIt)
{
    const QString pipe = home.file(u"music/piped.mp3"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString good = music(u"Good.mp3"_s, tagged(u"Good"_s));
    // The child must not start out with a connection that this process still holds open.
    ado::closeIdleDatabases(); // the run opens the catalogue on its own

    // Opening a pipe that no one writes would wait for ever: the run is made
    // in a child process, and one that does not end is a failure.
    testing_support::ChildProcess child([&](const std::function<void()> &) {
        ADOclass own;
        SetADOFields(own);
        TagWriterSetup lyrics;
        lyrics.BackUpFiles = false;
        // Reading /dev/zero would never come to an end, as opening the pipe would not. The good
        // song stands last to prove that the run gets past both.
        return RunBatch({pipe, u"/dev/zero"_s, good},
                        {.ADO = own, .Lyrics = lyrics, .Now = [] { return kWhen; }, .Volumes = &disks});
    });
    ASSERT_TRUE(child.started());
    // Empty when the child has not ended in time, so a hang is reported as a failure instead of
    // stopping the whole test program.
    const std::optional<int> status = child.wait(120000);
    ASSERT_TRUE(status.has_value()) << "the run waited on the pipe";
    EXPECT_EQ(*status, 1);

    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(titleOf(good), u"Good"_s);
    const QByteArray told = bytesOf(log());
    // Both refusals stand under one plural heading, each with its own reason: the kind of file is
    // told, not just that reading failed.
    EXPECT_TRUE(told.contains("  These MP3s couldn't be added/updated:\r\r"
                              "    " + pipe.toUtf8() + "\r  Reason: The file '" + pipe.toUtf8()
                              + "' could not be read: It is a pipe, not a file\r"
                              "    /dev/zero\r  Reason: The file '/dev/zero' could not be read: It is a device, not a file\r"))
        << told.toStdString();
    EXPECT_TRUE(told.contains("  This MP3 was added correctly:\r\r    " + good.toUtf8() + "\r"));
}

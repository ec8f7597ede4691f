// "Create tags from filename" file by file on generated MP3s: what each kind
// of file becomes byte for byte, the catalogue after Edit1 and Edit2, the
// files never touched, a failure at each step of the rewrite, and the player
// letting go of the file it plays.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "catalogue/integrity_report.h"

#include "reportscope/mask_tags_writer.h"
#include "reportscope/tag_mask.h"
#include "reportscope/tags_from_names.h"
#include "reportscope_fixture.h"
#include "support/child_process.h"
#include "tags/mp3info.h"
#include "tags/rewrite_files.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;

namespace {

const QByteArray kAudio = audioBytes(40000, 3);
const QStringList kMask = MaskElements(u"Artist - Title"_s);

// The tags a file gets from "Some Band - Some Song".
ID3v1Info newV1()
{
    ID3v1Info v1;
    v1.Title = u"Some Song"_s;
    v1.Artist = u"Some Band"_s;
    return v1;
}
ID3v2Info newV2()
{
    ID3v2Info v2;
    v2.Title = u"Some Song"_s;
    v2.Artist = u"Some Band"_s;
    return v2;
}
QByteArray built(ID3v1Info v1)
{
    return BuildID3v1Tag(v1).value_or(QByteArray("?"));
}
QByteArray built(const QByteArray &oldBody, ID3v2Info v2)
{
    return BuildID3v2Tag(oldBody, v2).value_or(QByteArray("?"));
}

// Makes one step of the rewrite fail.
class FailingStep final : public tags::RewriteFiles {
public:
    enum Step { Read, Create, Backup, Replace } step;
    explicit FailingStep(Step s) : step(s) {}

    std::unique_ptr<QIODevice> openForReading(const QString &path, QString &error) override
    {
        if (step == Read) {
            error = u"Input/output error"_s;
            return nullptr;
        }
        return RewriteFiles::openForReading(path, error);
    }
    std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error) override
    {
        if (step == Create) {
            error = u"No space left on device"_s;
            return nullptr;
        }
        return RewriteFiles::createNew(path, error);
    }
    bool copy(const QString &from, const QString &to, QString &error) override
    {
        if (step == Backup) {
            error = u"No space left on device"_s;
            return false;
        }
        return RewriteFiles::copy(from, to, error);
    }
    bool replace(const QString &from, const QString &to, QString &error) override
    {
        if (step == Replace) {
            error = u"Device or resource busy"_s;
            return false;
        }
        return RewriteFiles::replace(from, to, error);
    }
};

class TagsFromNames : public ReportscopeTest {};

} // namespace

TEST_F(TagsFromNames, EachKindOfFileGetsTheTagItLacksByteForByte)
{
    const QByteArray oldV2 = ID3v2TagBuilder(3).text("TIT2", u"Kept Title"_s).text("TPE1", u"Kept Artist"_s).bytes();
    const QByteArray oldV1 = id3v1Block({.title = "Kept", .artist = "Kept", .track = 1, .genre = 17});
    // A tag written by an earlier run that was cut short before the report
    // was rewritten.
    const QByteArray earlierV1 = built(newV1());
    const QByteArray earlierV2 = built({}, newV2());
    struct Case {
        const char *name;
        QByteArray before;
        NameOutcome::Kind outcome;
        QByteArray after;
        const char *catalogueTitle;
        const char *reason; // a text the reason holds
    };
    const Case cases[] = {
        {"no tag", kAudio, NameOutcome::Written, built({}, newV2()) + kAudio + built(newV1()), "Some Song", ""},
        {"an ID3v1 tag", kAudio + oldV1, NameOutcome::Written, built({}, newV2()) + kAudio + oldV1, "Some Song", ""},
        // The ID3v2 tag is kept as it was; only the ID3v1 block is added.
        {"an ID3v2 tag", oldV2 + kAudio, NameOutcome::Written, oldV2 + kAudio + built(newV1()), "Kept Title", ""},
        // Both tags, neither from the name: the mask fills no tag a file has.
        {"both tags", oldV2 + kAudio + oldV1, NameOutcome::Skipped, oldV2 + kAudio + oldV1, "Old Title",
         "only fills a tag that a file lacks"},
        // Both tags, one of them (or both) holding what the name gives: done.
        {"both tags from the name", earlierV2 + kAudio + earlierV1, NameOutcome::AlreadyTagged,
         earlierV2 + kAudio + earlierV1, "Old Title", "already hold what its name gives"},
        {"the ID3v1 tag from the name", oldV2 + kAudio + earlierV1, NameOutcome::AlreadyTagged,
         oldV2 + kAudio + earlierV1, "Old Title", "already hold what its name gives"},
        {"the ID3v2 tag from the name", earlierV2 + kAudio + oldV1, NameOutcome::AlreadyTagged,
         earlierV2 + kAudio + oldV1, "Old Title", "already hold what its name gives"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = music(QString::fromLatin1(c.name) + u"/Some Band - Some Song.mp3"_s, c.before);
        row(path);
        const NameOutcome outcome = CreateTagsFromName(ADO, setup, kMask, path);
        EXPECT_EQ(outcome.Outcome, c.outcome) << qPrintable(outcome.Reason);
        EXPECT_TRUE(outcome.Reason.contains(QString::fromUtf8(c.reason))) << qPrintable(outcome.Reason);
        EXPECT_EQ(outcome.LeavesReport(), c.outcome != NameOutcome::Skipped);
        EXPECT_EQ(bytesOf(path), c.after);
        EXPECT_FALSE(QFileInfo::exists(path + u".bck"_s));
        EXPECT_EQ(value(u"Title"_s, path), QString::fromUtf8(c.catalogueTitle));
    }
}

TEST_F(TagsFromNames, TheCatalogueRowIsUpdatedByEdit1AndEdit2AfterTheWrite)
{
    const QString path = music(u"Some Band - Some Song.mp3"_s, kAudio);
    const QString namesake = home.file(u"music/some band - some song.mp3"_s);
    row(path);
    row(namesake);
    setup.UpdateDBAfterEditing = false;
    ASSERT_EQ(CreateTagsFromName(ADO, setup, kMask, path).Outcome, NameOutcome::Written);
    EXPECT_EQ(value(u"Title"_s, path), u"Old Title"_s); // not asked to

    const QString second = music(u"Other - Tune.mp3"_s, kAudio);
    row(second);
    setup.UpdateDBAfterEditing = true;
    const NameOutcome outcome = CreateTagsFromName(ADO, setup, kMask, second);
    ASSERT_EQ(outcome.Outcome, NameOutcome::Written);
    EXPECT_TRUE(outcome.Reason.isEmpty()) << qPrintable(outcome.Reason);
    EXPECT_EQ(value(u"Title"_s, second), u"Tune"_s);
    EXPECT_EQ(value(u"Artist"_s, second), u"Other"_s);
    EXPECT_EQ(value(u"Album"_s, second), QString());
    // Paths are compared exactly: the namesake in other letters keeps its row.
    EXPECT_EQ(value(u"Title"_s, namesake), u"Old Title"_s);

    // A catalogue the queries cannot change: the file is written, the reason kept.
    ado::closeIdleDatabases();
    testing_support::valueFromOutside(catalogue, u"DROP TABLE MP3s"_s);
    const QString third = music(u"Third - Song.mp3"_s, kAudio);
    const NameOutcome failed = CreateTagsFromName(ADO, setup, kMask, third);
    EXPECT_EQ(failed.Outcome, NameOutcome::Written);
    EXPECT_FALSE(failed.Reason.isEmpty());
    EXPECT_TRUE(RunProblemsMessage({failed}).contains(u"catalogue row was not updated"_s));
}

TEST_F(TagsFromNames, OnlyAnExistingMp3FileWhoseNameFitsIsRead)
{
    const QString text = music(u"Band - Song.txt"_s, kAudio);
    const QString unfit = music(u"Just a song.mp3"_s, kAudio);
    const QString folder = home.file(u"music/Band - Folder.mp3/x"_s);
    QDir().mkpath(folder);
    const QString upper = music(u"Band - Loud.MP3"_s, kAudio);
    struct Case {
        QString path;
        NameOutcome::Kind outcome;
        const char *reason;
    };
    const Case cases[] = {
        {home.file(u"music/Gone - Away.mp3"_s), NameOutcome::Skipped, "not there"},
        {text, NameOutcome::Skipped, "not an MP3 file"},
        {home.file(u"music/Band - Folder.mp3"_s), NameOutcome::Skipped, "not an MP3 file"},
        {unfit, NameOutcome::Skipped, "gives no field"},
        {upper, NameOutcome::Written, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = bytesOf(c.path);
        const NameOutcome outcome = CreateTagsFromName(ADO, setup, kMask, c.path);
        EXPECT_EQ(outcome.Outcome, c.outcome);
        EXPECT_TRUE(outcome.Reason.contains(QString::fromUtf8(c.reason))) << qPrintable(outcome.Reason);
        if (c.outcome != NameOutcome::Written)
            EXPECT_EQ(bytesOf(c.path), before);
    }
    EXPECT_FALSE(QFileInfo::exists(home.file(u"music/Gone - Away.mp3"_s)));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TagsFromNames, AFailureAtAnyStepLeavesTheFileAndItsRowAsTheyWere)
{
    setup.BackUpFiles = true;
    for (const FailingStep::Step step : {FailingStep::Read, FailingStep::Create, FailingStep::Backup,
                                         FailingStep::Replace}) {
        SCOPED_TRACE(int(step));
        const QString path = music(u"step %1/Some Band - Some Song.mp3"_s.arg(int(step)), kAudio);
        row(path);
        FailingStep files(step);
        setup.Files = &files;
        const NameOutcome outcome = CreateTagsFromName(ADO, setup, kMask, path);
        setup.Files = nullptr;
        EXPECT_EQ(outcome.Outcome, NameOutcome::Failed);
        EXPECT_TRUE(outcome.Reason.contains(path)) << qPrintable(outcome.Reason);
        EXPECT_EQ(bytesOf(path), kAudio);
        EXPECT_FALSE(QFileInfo::exists(path + u".bck"_s));
        EXPECT_EQ(value(u"Title"_s, path), u"Old Title"_s);
        const QString message = RunProblemsMessage({outcome});
        EXPECT_TRUE(message.contains(path) && message.contains(outcome.Reason));
    }
    // Told once, at the end of a run, never file by file.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // A write that worked leaves its backup.
    const QString path = music(u"Some Band - Some Song.mp3"_s, kAudio);
    ASSERT_EQ(CreateTagsFromName(ADO, setup, kMask, path).Outcome, NameOutcome::Written);
    EXPECT_EQ(bytesOf(home.appFolder() + u"/Backup/Some Band - Some Song.mp3"_s), kAudio);
}

// A run over many files and its report: the records of the files done
// leave the report as the run goes, never more than a second behind.
class TagsFromNamesRun : public TagsFromNames {
protected:
    // Files "Band n - Song n.mp3" without tags in `folder` (the one of
    // `unfit` gives the mask nothing), listed in a report.
    QStringList files(const QString &folder, int count, int unfit = -1)
    {
        QStringList paths;
        QByteArray records;
        for (int i = 0; i < count; ++i) {
            const QString name = i == unfit ? u"Unfit %1.mp3"_s.arg(i) : u"Band %1 - Song %1.mp3"_s.arg(i);
            paths << music(folder + u'/' + name, kAudio);
            records += reportRecord(paths.last().toUtf8(), kNoTags);
        }
        reportPath = report(scanReport(records));
        return paths;
    }
    QStringList inReport() const { return reportPaths(reportPath); }
    NameRunHooks hooks(platform::MonotonicClock &clock)
    {
        NameRunHooks h;
        h.removeRecords = [this, &clock](const QSet<QString> &done) {
            ++rewrites;
            QString why;
            return RemoveReportRecords(reportPath, done, QDateTime::fromMSecsSinceEpoch(clock.nowMs()), &why);
        };
        return h;
    }

    QString reportPath;
    int rewrites = 0;
};

TEST_F(TagsFromNamesRun, TheReportLosesTheFilesDoneAtMostASecondAfterTheirWrite)
{
    const QStringList paths = files(u"first"_s, 7, 3);
    setup.UpdateDBAfterEditing = false;
    // Each file takes 400 ms: the first record waits for the fourth file
    // (one that is not written), the last ones for the end of the run; the
    // unfit file stays.
    QStringList seen;
    NameRunHooks h = hooks(clock);
    h.after = [&](qsizetype i) {
        seen << QString::number(i) + u':' + QString::number(inReport().size());
        clock.now += 400;
    };
    const QList<NameOutcome> outcomes = TagFilesFromNames(ADO, setup, kMask, paths, h);
    ASSERT_EQ(outcomes.size(), 7);
    EXPECT_EQ(outcomes[3].Outcome, NameOutcome::Skipped);
    // 0 done at 0 ms, 1 at 400, 2 at 800; at 1200, after the unfit 3, the
    // first has waited 1200 ms.
    EXPECT_EQ(seen, QStringList({u"0:7"_s, u"1:7"_s, u"2:7"_s, u"3:4"_s, u"4:4"_s, u"5:4"_s, u"6:4"_s}));
    EXPECT_EQ(inReport(), QStringList{paths[3]});
    EXPECT_EQ(rewrites, 2);

    // A run stopped on the way takes the files it did out of the report.
    const QStringList more = files(u"stopped"_s, 3);
    rewrites = 0;
    NameRunHooks stopping = hooks(clock);
    stopping.before = [](qsizetype i) { return i < 2; };
    EXPECT_EQ(TagFilesFromNames(ADO, setup, kMask, more, stopping).size(), 2);
    EXPECT_EQ(inReport(), QStringList{more[2]});
    EXPECT_EQ(rewrites, 1);

    // A report that cannot be rewritten is tried once, not after every file.
    const QStringList last = files(u"failing"_s, 4);
    QFile::remove(reportPath);
    QDir().mkpath(reportPath);
    rewrites = 0;
    NameRunHooks failing = hooks(clock);
    failing.after = [&](qsizetype) { clock.now += 2000; };
    EXPECT_EQ(TagFilesFromNames(ADO, setup, kMask, last, failing).size(), 4);
    EXPECT_EQ(rewrites, 1);
}

// Killed in the middle of a run, as by a crash or a power cut: the report
// keeps no file done more than a second before; a second run drops the rest
// of those done without writing them again, and gives the others their tags.
TEST_F(TagsFromNamesRun, ARunKilledOnTheWayLeavesAReportASecondRunCompletes)
{
    const QStringList paths = files(u"killed"_s, 8);
    setup.UpdateDBAfterEditing = false;
    testing_support::ChildProcess child([&](const std::function<void()> &ready) {
        NameRunHooks h = hooks(clock);
        h.after = [&](qsizetype i) {
            clock.now += 400;
            if (i == 4) { // the fifth file written, its record waiting
                ready();
                std::this_thread::sleep_for(std::chrono::seconds(60));
            }
        };
        TagFilesFromNames(ADO, setup, kMask, paths, h);
        return 3; // the run ended before it was killed
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReady(60000));
    child.kill();
    ASSERT_EQ(child.wait(10000), -1) << "the run ended before it could be killed";

    EXPECT_EQ(inReport(), paths.mid(4));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ReadMP3Info(paths[i], false).HasV2, i <= 4) << i;
    const QByteArray fifth = bytesOf(paths[4]);

    const QList<NameOutcome> again = TagFilesFromNames(ADO, setup, kMask, inReport(), hooks(clock));
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(again[0].Outcome, NameOutcome::AlreadyTagged) << qPrintable(again[0].Reason);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(again[i].Outcome, NameOutcome::Written) << i;
    EXPECT_EQ(bytesOf(paths[4]), fifth) << "a file done is not written again";
    EXPECT_EQ(inReport(), QStringList());
}

TEST_F(TagsFromNames, ThePlayerLetsGoOfTheFileAndTakesItUpAgain)
{
    const QString path = music(u"Some Band - Some Song.mp3"_s, kAudio);
    player.running = true;
    player.setPaths({path});
    player.current = 0;
    player.playState = platform::player::PlayState::Playing;
    player.position = 12000;
    ASSERT_EQ(CreateTagsFromName(ADO, setup, kMask, path).Outcome, NameOutcome::Written);
    ASSERT_GE(player.commands.size(), 2);
    EXPECT_EQ(player.commands.front(), u"stop"_s);
    EXPECT_TRUE(player.commands.contains(u"play"_s));
    EXPECT_EQ(player.lastSeek, 12000);
}

TEST_F(TagsFromNames, WriteMaskTagsIsTrueOnlyWhenTheFileWasReplaced)
{
    const QString path = music(u"Some Band - Some Song.mp3"_s, kAudio);
    TagRead read = ReadMP3Info(path, false);
    ID3v1Info v1 = newV1();
    ID3v2Info v2 = newV2();
    WriteResult result;
    EXPECT_TRUE(WriteMaskTags(ADO, setup, v1, v2, read.V2, read, path, true, true, &result));
    EXPECT_EQ(result.Outcome, WriteOutcome::Written);
    read = ReadMP3Info(path, false);
    v1 = read.V1;
    v2 = read.V2;
    EXPECT_FALSE(WriteMaskTags(ADO, setup, v1, v2, read.V2, read, path, true, true, &result));
    EXPECT_EQ(result.Outcome, WriteOutcome::NothingToDo);
    // A read of another file is refused.
    EXPECT_FALSE(WriteMaskTags(ADO, setup, v1, v2, read.V2, read, path + u"x"_s, true, true, &result));
    EXPECT_EQ(result.Outcome, WriteOutcome::Failed);
}

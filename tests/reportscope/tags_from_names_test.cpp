// "Create tags from filename" file by file on generated MP3s: what each kind
// of file becomes byte for byte, the catalogue after Edit1 and Edit2, the
// files never touched, a failure at each step of the rewrite, and the player
// letting go of the file it plays.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <string>
#include <thread>

#include "catalogue/integrity_report.h"

#include "reportscope/mask_tags_writer.h"
#include "reportscope/tag_mask.h"
#include "reportscope/tags_from_names.h"
#include "reportscope_fixture.h"
#include "support/child_process.h"
#include "support/fake_volumes.h"
#include "support/rich_tag.h"
#include "tags/catalogue_row.h"
#include "tags/mp3info.h"
#include "tags/rewrite_files.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;
using testing_support::audioBytes;
using testing_support::ID3v1Fields;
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
    // The ID3v2 tag made for a file with an ID3v1 tag starts from that tag.
    ID3v2Info fromV1 = newV2();
    fromV1.Genre = u"17"_s;
    fromV1.Track = 1;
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
        {"an ID3v1 tag", kAudio + oldV1, NameOutcome::Written, built({}, fromV1) + kAudio + oldV1, "Some Song", ""},
        // The ID3v2 tag is kept as it was; only the ID3v1 block is added.
        {"an ID3v2 tag", oldV2 + kAudio, NameOutcome::Written, oldV2 + kAudio + built(newV1()), "Kept Title", ""},
        // Both tags, neither from the name: the mask fills no tag a file has.
        {"both tags", oldV2 + kAudio + oldV1, NameOutcome::Skipped, oldV2 + kAudio + oldV1, "Old Title",
         "only fills a tag that a file lacks"},
        // Both tags, one of them (or both) holding what the name gives: done,
        // and the row brings up to date what a run cut short did not.
        {"both tags from the name", earlierV2 + kAudio + earlierV1, NameOutcome::AlreadyTagged,
         earlierV2 + kAudio + earlierV1, "Some Song", "already hold what its name gives"},
        {"the ID3v1 tag from the name", oldV2 + kAudio + earlierV1, NameOutcome::AlreadyTagged,
         oldV2 + kAudio + earlierV1, "Kept Title", "already hold what its name gives"},
        {"the ID3v2 tag from the name", earlierV2 + kAudio + oldV1, NameOutcome::AlreadyTagged,
         earlierV2 + kAudio + oldV1, "Some Song", "already hold what its name gives"},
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

// Killed in the middle of a run, as by a crash or a power cut, at moments
// across a group of files written together: every file is whole, as it was or
// with its new tags; a file whose record left the report has its new tags and
// its new row. A second run over what the report keeps drops the files done
// without writing them again, brings their rows up to date, and gives the
// others their tags.
TEST_F(TagsFromNamesRun, ARunKilledAnywhereInAGroupLeavesWholeFilesAndASecondRunCompletesThem)
{
    // Stops the run at the n-th call of one step of the rewrite.
    class StoppingFiles final : public tags::RewriteFiles {
    public:
        StoppingFiles(std::string step, int call, std::function<void()> ready)
            : step_(std::move(step)), call_(call), ready_(std::move(ready))
        {
        }
        std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error) override
        {
            at("createNew");
            return RewriteFiles::createNew(path, error);
        }
        bool sync(QFileDevice &file, QString &error) override
        {
            at("sync");
            return RewriteFiles::sync(file, error);
        }
        bool replace(const QString &from, const QString &to, QString &error) override
        {
            at("replace");
            return RewriteFiles::replace(from, to, error);
        }
        bool syncFolder(const QString &folder, QString &error) override
        {
            at("syncFolder");
            return RewriteFiles::syncFolder(folder, error);
        }

    private:
        void at(const std::string &step)
        {
            if (step != step_ || ++calls_ != call_)
                return;
            ready_();
            std::this_thread::sleep_for(std::chrono::seconds(60));
        }
        std::string step_;
        int call_;
        std::function<void()> ready_;
        int calls_ = 0;
    };
    struct Case {
        const char *moment;
        const char *step; // the step of the rewrite the kill comes at; "after": after a file's row
        int call;
    };
    // Two files of the first group are copied for each (the backup, the new
    // version), and the backup folder is synced before the music folder.
    const int middle = int(kRewriteGroup / 2);
    const Case cases[] = {
        {"while the group's copies are written", "createNew", 2 * middle + 1},
        {"while the group's copies are synced", "sync", 2 * middle + 1},
        {"while the group's files are replaced", "replace", middle},
        {"after the group's files were replaced, before their rows", "syncFolder", 2},
        {"after the group's rows, their records waiting", "after", 4},
    };
    setup.BackUpFiles = true;
    const int count = int(kRewriteGroup) + 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.moment);
        const QString folder = QString::fromLatin1(c.step) + QString::number(c.call);
        const QStringList paths = files(folder, count);
        std::vector<testing_support::Mp3Row> rows;
        for (const QString &p : paths) {
            rows.emplace_back();
            rows.back().Path = p;
            rows.back().Title = u"Old Title"_s;
        }
        ASSERT_TRUE(testing_support::addRows(catalogue, rows));
        // The tags each file is to get.
        QList<QByteArray> tagged;
        for (int i = 0; i < count; ++i) {
            ID3v1Info v1;
            ID3v2Info v2;
            v1.Title = v2.Title = u"Song %1"_s.arg(i);
            v1.Artist = v2.Artist = u"Band %1"_s.arg(i);
            tagged << built({}, v2) + kAudio + built(v1);
        }
        ado::closeIdleDatabases(); // the run opens the catalogue on its own

        testing_support::ChildProcess child([&](const std::function<void()> &ready) {
            ADOclass own;
            SetADOFields(own);
            StoppingFiles stopping(c.step, c.call, ready);
            TagWriterSetup killed = setup;
            killed.Files = &stopping;
            NameRunHooks h = hooks(clock);
            h.after = [&](qsizetype i) {
                clock.now += 400;
                if (std::string(c.step) == "after" && i == c.call) {
                    ready();
                    std::this_thread::sleep_for(std::chrono::seconds(60));
                }
            };
            TagFilesFromNames(own, killed, kMask, paths, h);
            return 3; // the run ended before it was killed
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitReady(120000));
        child.kill();
        ASSERT_EQ(child.wait(10000), -1) << "the run ended before it could be killed";

        const QStringList left = inReport();
        int done = 0;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const QByteArray now = bytesOf(paths[i]);
            ASSERT_TRUE(now == kAudio || now == tagged[i]) << "the file is whole";
            done += now == tagged[i] ? 1 : 0;
            if (now == kAudio) {
                EXPECT_TRUE(left.contains(paths[i])) << "a file left as it was stays in the report";
                EXPECT_EQ(value(u"Title"_s, paths[i]), u"Old Title"_s);
            }
            if (!left.contains(paths[i])) {
                EXPECT_EQ(value(u"Title"_s, paths[i]), u"Song %1"_s.arg(i)) << "a file out of the report has its row";
            }
        }
        // Only the file being renamed can have its new version beside it.
        const QStringList beside = QDir(home.file(u"music/"_s + folder)).entryList({u"*.bck"_s}, QDir::Files | QDir::Hidden);
        EXPECT_LE(beside.size(), 1) << qPrintable(beside.join(u", "_s));
        EXPECT_TRUE(QDir(home.appFolder() + u"/Backup"_s).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden).isEmpty());

        const QList<QByteArray> before = [&] {
            QList<QByteArray> b;
            for (const QString &p : paths)
                b << bytesOf(p);
            return b;
        }();
        const QList<NameOutcome> again = TagFilesFromNames(ADO, setup, kMask, left, hooks(clock));
        ASSERT_EQ(again.size(), left.size());
        int alreadyDone = 0;
        for (const NameOutcome &o : again) {
            const qsizetype i = paths.indexOf(o.Path);
            ASSERT_GE(i, 0);
            if (before[i] == tagged[i]) {
                EXPECT_EQ(o.Outcome, NameOutcome::AlreadyTagged) << i << qPrintable(o.Reason);
                ++alreadyDone;
            } else {
                EXPECT_EQ(o.Outcome, NameOutcome::Written) << i << qPrintable(o.Reason);
            }
        }
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(bytesOf(paths[i]), tagged[i]) << i;
            EXPECT_EQ(value(u"Title"_s, paths[i]), u"Song %1"_s.arg(i)) << i;
            EXPECT_EQ(value(u"Artist"_s, paths[i]), u"Band %1"_s.arg(i)) << i;
        }
        EXPECT_EQ(inReport(), QStringList());
        EXPECT_TRUE(QDir(home.file(u"music/"_s + folder)).entryList({u"*.bck"_s}, QDir::Files | QDir::Hidden).isEmpty());
        // The moments before the renames leave every file as it was; those
        // after, the whole group done.
        const bool renamed = std::string(c.step) == "replace" || std::string(c.step) == "syncFolder"
                             || std::string(c.step) == "after";
        if (std::string(c.step) == "replace") {
            EXPECT_GT(done, 0);
            EXPECT_LT(done, int(kRewriteGroup));
        } else {
            EXPECT_EQ(done, renamed ? int(kRewriteGroup) : 0);
        }
        EXPECT_EQ(alreadyDone, done - (count - int(left.size()))) << "each file done and still in the report";
    }
}

// A file with one tag keeps what it told: the tag made for it starts from
// the tag it has, the name's fields over it, and its catalogue row is the
// one a scan of the rewritten file stores. A field the mask leaves out (here
// the comment) comes from the tag the file has.
TEST_F(TagsFromNames, TheNewTagStartsFromTheTagTheFileHasAndTheRowIsTheScans)
{
    const ID3v1Fields oldFields{.title = "Old Song", .artist = "Old Timer", .album = "Classics", .year = "1965",
                                .comment = "Liner notes", .track = 3, .genre = 17};
    ID3v1Fields blankFilled = oldFields;
    blankFilled.fill = ' ';
    const QByteArray oldV2 = ID3v2TagBuilder(3)
                                 .text("TIT2", u"Old Song"_s)
                                 .text("TPE1", u"Old Timer"_s)
                                 .text("TALB", u"Classics"_s)
                                 .text("TYER", u"1965"_s)
                                 .text("TCON", u"(17)"_s)
                                 .text("TRCK", u"3"_s)
                                 .comment(QString(), u"Liner notes"_s)
                                 .bytes();
    struct Case {
        const char *name;
        const char *mask;
        const char *file;    // its name
        QByteArray before;
        QByteArray kept;     // the tag the file had, byte for byte
        bool keptIsV2;
        const char *title;   // in the new ID3v2 tag, or the one kept, and the row
        const char *comment;
        const char *v1Title; // in the ID3v1 tag, new or kept
        const char *v1Comment;
    };
    const Case cases[] = {
        {"ID3v1 only, a new ID3v2 tag", "Comment - Title", "A Remark - A Title", kAudio + id3v1Block(oldFields),
         id3v1Block(oldFields), false, "A Title", "A Remark", "Old Song", "Liner notes"},
        {"ID3v1 only, blank-filled", "Comment - Title", "A Remark - A Title", kAudio + id3v1Block(blankFilled),
         id3v1Block(blankFilled), false, "A Title", "A Remark", "Old Song", "Liner notes"},
        {"ID3v2 only, a new ID3v1 tag", "Comment - Title", "A Remark - A Title", oldV2 + kAudio, oldV2, true,
         "Old Song", "Liner notes", "A Title", "A Remark"},
        {"ID3v1 only, the mask without the comment", "Title", "A Title", kAudio + id3v1Block(oldFields),
         id3v1Block(oldFields), false, "A Title", "Liner notes", "Old Song", "Liner notes"},
        {"ID3v2 only, the mask without the comment", "Title", "A Title", oldV2 + kAudio, oldV2, true, "Old Song",
         "Liner notes", "A Title", "Liner notes"},
    };
    testing_support::FakeVolumes volumes;
    CDCache cds(clock);
    const CatalogueRowServices scan{ADO, cds, volumes, nullptr};
    const QStringList columns{u"Title"_s, u"Artist"_s, u"Album"_s, u"Year"_s, u"Comment"_s, u"Genre"_s, u"Lyrics"_s};
    const auto rowOf = [&](const QString &path) {
        QStringList row;
        for (const QString &column : columns)
            row << value(column, path);
        return row;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            music(QString::fromLatin1(c.name) + u'/' + QString::fromLatin1(c.file) + u".mp3"_s, c.before);
        row(path);
        const NameOutcome outcome = CreateTagsFromName(ADO, setup, MaskElements(QString::fromLatin1(c.mask)), path);
        ASSERT_EQ(outcome.Outcome, NameOutcome::Written) << qPrintable(outcome.Reason);
        const QByteArray after = bytesOf(path);
        EXPECT_TRUE(c.keptIsV2 ? after.startsWith(c.kept) : after.endsWith(c.kept)) << "the tag the file had stays";

        const TagRead read = ReadMP3Info(path, false);
        ASSERT_TRUE(read.HasV1 && read.HasV2);
        EXPECT_EQ(read.V2.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(read.V2.Comment, QString::fromUtf8(c.comment));
        EXPECT_EQ(read.V2.Artist, u"Old Timer"_s);
        EXPECT_EQ(read.V2.Album, u"Classics"_s);
        EXPECT_EQ(read.V2.Year, u"1965"_s);
        EXPECT_EQ(GenreName(read.V2.Genre), u"Rock"_s);
        EXPECT_EQ(read.V2.Track, 3);
        // The ID3v1 fields without what fills them to their widths.
        const auto text = [](QString field) { return field.remove(QChar(u'\0')).trimmed(); };
        EXPECT_EQ(text(read.V1.Title), QString::fromUtf8(c.v1Title));
        EXPECT_EQ(text(read.V1.Comment), QString::fromUtf8(c.v1Comment));
        EXPECT_EQ(text(read.V1.Artist), u"Old Timer"_s);
        EXPECT_EQ(text(read.V1.Album), u"Classics"_s);
        EXPECT_EQ(read.V1.Year, u"1965"_s);
        EXPECT_EQ(read.V1.Genre, 17);
        EXPECT_EQ(read.V1.Track, 3);

        const QStringList stored = rowOf(path);
        EXPECT_EQ(stored, QStringList({QString::fromUtf8(c.title), u"Old Timer"_s, u"Classics"_s, u"1965"_s,
                                       QString::fromUtf8(c.comment), u"Rock"_s, QString()}));
        // A scan of the file now changes nothing in its row.
        QString why;
        EXPECT_EQ(AddOrUpdateMP3(scan, path, why), MP3Updated) << qPrintable(why);
        EXPECT_EQ(rowOf(path), stored);
    }
}

// The tag a file has stays byte for byte, every frame of it (comments and
// lyrics in other languages, pictures, frames the suite does not know), and
// so does the audio; the tag it lacks is added after them.
TEST_F(TagsFromNames, TheTagAFileHasKeepsEveryFrameAndTheAudioByteForByte)
{
    const testing_support::RichTag rich = testing_support::richTag(true);
    const QString path = music(u"Some Band - Some Song.mp3"_s, rich.tag + kAudio);
    row(path);
    ASSERT_EQ(CreateTagsFromName(ADO, setup, kMask, path).Outcome, NameOutcome::Written);
    const QByteArray after = bytesOf(path);
    EXPECT_TRUE(testing_support::keptByteForByte(after, rich.frames, kAudio));
    EXPECT_EQ(after.left(rich.tag.size() + kAudio.size()), rich.tag + kAudio);
    const TagRead read = ReadMP3Info(path, false);
    ASSERT_TRUE(read.HasV1);
    const auto text = [](QString field) { return field.remove(QChar(u'\0')).trimmed(); };
    EXPECT_EQ(text(read.V1.Title), u"Some Song"_s);
    EXPECT_EQ(text(read.V1.Comment), u"English note"_s) << "the new tag takes the comment of the one the file has";
    EXPECT_EQ(value(u"Comment"_s, path), u"English note"_s);
    EXPECT_EQ(value(u"Lyrics"_s, path), u"Our words"_s);
}

// The syncs of a group are shared: every copy goes to the disk before any
// file is replaced, the folders once all are, and the rows only after.
TEST_F(TagsFromNamesRun, AGroupIsMadeDurableTogetherBeforeItsFilesAreReplacedAndItsRowsUpdated)
{
    class RecordingFiles final : public tags::RewriteFiles {
    public:
        std::function<void(const char *, const QString &)> note;
        bool startSync(QFileDevice &file, QString &error) override
        {
            note("start", {});
            return RewriteFiles::startSync(file, error);
        }
        bool sync(QFileDevice &file, QString &error) override
        {
            note("sync", {});
            return RewriteFiles::sync(file, error);
        }
        bool replace(const QString &from, const QString &to, QString &error) override
        {
            note("replace", {});
            return RewriteFiles::replace(from, to, error);
        }
        bool syncFolder(const QString &folder, QString &error) override
        {
            note("folder", folder);
            return RewriteFiles::syncFolder(folder, error);
        }
    };
    const QStringList paths = files(u"together"_s, 3);
    for (const QString &p : paths)
        row(p);
    const auto rowsDone = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += value(u"Title"_s, paths[i]) == u"Song %1"_s.arg(i) ? 1 : 0;
        return n;
    };
    QStringList steps;
    RecordingFiles recording;
    recording.note = [&](const char *step, const QString &folder) {
        QString s = QString::fromLatin1(step);
        if (!folder.isEmpty())
            s += u' ' + QFileInfo(folder).fileName();
        s += u" rows "_s + QString::number(rowsDone());
        if (steps.isEmpty() || !steps.last().endsWith(u' ' + s))
            steps << u"1x "_s + s;
        else
            steps.last() = QString::number(steps.last().section(u'x', 0, 0).toInt() + 1) + u"x "_s + s;
    };
    setup.BackUpFiles = true;
    setup.Files = &recording;
    const QList<NameOutcome> outcomes = TagFilesFromNames(ADO, setup, kMask, paths, hooks(clock));
    setup.Files = nullptr;
    ASSERT_EQ(outcomes.size(), 3);
    for (const NameOutcome &o : outcomes)
        EXPECT_EQ(o.Outcome, NameOutcome::Written) << qPrintable(o.Reason);
    // Each file has two copies: its backup and its new version.
    EXPECT_EQ(steps, QStringList({u"6x start rows 0"_s, u"6x sync rows 0"_s, u"1x folder Backup rows 0"_s,
                                  u"3x replace rows 0"_s, u"1x folder together rows 0"_s}))
        << qPrintable(steps.join(u" | "_s));
    EXPECT_EQ(rowsDone(), 3);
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

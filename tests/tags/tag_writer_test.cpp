// WriteTags on generated files: what the new file holds byte for byte, the
// backup, the catalogue update after the replacement, the refusals, and a
// forced failure at every step that leaves the file as it was.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <utility>

#include "support/id3v23_check.h"
#include "rows_fixture.h"
#include "shell/paths.h"
#include "tags/rewrite_files.h"
#include "tags/tag_writer.h"

using namespace Qt::StringLiterals;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;

namespace {

// The size matters to the faults below: 200,000 bytes reach past the unreadable stretch at 100,000
// and are four times what the filling disk has room for.
const QByteArray kAudio = audioBytes(200000, 7);

// An ID3v2.3 tag as another program might write it. The TXXX frame and the padding have no
// counterpart in ID3v2Info, so they show what a rewrite does with content the editor does not
// hold. The genre is in the "(17)" form, which reads as Rock.
QByteArray rawTag()
{
    return ID3v2TagBuilder(3)
        .text("TIT2", u"Song"_s)
        .text("TPE1", u"Artist"_s)
        .text("TALB", u"Album"_s)
        .text("TCON", u"(17)"_s)
        .text("TXXX", QStringLiteral("Source") + QChar(u'\0') + u"CD"_s)
        .padding(64)
        .bytes();
}
const QByteArray kV1 = id3v1Block({.title = "Song", .artist = "Artist", .track = 2, .genre = 17});

// The tag the writer itself makes of `v2`, so that a file carrying it is one
// whose ID3v2 part a save without changes leaves alone.
QByteArray writersTag(ID3v2Info v2)
{
    // The empty first argument means that there is no older tag body whose frames would be carried
    // over.
    return BuildID3v2Tag({}, v2).value_or(QByteArray());
}

// A file's values as an editor holds them: the read, and the records to change.
struct Edit {
    TagRead read;
    ID3v1Info V1;
    ID3v2Info V2;
    // Stays as it was read while V2 is edited. The writer gets both, so it can tell a field that
    // was emptied from one that was empty all along.
    ID3v2Info OldV2;
};

// Makes one step of the rewrite fail, as a disk, a lock or a vanished file would.
class FaultyFiles final : public tags::RewriteFiles {
public:
    // One fault is active at a time and each override checks for its own; the other steps run for
    // real through RewriteFiles. A failure therefore strikes after the earlier steps have left
    // real files behind.
    enum Fault {
        None,
        OpenSource,
        ReadFails,
        CreateTemp,
        DiskFull,
        MakeFolder,
        Backup,
        BackupFillsDisk,
        BackupVanishes,
        NameTemp,
        Replace
    };
    Fault fault = None;
    // Counts the refused replacements, to show that the writer tries more than once.
    int replaceTries = 0;

    std::unique_ptr<QIODevice> openForReading(const QString &path, QString &error) override
    {
        if (fault == OpenSource) {
            error = u"Permission denied"_s;
            return nullptr;
        }
        if (fault != ReadFails)
            return RewriteFiles::openForReading(path, error);
        auto file = std::make_unique<BrokenFile>(path);
        // Unbuffered, so that the writer's reads go straight to readData with pos() at the place
        // the bytes come from.
        file->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return file;
    }
    std::unique_ptr<QFileDevice> createNew(const QString &path, QString &error) override
    {
        if (fault == CreateTemp) {
            error = u"Read-only file system"_s;
            return nullptr;
        }
        // The suffix tells the two disk-full faults apart: ".bck" is the new file beside the
        // original, ".part" is the backup while it is being copied.
        const bool fills = (fault == DiskFull && path.endsWith(u".bck"_s))
                           || (fault == BackupFillsDisk && path.endsWith(u".part"_s));
        if (!fills)
            return RewriteFiles::createNew(path, error);
        auto file = std::make_unique<FillingFile>(path);
        // NewOnly makes the open fail when the name is already taken, in keeping with createNew.
        file->open(QIODevice::WriteOnly | QIODevice::NewOnly);
        return file;
    }
    bool name(QFileDevice &file, const QString &path, QString &error) override
    {
        // Limited to ".bck", so that the fault hits the new file and not a backup taking its
        // ".part" name.
        if (fault == NameTemp && path.endsWith(u".bck"_s)) {
            error = u"File exists"_s;
            return false;
        }
        return RewriteFiles::name(file, path, error);
    }
    bool copy(const QString &from, const QString &to, QString &error) override
    {
        if (fault == Backup) {
            error = u"No space left on device"_s;
            return false;
        }
        // For BackupVanishes the copy reports success without having copied anything. The writer
        // can notice that just by looking for the backup itself.
        return fault == BackupVanishes || RewriteFiles::copy(from, to, error);
    }
    bool makeFolder(const QString &folder, QString &error) override
    {
        if (fault == MakeFolder) {
            error = u"Permission denied"_s;
            return false;
        }
        return RewriteFiles::makeFolder(folder, error);
    }
    bool replace(const QString &from, const QString &to, QString &error) override
    {
        if (fault != Replace)
            return RewriteFiles::replace(from, to, error);
        // The refusal is permanent, so a writer that retries has to give up by its own limit.
        ++replaceTries;
        error = u"Device or resource busy"_s;
        return false;
    }

private:
    // Fails to read a stretch in the middle of the audio.
    class BrokenFile final : public QFile {
    public:
        using QFile::QFile;
        static constexpr qint64 kFrom = 100000;
        static constexpr qint64 kTo = 120000;

    protected:
        qint64 readData(char *data, qint64 maxlen) override
        {
            const qint64 at = pos();
            if (at >= kFrom && at < kTo) {
                setErrorString(u"Input/output error"_s);
                return -1;
            }
            // A read that begins before the bad stretch is cut to end exactly at its edge. For
            // example, 65,536 bytes asked for at 65,536 give 34,464, and the next read, at
            // 100,000, fails. The error thus comes after good data has been delivered.
            return QFile::readData(data, at < kFrom ? std::min(maxlen, kFrom - at) : maxlen);
        }
    };
    // A disk with room for 50,000 more bytes.
    class FillingFile final : public QFile {
    public:
        using QFile::QFile;

    protected:
        qint64 writeData(const char *data, qint64 len) override
        {
            if (room_ <= 0) {
                setErrorString(u"No space left on device"_s);
                return -1;
            }
            // The write that crosses the limit is cut short, not refused: 65,536 bytes offered to
            // an empty file store 50,000, and the next call returns -1. A writer must cope with
            // both the short count and the error.
            const qint64 written = QFile::writeData(data, std::min(len, room_));
            room_ -= written;
            return written;
        }

    private:
        qint64 room_ = 50000;
    };
};

// Runs the writer over FaultyFiles, which behaves like the real file operations until a test sets
// a fault. Tests load a file into an Edit, change its V1 or V2 and save it.
class TagWriterTest : public testing_support::RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        setup.Files = &files;
    }

    // ReadMP3Info is not given the faulty files, so a fault set beforehand strikes in save and not
    // here. The second argument is preferV2; with false the ID3v1 block is read as well.
    Edit load(const QString &path)
    {
        Edit e;
        e.read = ReadMP3Info(path, false);
        e.V1 = e.read.V1;
        e.V2 = e.OldV2 = e.read.V2;
        return e;
    }
    WriteResult save(Edit &e, bool writeV1 = true, bool writeV2 = true)
    {
        // The target is the path stored in the read, so the two agree by construction. A test that
        // wants them to differ must call WriteTags itself.
        return WriteTags(ADO, setup, e.V1, e.V2, e.OldV2, e.read, e.read.Path, writeV1, writeV2);
    }
    // The backup keeps the file name but not its folder, so files of the same name from different
    // folders share one backup.
    QString backupOf(const QString &path) const { return AppFolder() + u"/Backup/"_s + GetFileName(path); }
    QString catalogued(const QString &path)
    {
        // Columns come back joined by commas and rows by "|", so empty columns show as bare
        // commas. The path stands between single quotes in the SQL and must not contain one.
        return rowsOf(u"SELECT Title, Artist, Album, Genre, Lyrics FROM MP3s WHERE Path = '"_s + path + u"'"_s);
    }

    FaultyFiles files;
};

} // namespace

TEST_F(TagWriterTest, SavingWithoutAChangeTouchesNothing)
{
    ID3v2Info v2;
    v2.Title = u"Song"_s;
    v2.Artist = u"Artist"_s;
    v2.Genre = u"17"_s;
    const QString path = music(u"same.mp3"_s, writersTag(v2) + kAudio + kV1);
    // The catalogued title differs from the one in the tag, so an update that ran by mistake would
    // show.
    catalogueRow(path, u"As catalogued"_s);
    // Backups are switched on to show that none is made, nor even its folder, when there is
    // nothing to write.
    setup.BackUpFiles = true;

    Edit e = load(path);
    const WriteResult result = save(e);
    EXPECT_EQ(result.Outcome, WriteOutcome::NothingToDo);
    EXPECT_EQ(bytesOf(path), writersTag(v2) + kAudio + kV1);
    EXPECT_FALSE(QFileInfo::exists(AppFolder() + u"/Backup"_s));
    EXPECT_EQ(catalogued(path).section(u',', 0, 0), u"As catalogued"_s);
    // Both tags are still built, since comparing them with the old ones is how the writer finds
    // that nothing changed. The steps stop there.
    EXPECT_EQ(progress.texts, QStringList({u"Creating the ID3v1 Tag"_s, u"Creating the ID3v2 Tag"_s}));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Emptying a field that was empty already removes nothing either.
    e = load(path);
    e.V2.Album.clear();
    e.OldV2.Album.clear();
    EXPECT_EQ(save(e).Outcome, WriteOutcome::NothingToDo);
}

TEST_F(TagWriterTest, AnID3v1ChangeReplacesOnlyTheLast128Bytes)
{
    ID3v2Info v2;
    v2.Title = u"Song"_s;
    const QByteArray tag = writersTag(v2);
    const QString path = music(u"v1.mp3"_s, tag + kAudio + kV1);
    Edit e = load(path);
    e.V1.Title = u"New V1 title"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    ID3v1Info expected = e.V1;
    // The whole file is compared, so a shifted audio start or a changed ID3v2 tag would be noticed
    // too.
    EXPECT_EQ(bytesOf(path), tag + kAudio + *BuildID3v1Tag(expected));
    // The steps for reading and writing the whole file are absent, as the ID3v2 part stays the
    // same. The recorder keeps adding texts, so this check has to come before the next save.
    EXPECT_EQ(progress.texts, QStringList({u"Creating the ID3v1 Tag"_s, u"Creating the ID3v2 Tag"_s,
                                           u"Processing the MP3"_s, u"Updating the Database information"_s}));

    // A file without an ID3v1 block gains one: 128 bytes longer, the rest as it was.
    const QString bare = music(u"bare.mp3"_s, tag + kAudio);
    e = load(bare);
    ASSERT_FALSE(e.read.HasV1);
    // No field was edited. Asking for an ID3v1 tag where the file has none is already a change.
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    EXPECT_EQ(bytesOf(bare).size(), tag.size() + kAudio.size() + 128);
    EXPECT_EQ(bytesOf(bare).left(tag.size() + kAudio.size()), tag + kAudio);
    EXPECT_EQ(ReadMP3Info(bare, false).V1.Genre, 255);
}

TEST_F(TagWriterTest, AnID3v2ChangeRebuildsTheFileAroundTheSameAudio)
{
    const QString path = music(u"v2.mp3"_s, rawTag() + kAudio + kV1);
    Edit e = load(path);
    e.V2.Title = u"Nouveau titre \u00E9t\u00E9"_s;
    e.V2.Lyrics = u"line one\r\nline two \u4E16"_s; // not Latin-1: written as UTF-16
    setup.BackUpFiles = true;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);

    const QByteArray bytes = bytesOf(path);
    const TagRead after = ReadMP3Info(path, false);
    // The new tag has another length, so the audio is looked up at its new start, not at the old
    // offset.
    EXPECT_EQ(bytes.mid(after.AudioStart, kAudio.size()), kAudio);
    // Start, audio and 128 bytes add up to the whole file: nothing was left between the parts or
    // after the ID3v1 block.
    EXPECT_EQ(bytes.size(), after.AudioStart + kAudio.size() + 128);
    EXPECT_EQ(after.V2.Title, e.V2.Title);
    EXPECT_EQ(after.V2.Lyrics, e.V2.Lyrics);
    EXPECT_EQ(after.V2.Album, u"Album"_s);
    EXPECT_EQ(after.ID3v2Major, 3);
    EXPECT_TRUE(after.OldID3v2Body.contains("TXXX")); // frames the suite does not know stay
    // The order matters: the backup is made before the file is processed, and the catalogue is
    // updated last, once the new file is written.
    EXPECT_EQ(progress.texts,
              QStringList({u"Creating the ID3v1 Tag"_s, u"Creating the ID3v2 Tag"_s, u"Backing-Up the MP3"_s,
                           u"Processing the MP3"_s, u"Reading the whole MP3 file"_s, u"Writing the new MP3 file"_s,
                           u"Updating the Database information"_s}));
    EXPECT_FALSE(QFileInfo::exists(path + u".bck"_s));

    // Saved again without a change: nothing to do.
    Edit again = load(path);
    EXPECT_EQ(save(again).Outcome, WriteOutcome::NothingToDo);
}

TEST_F(TagWriterTest, EmptiedFieldsLoseTheirFramesAndFalseFlagsRemoveTags)
{
    const QString path = music(u"clear.mp3"_s, rawTag() + kAudio + kV1);
    Edit e = load(path);
    // Just V2 is cleared. OldV2 still says "Album", and that difference makes the writer drop the
    // TALB frame instead of carrying it over.
    e.V2.Album.clear();
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    const TagRead after = ReadMP3Info(path, false);
    EXPECT_FALSE(after.OldID3v2Body.contains("TALB"));
    EXPECT_TRUE(after.OldID3v2Body.contains("TPE1"));

    // Without the ID3v2 tag the file begins with its audio; without the
    // ID3v1 block it ends with it.
    e = load(path);
    // The first flag stands for the ID3v1 tag and the second for ID3v2. A false flag removes the
    // tag from the file; it does not mean that the tag is left alone.
    EXPECT_EQ(save(e, true, false).Outcome, WriteOutcome::Written);
    EXPECT_EQ(bytesOf(path).left(kAudio.size()), kAudio);
    e = load(path);
    EXPECT_EQ(save(e, false, false).Outcome, WriteOutcome::Written);
    EXPECT_EQ(bytesOf(path), kAudio);

    // A file without any tag keeps every audio byte between its new tags.
    e = load(path);
    e.V1.Title = u"V1"_s;
    e.V2.Year = u"2001"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    const TagRead rebuilt = ReadMP3Info(path, false);
    // From the audio start to the end there must be the audio and the ID3v1 block, nothing else. A
    // wrong guess about where untagged audio begins would cut or double bytes here.
    EXPECT_EQ(bytesOf(path).mid(rebuilt.AudioStart), kAudio + rebuilt.OldID3v1Tag);
    EXPECT_EQ(rebuilt.V2.Year, u"2001"_s);
}

// Real files carry a field twice; a field written anew or emptied leaves no
// older copy for players to show, while a comment another program described
// stays.
TEST_F(TagWriterTest, DoubledFramesLeaveNoOlderCopy)
{
    // TPE1 occurs twice and COMM three times. Two of the comments have no description and count as
    // the same field; the one described as iTunNORM is a field of its own.
    const QByteArray doubled = ID3v2TagBuilder(3)
                                   .text("TPE1", u"First artist"_s)
                                   .text("TIT2", u"Song"_s)
                                   .text("TPE1", u"Second artist"_s)
                                   .comment(QString(), u"Old comment"_s)
                                   .comment(u"iTunNORM"_s, u"0001"_s)
                                   .comment(QString(), u"Older comment"_s)
                                   .padding(32)
                                   .bytes();
    // Every save writes each field it holds, so any change leaves one copy.
    const struct {
        const char *what;
        std::function<void(ID3v2Info &)> change;
        int artistFrames;
        QString artist;
        QString comment;
    } cases[] = {
        {"artist written anew", [](ID3v2Info &v2) { v2.Artist = u"New artist"_s; }, 1, u"New artist"_s,
         u"Old comment"_s},
        {"artist emptied", [](ID3v2Info &v2) { v2.Artist.clear(); }, 0, QString(), u"Old comment"_s},
        {"another field changed", [](ID3v2Info &v2) { v2.Comment = u"New comment"_s; }, 1, u"First artist"_s,
         u"New comment"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written afresh for each case, because the save before it has already removed
        // the doubles.
        const QString path = music(u"doubled.mp3"_s, doubled + kAudio + kV1);
        Edit e = load(path);
        // The first of two equal frames is the one read. The last case relies on this: changing
        // the comment must keep the first artist and drop the second.
        ASSERT_EQ(e.V2.Artist, u"First artist"_s);
        c.change(e.V2);
        ASSERT_EQ(save(e).Outcome, WriteOutcome::Written);

        const TagRead after = ReadMP3Info(path, false);
        const Checked frames = checkID3v23(after.OldID3v2Body);
        EXPECT_TRUE(frames.valid);
        // An emptied artist must take both TPE1 frames along. Were just the first removed, the
        // second artist would appear in its place.
        EXPECT_EQ(frames.ids.count("TPE1"), c.artistFrames);
        EXPECT_EQ(after.V2.Artist, c.artist);
        // Three comment frames become two: the undescribed pair shrinks to one and the described
        // frame is carried over.
        EXPECT_EQ(frames.ids.count("COMM"), 2) << "the suite's comment and the described one";
        EXPECT_EQ(after.V2.Comment, c.comment);
        EXPECT_TRUE(after.OldID3v2Body.contains("iTunNORM")) << "a described comment survives";
        EXPECT_EQ(frames.ids.count("TIT2"), 1);
        EXPECT_EQ(bytesOf(path).mid(after.AudioStart, kAudio.size()), kAudio);
    }
}

TEST_F(TagWriterTest, TheFirstBackupMakesTheFolderAndALaterOneReplacesIt)
{
    setup.BackUpFiles = true;
    // Two folders with a file of the same name, so both backups go to the same place.
    const QString first = music(u"a/song.mp3"_s, rawTag() + kAudio + kV1);
    const QString second = music(u"b/song.mp3"_s, kAudio + kV1);
    ASSERT_FALSE(QFileInfo::exists(AppFolder() + u"/Backup"_s));

    Edit e = load(first);
    e.V1.Title = u"Changed"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    // The backup holds the bytes from before the change, even though just the ID3v1 block was
    // edited.
    EXPECT_EQ(bytesOf(backupOf(first)), rawTag() + kAudio + kV1);

    e = load(second);
    e.V1.Title = u"Changed"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    EXPECT_EQ(bytesOf(backupOf(second)), kAudio + kV1);
    // A single entry shows that the later backup took the place of the first and that no ".part"
    // file stayed behind.
    EXPECT_EQ(QDir(AppFolder() + u"/Backup"_s).entryList(QDir::Files), QStringList({u"song.mp3"_s}));
}

TEST_F(TagWriterTest, TheCatalogueRowsOfThePathGetTheNewValuesWhenAskedFor)
{
    const QString path = music(u"cat.mp3"_s, rawTag() + kAudio + kV1);
    catalogueRow(path);
    // A path can have several rows, here one for each artist. The update goes by path, so both
    // rows get the tag's artist and "Guest" is gone.
    catalogueRow(path, u"Title"_s, u"Guest"_s);

    Edit e = load(path);
    e.V2.Title = u"Retitled"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    EXPECT_EQ(catalogued(path), u"Retitled,Artist,Album,Rock,|Retitled,Artist,Album,Rock,"_s);

    // A file without genre frame: the genre column becomes empty.
    const QString plain = music(u"plain.mp3"_s, ID3v2TagBuilder(3).text("TIT2", u"Plain"_s).bytes() + kAudio);
    catalogueRow(plain);
    e = load(plain);
    // A missing genre frame reads as "-1". That marker must not get into the catalogue, so the
    // update turns it into an empty text.
    ASSERT_EQ(e.V2.Genre, u"-1"_s);
    e.V2.Title = u"Plainer"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    // The row began with the artist "Artist". The file has none, and the empty value overwrites
    // the catalogued one.
    EXPECT_EQ(catalogued(plain), u"Plainer,,,,"_s);

    // Not asked for: the row stays.
    setup.UpdateDBAfterEditing = false;
    e = load(plain);
    e.V2.Title = u"Unseen"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    EXPECT_EQ(catalogued(plain).section(u',', 0, 0), u"Plainer"_s);

    // A failed update does not undo the write; it is told.
    setup.UpdateDBAfterEditing = true;
    // The trigger aborts each UPDATE of MP3s, so the file is written first and the catalogue step
    // alone fails.
    outside(u"CREATE TRIGGER t BEFORE UPDATE ON MP3s BEGIN SELECT RAISE(ABORT, 'catalogue locked'); END"_s);
    e = load(plain);
    e.V2.Title = u"Written anyway"_s;
    const WriteResult result = save(e);
    EXPECT_EQ(result.Outcome, WriteOutcome::Written);
    // Written can come with a reason. A caller that looks at the outcome alone would miss that the
    // catalogue is now behind the file.
    EXPECT_TRUE(result.Reason.contains(u"catalogue locked"_s));
    EXPECT_EQ(ReadMP3Info(plain, false).V2.Title, u"Written anyway"_s);
}

TEST_F(TagWriterTest, AFailureAtAnyStepLeavesTheFileAndTheCatalogueAsTheyWere)
{
    setup.BackUpFiles = true;
    // Each case pairs a fault with the part of the message that names its cause. "did not appear"
    // is the writer's own text, because in that case the copy reported no error.
    const struct {
        const char *name;
        FaultyFiles::Fault fault;
        const char *because;
    } cases[] = {
        {"source cannot be opened", FaultyFiles::OpenSource, "Permission denied"},
        {"audio cannot be read", FaultyFiles::ReadFails, "Input/output error"},
        {"temporary file cannot be made", FaultyFiles::CreateTemp, "Read-only file system"},
        {"disk fills up with the new file", FaultyFiles::DiskFull, "No space left on device"},
        {"backup folder cannot be made", FaultyFiles::MakeFolder, "Permission denied"},
        {"backup copy fails", FaultyFiles::Backup, "No space left on device"},
        {"disk fills up with the backup", FaultyFiles::BackupFillsDisk, "No space left on device"},
        {"backup copy never appears", FaultyFiles::BackupVanishes, "did not appear"},
        {"new file cannot take its name", FaultyFiles::NameTemp, "File exists"},
        {"file cannot be replaced", FaultyFiles::Replace, "Device or resource busy"},
    };
    const QByteArray original = rawTag() + kAudio + kV1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = music(u"fail.mp3"_s, original);
        // Cases share the path and the catalogue, so the old row is removed first. Otherwise each
        // case would add one more row for the same file.
        outside(u"DELETE FROM MP3s"_s);
        catalogueRow(path, u"As catalogued"_s);
        // A case that fails after the backup step leaves its backup behind. Left in place, it
        // would hide the case where the new copy never appears.
        QFile::remove(backupOf(path));
        files.fault = c.fault;
        // The dialogs keep the messages of all cases, so the number before the save is needed to
        // check that exactly one was added.
        const int shown = int(dialogs.messages().size());
        // The writer waits on the fake clock, so this measures the time it believes to have
        // waited, not the time the test takes.
        const qint64 start = clock.now;

        Edit e = load(path);
        e.V2.Title = u"Never written"_s;
        const WriteResult result = save(e);
        EXPECT_EQ(result.Outcome, WriteOutcome::Failed);
        EXPECT_TRUE(result.Reason.contains(QString::fromLatin1(c.because))) << result.Reason.toStdString();
        EXPECT_TRUE(result.Reason.contains(path));
        // A full disk is said first, before the details.
        EXPECT_EQ(result.Reason.startsWith(u"The disk is full. "_s), qstrcmp(c.because, "No space left on device") == 0)
            << result.Reason.toStdString();
        // The original must be whole and both temporary names gone, whichever step failed. A
        // finished backup may stay, so its final name is not checked.
        EXPECT_EQ(bytesOf(path), original);
        EXPECT_FALSE(QFileInfo::exists(path + u".bck"_s));
        EXPECT_FALSE(QFileInfo::exists(backupOf(path) + u".part"_s));
        EXPECT_EQ(catalogued(path).section(u',', 0, 0), u"As catalogued"_s);
        // The user is told once for each failure, with the same text the caller gets.
        ASSERT_EQ(dialogs.messages().size(), shown + 1);
        EXPECT_EQ(dialogs.messages().last(), result.Reason);
        // Every wait ends within a few seconds.
        EXPECT_LE(clock.now - start, 5000);
    }
    EXPECT_GT(files.replaceTries, 1); // the refused rename was tried again before giving up
}

TEST_F(TagWriterTest, RefusalsLeaveTheFileAsItWas)
{
    const QByteArray original = rawTag() + kAudio + kV1;
    const QString path = music(u"refuse.mp3"_s, original);
    const QString other = music(u"other.mp3"_s, kAudio);

    // A read of another file.
    Edit e = load(other);
    e.V2.Title = u"Mixed"_s;
    // Calls WriteTags directly, since save would take the path from the read and the two could not
    // disagree. The offsets and old tags in a read fit just the file it came from.
    WriteResult result = WriteTags(ADO, setup, e.V1, e.V2, e.OldV2, e.read, path, true, true);
    EXPECT_EQ(result.Outcome, WriteOutcome::Failed);
    EXPECT_TRUE(result.Reason.contains(other));

    // A read made with preferV2, which left the ID3v1 block out.
    e.read = ReadMP3Info(path, true);
    // V2 is taken from the new read too, so that the way the file was read is the sole reason for
    // the refusal.
    e.V2 = e.OldV2 = e.read.V2;
    e.V2.Title = u"Half read"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Failed);

    // A file changed since it was read.
    e = load(path);
    e.V2.Title = u"Stale"_s;
    // Ten bytes are added behind the loaded read, so its positions and its ID3v1 block no longer
    // describe the end of the file.
    music(u"refuse.mp3"_s, original + "more audio");
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Failed);
    music(u"refuse.mp3"_s, original);

    // A read-only file: a failure, not an endless wait.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    e = load(path);
    e.V2.Title = u"Locked"_s;
    result = save(e);
    EXPECT_EQ(result.Outcome, WriteOutcome::Failed);
    EXPECT_TRUE(result.Reason.contains(u"read-only"_s));
    // Write permission has to come back first, or the next case would fail for the read-only file
    // and not for the folder.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // A folder where the temporary file would go.
    ASSERT_TRUE(QDir().mkpath(path + u".bck/inside"_s));
    e = load(path);
    e.V2.Title = u"Blocked"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Failed);
    EXPECT_TRUE(QFileInfo(path + u".bck"_s).isDir());

    EXPECT_EQ(bytesOf(path), original);
    EXPECT_EQ(bytesOf(other), kAudio);
    // Five refusals, five messages: wrong file, partial read, changed file, read-only file and
    // blocked name.
    EXPECT_EQ(dialogs.messages().size(), 5);
}

TEST_F(TagWriterTest, ASecondWriteStartedWhileOneRunsIsRefused)
{
    const QString first = music(u"first.mp3"_s, rawTag() + kAudio + kV1);
    const QString second = music(u"second.mp3"_s, rawTag() + kAudio + kV1);
    // Loaded before the first write starts, so the refusal cannot come from a problem in reading
    // the second file.
    Edit inner = load(second);
    inner.V2.Title = u"Inner"_s;

    // A timer that runs while the first write shows its steps starts another.
    struct Reentering final : platform::ProgressSink {
        std::function<void()> onStep;
        void setProgressText(const QString &) override
        {
            // The exchange empties onStep before the call. The inner save reports to this same
            // sink, and with onStep still set its first step would start another save, and so on
            // without end.
            if (onStep)
                std::exchange(onStep, nullptr)();
        }
    } reentering;
    // Starts as Written, so the check for Failed also catches the case where the inner save never
    // ran.
    WriteResult innerResult{WriteOutcome::Written, {}};
    reentering.onStep = [&] { innerResult = save(inner); };
    setup.Progress = &reentering;

    Edit outer = load(first);
    outer.V2.Title = u"Outer"_s;
    // The refused inner write must not disturb the outer one, which goes on to finish its own
    // file.
    EXPECT_EQ(save(outer).Outcome, WriteOutcome::Written);
    EXPECT_EQ(innerResult.Outcome, WriteOutcome::Failed);
    EXPECT_TRUE(innerResult.Reason.contains(u"another file"_s)) << innerResult.Reason.toStdString();
    EXPECT_EQ(ReadMP3Info(first, false).V2.Title, u"Outer"_s);
    EXPECT_EQ(bytesOf(second), rawTag() + kAudio + kV1);

    // Once it is done, the next write runs.
    EXPECT_EQ(save(inner).Outcome, WriteOutcome::Written);
}

TEST_F(TagWriterTest, ALinkedFileIsRewrittenWhereItLies)
{
    const QString real = music(u"real/song.mp3"_s, rawTag() + kAudio + kV1);
    const QString link = home.file(u"music/link.mp3"_s);
    ASSERT_TRUE(QFile::link(real, link));
    Edit e = load(link);
    e.V2.Title = u"Through the link"_s;
    EXPECT_EQ(save(e).Outcome, WriteOutcome::Written);
    // Replacing the link's own path would put a regular file there and leave the real song
    // unchanged. The writer therefore has to work on the target, with its temporary file beside
    // that.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadMP3Info(real, false).V2.Title, u"Through the link"_s);
    EXPECT_FALSE(QFileInfo::exists(real + u".bck"_s));
}

TEST_F(TagWriterTest, TheCoreServesAWriterWithItsOwnCatalogueUpdateAndNoSteps)
{
    // Reportscope's shape: Edit1 then Edit2, no progress line.
    const QString path = music(u"mask.mp3"_s, rawTag() + kAudio + kV1);
    catalogueRow(path);
    QStringList ran;
    // RewriteTags hands over the new ID3v2 values and the path, and the callback reports success
    // and a reason. This stands in for the catalogue update that WriteTags does with ADO.
    const CatalogueUpdate edit1And2 = [&](const ID3v2Info &v2, const QString &target, QString &reason) {
        // The record holds the genre as the tag has it, possibly a number, so it is turned into a
        // name before it goes into the catalogue.
        const QString genre = GenreName(v2.Genre);
        // The values are bound by position, so their order has to match the stored statement, with
        // the path last. Edit1 takes eight; Edit2 takes seven, without the artist.
        ADO.ExecuteSQL(u"Edit1"_s, SQLStored | SQLUpdate,
                       QVariantList{v2.Title, v2.Artist, v2.Album, v2.Year, v2.Comment, genre, v2.Lyrics, target}, u"?"_s);
        ran << u"Edit1"_s;
        ADO.ExecuteSQL(u"Edit2"_s, SQLStored | SQLUpdate,
                       QVariantList{v2.Title, v2.Album, v2.Year, v2.Comment, genre, v2.Lyrics, target}, u"?"_s);
        ran << u"Edit2"_s;
        reason = ADO.Reason;
        return ADO.SQLSucceded;
    };
    // Without a progress sink the write runs the same way and reports no steps.
    setup.Progress = nullptr;
    Edit e = load(path);
    e.V2.Title = u"From the mask"_s;
    EXPECT_EQ(RewriteTags(setup, edit1And2, e.V1, e.V2, e.OldV2, e.read, path, true, true).Outcome,
              WriteOutcome::Written);
    // Each statement ran once and in order, so the core calls the update a single time.
    EXPECT_EQ(ran, QStringList({u"Edit1"_s, u"Edit2"_s}));
    EXPECT_EQ(catalogued(path), u"From the mask,Artist,Album,Rock,"_s);
    EXPECT_TRUE(progress.texts.isEmpty());
}

// AddOrUpdateMP3 on generated files and a temp catalogue: result codes and
// reasons, what each column receives, the existence test, the CD rows with
// fake volumes and the CD cache, and the system's volume answers.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "db/likepattern.h"
#include "platform/sysroot.h"
#include "rows_fixture.h"
#include "shell/translation.h"
#include "support/permission_checks.h"
#include "support/system_fixture.h"
#include "tags/catalogue_row.h"

using namespace Qt::StringLiterals;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::id3v1Block;
using testing_support::mpegFrames;
using testing_support::mpegHeader;

namespace {

const QByteArray kAudio = mpegFrames(mpegHeader(), 417, 3);

QByteArray v2Tag(const QString &title = u"V2 title"_s)
{
    return ID3v2TagBuilder(3)
        .text("TIT2", title)
        .text("TPE1", u"V2 artist"_s)
        .text("TALB", u"V2 album"_s)
        .text("TYER", u"1999"_s)
        .text("TCON", u"(17)"_s)
        .comment({}, u"V2 comment"_s)
        .lyrics({}, u"la la\r\nla"_s)
        .bytes();
}

const QByteArray kV1 = id3v1Block({.title = "V1 title", .artist = "V1 artist", .album = "V1 album",
                                   .year = "1988", .comment = "V1 comment", .track = 3, .genre = 17});

class CatalogueRowTest : public testing_support::RowsTest {
protected:
    CatalogueRowServices services() { return {ADO, cds, volumes, &progress}; }
    int add(const QString &path, QString &reason) { return AddOrUpdateMP3(services(), path, reason); }
    int add(const QString &path)
    {
        QString reason;
        return add(path, reason);
    }
    QString row(const QString &path)
    {
        return rowsOf(u"SELECT Title, Artist, Album, Year, Comment, Genre, Lyrics, Disk_Label FROM MP3s "
                      "WHERE Path = '"_s
                      + QString(path).replace(u'\'', "''"_L1) + u"'"_s);
    }

    // `sql` run from outside makes the call fail: answer 0, the database's
    // reason, the catalogue as it was.
    void expectFailure(const QString &sql, bool catalogued, const QString &because)
    {
        const QString path = music(u"song.mp3"_s, v2Tag() + kAudio + kV1);
        if (catalogued)
            catalogueRow(path);
        outside(sql);
        QString reason = u"kept"_s;
        EXPECT_EQ(add(path, reason), MP3NotAdded);
        EXPECT_TRUE(reason.contains(because)) << reason.toStdString();
        EXPECT_EQ(rowsOf(u"SELECT Title FROM MP3s"_s), catalogued ? u"Title"_s : QString());
        EXPECT_TRUE(dialogs.messages().isEmpty()); // the caller tells the user, not the row
    }

    CDCache cds{clock};
};

} // namespace

TEST_F(CatalogueRowTest, ResultCodeReasonAndColumnsByTagsPresent)
{
    const struct {
        const char *name;
        QByteArray bytes;
        int added;
        const char *reason; // "-" for a reason left as the caller set it
        const char *row;
    } cases[] = {
        {"both.mp3", v2Tag() + kAudio + kV1, MP3Added, "-",
         "V2 title,V2 artist,V2 album,1999,V2 comment,Rock,la la\r\nla,NULL"},
        {"v2only.mp3", v2Tag() + kAudio, MP3Added, "Tunedeck could not get the ID3v1 information",
         "V2 title,V2 artist,V2 album,1999,V2 comment,Rock,la la\r\nla,NULL"},
        {"v1only.mp3", kAudio + kV1, MP3Added, "Tunedeck could not get the ID3v2 information",
         "V1 title,V1 artist,V1 album,1988,V1 comment,Rock,,NULL"},
        {"none.mp3", kAudio, MP3AddedWithoutTags, "none", ",,,,,,,NULL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = music(QString::fromLatin1(c.name), c.bytes);
        const QString expectedReason = qstrcmp(c.reason, "-") == 0    ? u"kept"_s
                                       : qstrcmp(c.reason, "none") == 0 ? NoTagsReason(path)
                                                                        : QString::fromLatin1(c.reason);
        QString reason = u"kept"_s;
        EXPECT_EQ(add(path, reason), c.added);
        EXPECT_EQ(reason, expectedReason);
        EXPECT_EQ(row(path), QString::fromLatin1(c.row));

        // Again: the row is updated, with the same reason, never added twice.
        reason = u"kept"_s;
        EXPECT_EQ(add(path, reason), MP3Updated);
        EXPECT_EQ(reason, expectedReason);
        EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s WHERE Path = '"_s + path + u"'"_s), 1);
        EXPECT_EQ(row(path), QString::fromLatin1(c.row));
    }
    EXPECT_EQ(NoTagsReason(u"/m/a.mp3"_s), u"No ID3's tags were found on '/m/a.mp3'\r"_s);
}

TEST_F(CatalogueRowTest, AFileThatIsNotThereGetsNoRow)
{
    const QString missing = home.file(u"music/gone.mp3"_s);
    QString reason;
    EXPECT_EQ(add(missing, reason), MP3NotAdded);
    EXPECT_TRUE(reason.contains(missing));
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 0);
}

TEST_F(CatalogueRowTest, AFileThatCannotBeReadKeepsItsRowAndIsNamed)
{
    testing_support::PermissionChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    const QString path = music(u"locked.mp3"_s, v2Tag() + kAudio + kV1);
    ASSERT_EQ(add(path), MP3Added);
    const QString before = row(path);
    QFile::setPermissions(path, {});
    const TagRead read = ReadMP3Info(path, false);
    EXPECT_EQ(read.ReadError, u"Permission denied"_s);
    // Neither way may catalogue it as a file without tags.
    for (const bool handedIn : {false, true}) {
        QString reason;
        EXPECT_EQ(handedIn ? AddOrUpdateMP3(services(), path, read, reason) : add(path, reason), MP3NotAdded);
        EXPECT_EQ(reason, u"The file '%1' could not be read: Permission denied"_s.arg(path));
        EXPECT_EQ(row(path), before);
    }
    const QString missing = home.file(u"music/gone.mp3"_s);
    QString reason;
    EXPECT_EQ(AddOrUpdateMP3(services(), missing, ReadMP3Info(missing, false), reason), MP3NotAdded);
    EXPECT_EQ(reason, u"The file '%1' could not be found."_s.arg(missing));
}

TEST_F(CatalogueRowTest, ATagReadHandedInGivesWhatReadingTheFileGives)
{
    for (const QByteArray &bytes : {v2Tag() + kAudio + kV1, v2Tag() + kAudio, kAudio + kV1, kAudio}) {
        const QString path = music(u"handed.mp3"_s, bytes);
        QString readHere, handedIn = u"kept"_s;
        const int first = add(path, readHere);
        const QString stored = row(path);
        outside(u"DELETE FROM MP3s"_s);
        readHere = u"kept"_s;
        // A scan reads with the ID3v2 tag preferred.
        EXPECT_EQ(AddOrUpdateMP3(services(), path, ReadMP3Info(path, true), handedIn), first);
        EXPECT_EQ(row(path), stored);
        outside(u"DELETE FROM MP3s"_s);
    }
}

TEST_F(CatalogueRowTest, ID3v1TextsLoseTrailingNulsOnly)
{
    const QString blanks = music(u"blanks.mp3"_s, kAudio + id3v1Block({.title = "Padded", .genre = 255, .fill = ' '}));
    const QString nuls = music(u"nuls.mp3"_s, kAudio + id3v1Block({.title = "Padded", .genre = 0}));
    add(blanks);
    add(nuls);
    EXPECT_EQ(row(blanks).section(u',', 0, 0), u"Padded"_s + QString(24, u' '));
    EXPECT_EQ(row(blanks).section(u',', 5, 5), QString()); // genre byte 255: no genre
    EXPECT_EQ(row(nuls).section(u',', 0, 0), u"Padded"_s);
    EXPECT_EQ(row(nuls).section(u',', 5, 5), u"Blues"_s);
}

TEST_F(CatalogueRowTest, ControlCodesEmptyATextButLettersStay)
{
    for (int code = 0; code < 256; ++code) {
        const bool refused = code <= 9 || code == 11 || code == 12 || (code >= 14 && code <= 27);
        const QString text = u"ab"_s + QChar(char16_t(code)) + u"cd"_s;
        EXPECT_EQ(CleanTagText(text), refused ? QString() : text) << "code " << code;
    }
    // Half a surrogate pair (a broken UTF-16 tag) cannot be stored as it is; a whole pair can.
    EXPECT_EQ(CleanTagText(u"ab"_s + QChar(0xD83D) + u"cd"_s), QString());
    EXPECT_EQ(CleanTagText(u"ab"_s + QChar(0xDE00)), QString());
    EXPECT_EQ(CleanTagText(u"ab\U0001F600"_s), u"ab\U0001F600"_s);

    // Through the whole path: the column of such a text is empty, the others stay.
    const QString path =
        music(u"codes.mp3"_s, ID3v2TagBuilder(3)
                                  .text("TIT2", u"Tab\there"_s)
                                  .text("TPE1", u"Ana \u00FAltima \u00FC\u00FD\u00FE\u00FF"_s)
                                  .text("TALB", u"Part\u0000Two"_s)
                                  .comment({}, u"Bell\u0007"_s)
                                  .lyrics({}, u"one\r\ntwo\rthree\nfour \u001F"_s)
                                  .bytes()
                                  + kAudio + kV1);
    EXPECT_EQ(add(path), MP3Added);
    // The album's text ends at its terminator: what follows is no part of it.
    EXPECT_EQ(row(path), u",Ana \u00FAltima \u00FC\u00FD\u00FE\u00FF,Part,,,,one\r\ntwo\rthree\nfour \u001F,NULL"_s);
}

TEST_F(CatalogueRowTest, ExistenceTestTakesThePathLiterally)
{
    // Decoys that a wildcard in the names below would match.
    EXPECT_EQ(add(music(u"aXb.mp3"_s, v2Tag() + kAudio)), MP3Added);
    EXPECT_EQ(add(music(u"100 live.mp3"_s, v2Tag() + kAudio)), MP3Added);
    // Each name holds a character that LIKE or the statement text treats specially.
    const QStringList names = {u"it's.mp3"_s, u"a_b.mp3"_s, u"100%.mp3"_s, u"[live].mp3"_s, u"back\\slash.mp3"_s};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = music(name, v2Tag() + kAudio + kV1);
        EXPECT_EQ(add(path), MP3Added);
        EXPECT_EQ(add(path), MP3Updated);
    }
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), names.size() + 2);
    EXPECT_EQ(rowsOf(u"SELECT Path FROM MP3s WHERE Path LIKE '%it''s.mp3'"_s), home.file(u"music/it's.mp3"_s));

}

TEST_F(CatalogueRowTest, NamesThatDifferOnlyInCaseAreTwoFiles)
{
    const QString lower = music(u"case/a.mp3"_s, v2Tag(u"Lower"_s) + kAudio + kV1);
    const QString upper = music(u"case/A.mp3"_s, v2Tag(u"Upper"_s) + kAudio + kV1);
    EXPECT_EQ(add(lower), MP3Added);
    EXPECT_EQ(add(upper), MP3Added);
    EXPECT_EQ(add(upper), MP3Updated);

    // The tag editor's update of one leaves the other alone.
    QVariantList edited = {u"Edited"_s, u"A"_s, u"B"_s, u"2000"_s, QString(), u"Pop"_s, QString(), upper};
    ADO.ExecuteSQL(u"EditMP3"_s, SQLStored | SQLUpdate, edited, u"?"_s);
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    EXPECT_EQ(row(lower), u"Lower,V2 artist,V2 album,1999,V2 comment,Rock,la la\r\nla,NULL"_s);
    EXPECT_EQ(row(upper), u"Edited,A,B,2000,,Pop,,NULL"_s);

    // The folder lists both.
    const SQLResult listed = ADO.ExecuteSQL(u"SEL_ByPath"_s, SQLStored | SQLSelect,
                                            QVariantList{EscapeLike(home.file(u"music/case/"_s)) + u"%"_s, u"\u00B7"_s},
                                            u"?"_s);
    QStringList titles;
    for (const ado::RecordsetPtr &rows = listed.recordset(); rows && !rows->Eof(); rows->MoveNext())
        titles << rows->Value(u"Title"_s).toString();
    titles.sort();
    EXPECT_EQ(titles, QStringList({u"Edited"_s, u"Lower"_s}));

    // A row of another program that differs only in case is not this file's.
    const QString song = music(u"Song.mp3"_s, v2Tag(u"New title"_s) + kAudio + kV1);
    testing_support::Mp3Row old;
    old.Path = song.toUpper();
    old.Disk_Label = 7;
    ASSERT_TRUE(testing_support::addRows(file, {old}));
    EXPECT_EQ(add(song), MP3Added);
    EXPECT_EQ(rowsOf(u"SELECT Title, Disk_Label FROM MP3s WHERE Path = '"_s + song.toUpper() + u"'"_s), u"Title,7"_s);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 4);
}

TEST_F(CatalogueRowTest, UpdateReachesDuplicatedEntriesAndKeepsTheirDisk)
{
    const QString path = music(u"dup.mp3"_s, v2Tag(u"Fresh"_s) + kAudio + kV1);
    testing_support::Mp3Row own, duplicate;
    own.Path = duplicate.Path = path;
    duplicate.Artist = u"Other artist"_s;
    duplicate.Disk_Label = 3;
    ASSERT_TRUE(testing_support::addRows(file, {own, duplicate}));
    volumes.byPrefix[home.file(u"music"_s)] = {u"CD-ROM"_s, u"DISC"_s};

    EXPECT_EQ(add(path), MP3Updated);
    EXPECT_EQ(rowsOf(u"SELECT Title, Artist, Disk_Label FROM MP3s ORDER BY Disk_Label"_s),
              u"Fresh,V2 artist,NULL|Fresh,V2 artist,3"_s);
    EXPECT_EQ(volumes.asked, 0); // an update asks for no disk
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM CDs"_s), 0);
}

TEST_F(CatalogueRowTest, ANameThatCannotBeStoredAsItIsIsRefusedAndNamed)
{
    // Two names that are not UTF-8 (Latin-1 "é" and "è"): the programs see
    // both as "Caf\uFFFD.mp3", a name that is neither file's.
    const QString folder = home.file(u"music/raw/x"_s).chopped(2);
    QStringList decoded;
    for (const char *name : {"/Caf\xE9.mp3", "/Caf\xE8.mp3"}) {
        const QByteArray native = QFile::encodeName(folder) + name;
        std::FILE *f = std::fopen(native.constData(), "wb");
        ASSERT_TRUE(f);
        const QByteArray bytes = v2Tag() + kAudio + kV1;
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
        std::fclose(f);
        decoded << QFile::decodeName(native);
    }
    EXPECT_EQ(decoded.first(), decoded.last());
    for (const QString &path : decoded) {
        QString reason;
        EXPECT_EQ(add(path, reason), MP3NotAdded);
        EXPECT_EQ(reason, u"The name of '"_s + path + u"' is not valid UTF-8: rename the file to catalogue it."_s);
    }
    for (const char *name : {"/Caf\xE9.mp3", "/Caf\xE8.mp3"}) // the temp folder cannot name them either
        std::remove((QFile::encodeName(folder) + name).constData());
    // Half a surrogate pair has no UTF-8 form at all.
    const QString broken = folder + u"/a"_s + QChar(0xD800) + u".mp3"_s;
    QString reason;
    EXPECT_EQ(add(broken, reason), MP3NotAdded);
    EXPECT_EQ(reason, u"The name of '"_s + broken + u"' is not valid Unicode text: rename the file to catalogue it."_s);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 0);

    // A name that truly holds the replacement character is a name like any other.
    const QString replacement = music(u"raw/Caf\uFFFD.mp3"_s, v2Tag() + kAudio + kV1);
    EXPECT_EQ(add(replacement), MP3Added);
    EXPECT_EQ(rowsOf(u"SELECT Path FROM MP3s"_s), replacement);
}

TEST_F(CatalogueRowTest, ProgramsAddingTheSameFilesAtOnceLeaveOneRowPerPathAndOneCDRow)
{
    QStringList paths;
    for (int i = 0; i < 150; ++i)
        paths << music(u"race/%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')), v2Tag(u"Song %1"_s.arg(i)) + kAudio + kV1);
    // Five programs, all the same files in the same order, so they meet on each.
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int p = 0; p < 5; ++p) {
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(QStringLiteral(CATALOGUE_CHILD), QStringList{u"RACE DISC"_s} + paths);
    }
    for (auto &program : programs) {
        ASSERT_TRUE(program->waitForFinished(120000));
        EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardOutput().toStdString()
                                          << program->readAllStandardError().toStdString();
    }
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), paths.size());
    EXPECT_EQ(outside(u"SELECT COUNT(DISTINCT Path) FROM MP3s"_s), paths.size());
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM CDs"_s), 1);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s WHERE Disk_Label = (SELECT ID FROM CDs WHERE CDLabel = 'RACE DISC')"_s),
              paths.size());
}

TEST_F(CatalogueRowTest, AnAddInsideTheCallersTransactionTakesPartInIt)
{
    const QString path = music(u"inside.mp3"_s, v2Tag() + kAudio + kV1);
    ASSERT_TRUE(ADO.BeginTrans());
    EXPECT_EQ(add(path), MP3Added);
    EXPECT_TRUE(ADO.InTransaction());
    EXPECT_EQ(ADO.TransactionLevel(), 1);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 0); // not yet committed
    EXPECT_TRUE(ADO.RollBack());
    EXPECT_EQ(rowsOf(u"SELECT COUNT(*) FROM MP3s"_s), u"0"_s);
    // On its own, an add is committed when it returns.
    EXPECT_EQ(add(path), MP3Added);
    EXPECT_FALSE(ADO.InTransaction());
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 1);
}

TEST_F(CatalogueRowTest, ARefusedInsertAnswersZeroWithTheDatabasesReason)
{
    expectFailure(u"CREATE TRIGGER t BEFORE INSERT ON MP3s BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s, false,
                  u"disk full"_s);
}

TEST_F(CatalogueRowTest, ARefusedUpdateAnswersZeroWithTheDatabasesReason)
{
    expectFailure(u"CREATE TRIGGER t BEFORE UPDATE ON MP3s BEGIN SELECT RAISE(ABORT, 'locked row'); END"_s, true,
                  u"locked row"_s);
}

TEST_F(CatalogueRowTest, AFailedExistenceTestAddsNoSecondRow)
{
    expectFailure(u"DELETE FROM SavedQueries WHERE Name = 'SEL_ByPath'"_s, true, u"SEL_ByPath"_s);
}

TEST_F(CatalogueRowTest, ProgressLineShowsTheStepFromTheLanguageFile)
{
    const QString path = music(u"song.mp3"_s, v2Tag() + kAudio + kV1);
    add(path);
    add(path);
    EXPECT_EQ(progress.texts, QStringList({u"Adding new MP3..."_s, u"Updating data..."_s}));

    const QString language = home.write(u"app/Deutsch.wlg"_s,
                                        "[Progress]\nAddingNewMP3=Neue MP3 ...\nUpdatingData=Daten ...\n");
    SetLanguageFilePath(language);
    progress.texts.clear();
    outside(u"DELETE FROM MP3s"_s);
    add(path);
    add(path);
    SetLanguageFilePath(QString());
    EXPECT_EQ(progress.texts, QStringList({u"Neue MP3 ..."_s, u"Daten ..."_s}));
}

// ---- CD rows ----------------------------------------------------------------------

class CDRowTest : public CatalogueRowTest {
protected:
    void SetUp() override
    {
        CatalogueRowTest::SetUp();
        volumes.byPrefix[home.file(u"cd1"_s)] = {u"CD-ROM"_s, u"DISC ONE"_s};
        volumes.byPrefix[home.file(u"cd2"_s)] = {u"CD-ROM"_s, u"DISC TWO"_s};
        volumes.byPrefix[home.file(u"fixed"_s)] = {u"Fixed"_s, u"System"_s};
        volumes.byPrefix[home.file(u"nas"_s)] = {u"Remote Disk"_s, QString()};
    }
    QString file(const QString &relative) { return home.write(relative, v2Tag() + kAudio + kV1); }
    QVariant disk(const QString &path)
    {
        return ADO.ExecuteSQL(u"SELECT Disk_Label FROM MP3s WHERE Path = ?"_s, SQLSelect, path, u"?"_s)
            .recordset()
            ->Value(0);
    }
    QString cdRows() { return rowsOf(u"SELECT ID, CDLabel, CDDescription FROM CDs ORDER BY ID"_s); }
    // The CDs table out of reach: any CDs query now fails.
    void hideCDs() { outside(u"ALTER TABLE CDs RENAME TO CDsAway"_s); }
    void showCDs() { outside(u"ALTER TABLE CDsAway RENAME TO CDs"_s); }
};

TEST_F(CDRowTest, FixedDisksAndVolumesWithoutLabelGetNoCD)
{
    const QString fixed = file(u"fixed/a.mp3"_s);
    const QString network = file(u"nas/a.mp3"_s);
    const QString plain = file(u"music/a.mp3"_s);
    for (const QString &path : {fixed, network, plain}) {
        EXPECT_EQ(add(path), MP3Added);
        EXPECT_TRUE(ado::IsNull(disk(path)));
    }
    EXPECT_EQ(cdRows(), QString()); // a labelled fixed disk gains no CDs row
}

TEST_F(CDRowTest, OneCDsRowPerLabelAndOneLookupPerRunOfFiles)
{
    outside(u"INSERT INTO CDs (ID, CDLabel, CDDescription) VALUES (7, 'disc two', 'My second disc')"_s);
    const QString a1 = file(u"cd1/a.mp3"_s), a2 = file(u"cd1/b.mp3"_s), a3 = file(u"cd1/sub/c.mp3"_s);
    const QString b1 = file(u"cd2/a.mp3"_s);

    EXPECT_EQ(add(a1), MP3Added);
    EXPECT_EQ(cdRows(), u"7,disc two,My second disc|8,DISC ONE,DISC ONE"_s);
    EXPECT_EQ(disk(a1).toInt(), 8);

    // Later files of the same CD ask no CDs query: they are added with the
    // CDs table out of reach.
    hideCDs();
    EXPECT_EQ(add(a2), MP3Added);
    EXPECT_EQ(add(a3), MP3Added);
    EXPECT_EQ(disk(a2).toInt(), 8);
    EXPECT_EQ(disk(a3).toInt(), 8);
    // A file of another labelled volume asks.
    QString reason;
    EXPECT_EQ(add(b1, reason), MP3NotAdded);
    EXPECT_TRUE(reason.contains(u"CDs"_s)) << reason.toStdString();
    showCDs();
    EXPECT_EQ(add(b1), MP3Added);
    EXPECT_EQ(disk(b1).toInt(), 7); // the existing row, found without regard to case
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM CDs"_s), 2);
}

TEST_F(CDRowTest, CachedRowIsAskedForAgainAfterAPauseOrAnInvalidation)
{
    const QString a1 = file(u"cd1/a.mp3"_s), a2 = file(u"cd1/b.mp3"_s), a3 = file(u"cd1/c.mp3"_s),
                  a4 = file(u"cd1/d.mp3"_s);
    EXPECT_EQ(add(a1), MP3Added);
    const int first = disk(a1).toInt();

    // Deleted by the CD command, which invalidates the cache: a new row.
    outside(u"DELETE FROM CDs"_s);
    cds.Invalidate();
    EXPECT_EQ(add(a2), MP3Added);
    const int second = disk(a2).toInt();
    EXPECT_NE(second, first);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM CDs WHERE ID = "_s + QString::number(second)), 1);

    // Renamed by the CD command: the same row, found again.
    outside(u"UPDATE CDs SET CDDescription = 'Holiday'"_s);
    cds.Invalidate();
    EXPECT_EQ(add(a3), MP3Added);
    EXPECT_EQ(disk(a3).toInt(), second);

    // Deleted by someone who did not say so: after a pause the row is looked
    // up again rather than trusted.
    outside(u"DELETE FROM CDs"_s);
    clock.now += CDCache::kTrustMs + 1;
    EXPECT_EQ(add(a4), MP3Added);
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM CDs WHERE ID = "_s + disk(a4).toString()), 1);
}

TEST_F(CDRowTest, CacheKeepsOneLabelExactly)
{
    CDCache cache(clock);
    EXPECT_EQ(cache.find(u"A"_s), std::nullopt);
    cache.remember(u"A"_s, 4);
    EXPECT_EQ(cache.find(u"A"_s), 4);
    EXPECT_EQ(cache.find(u"a"_s), std::nullopt);
    clock.now += CDCache::kTrustMs; // each use keeps it fresh for the next file
    EXPECT_EQ(cache.find(u"A"_s), 4);
    clock.now += CDCache::kTrustMs + 1;
    EXPECT_EQ(cache.find(u"A"_s), std::nullopt);
    EXPECT_EQ(cache.find(u"A"_s), std::nullopt); // dropped, not revived
    cache.remember(u"B"_s, 5);
    cache.Invalidate();
    EXPECT_EQ(cache.find(u"B"_s), std::nullopt);
}

TEST_F(CDRowTest, ACDRowThatCanBeNeitherFoundNorAddedFailsTheFile)
{
    outside(u"CREATE TRIGGER t BEFORE INSERT ON CDs BEGIN SELECT RAISE(ABORT, 'no more disks'); END"_s);
    const QString path = file(u"cd1/a.mp3"_s);
    QString reason;
    EXPECT_EQ(add(path, reason), MP3NotAdded);
    EXPECT_TRUE(reason.contains(u"no more disks"_s)) << reason.toStdString();
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s"_s), 0);
}

// ---- the system's answers -----------------------------------------------------------

TEST(SystemVolumes, TheMountThatHoldsTheFullPathAnswersAndIsAskedAgainAfterAPause)
{
    testing_support::TempHome home;
    testing_support::FakeClock clock;
    testing_support::SystemFixture fx(home.file(u"root"_s));
    fx.addDevice({u"sda"_s, 8, 0, {}, false, 0})
        .addDevice({u"sda1"_s, 8, 1, u"sda"_s})
        .addDevice({u"sr0"_s, 11, 0, {}, true, 5});
    fx.addMount(u"/"_s, u"ext4"_s, u"/dev/sda1"_s, 8, 1)
        .addMount(u"/media/cd"_s, u"iso9660"_s, u"/dev/sr0"_s, 11, 0);
    fx.addLabel(u"System"_s, u"sda1"_s).addLabel(u"DISC_ONE"_s, u"sr0"_s);
    for (const char *f : {"/media/cd/a.mp3", "/media/cd/b.mp3", "/media/cdx/a.mp3", "/media/cd/sub/a.mp3"})
        fx.addFile(QString::fromLatin1(f));
    platform::SystemRootScope scope(fx.root());
    SystemVolumes volumes(clock);

    EXPECT_EQ(volumes.driveType(u"/media/cd/a.mp3"_s), u"CD-ROM"_s);
    EXPECT_EQ(volumes.volumeLabel(u"/media/cd/a.mp3"_s), u"DISC_ONE"_s);
    // Same first characters, another mount.
    EXPECT_EQ(volumes.driveType(u"/media/cdx/a.mp3"_s), u"Fixed"_s);
    EXPECT_EQ(volumes.volumeLabel(u"/media/cdx/a.mp3"_s), u"System"_s);

    // Another disc in the drive: files of the same folder that follow closely
    // keep its answer; after a pause, or in another folder, the drive is asked.
    EXPECT_EQ(volumes.volumeLabel(u"/media/cd/a.mp3"_s), u"DISC_ONE"_s);
    auto relabel = [&](const QString &from, const QString &to) {
        QFile::remove(fx.root() + u"/dev/disk/by-label/"_s + from);
        fx.addLabel(to, u"sr0"_s);
    };
    relabel(u"DISC_ONE"_s, u"DISC_TWO"_s);
    EXPECT_EQ(volumes.volumeLabel(u"/media/cd/b.mp3"_s), u"DISC_ONE"_s);
    clock.now += SystemVolumes::kFreshMs + 1;
    EXPECT_EQ(volumes.volumeLabel(u"/media/cd/b.mp3"_s), u"DISC_TWO"_s);
    relabel(u"DISC_TWO"_s, u"DISC_THREE"_s);
    EXPECT_EQ(volumes.volumeLabel(u"/media/cd/a.mp3"_s), u"DISC_TWO"_s);
    EXPECT_EQ(volumes.volumeLabel(u"/media/cd/sub/a.mp3"_s), u"DISC_THREE"_s);
    EXPECT_EQ(volumes.driveType(u"/media/missing/a.mp3"_s), QString());
}

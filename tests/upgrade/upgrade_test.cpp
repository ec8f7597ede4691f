// The upgrade run over catalogues made by SQL: what is carried over for each
// schema, the files left in the program folder, and the refusals and failures
// that must leave MP3s.mdb opening with all its rows.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/ado/connection.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_lock.h"
#include "support/env_scope.h"
#include "support/full_disk.h"
#include "upgrade/program_version.h"
#include "upgrade_fixture.h"

using platform::vbNo;
using platform::vbYes;

namespace upgrade_testing {
namespace {

// Sorted by Path so that two files can be compared row by row whatever order their rows were
// inserted in. Cells come back raw: a NULL shows as "<null>" through rowsOf() and an empty text as
// nothing between two bars, so this query tells them apart.
const QString kMp3Rows = QStringLiteral("SELECT Title, Artist, Album, Year, Comment, Genre, Lyrics, Path, Disk_Label "
                                        "FROM MP3s ORDER BY Path");
// The same with the text columns' NULLs read as empty texts, as the upgrade
// writes them.
const QString kMp3Texts = QStringLiteral("SELECT IFNULL(Title, ''), IFNULL(Artist, ''), IFNULL(Album, ''), "
                                         "IFNULL(Year, ''), IFNULL(Comment, ''), IFNULL(Genre, ''), "
                                         "IFNULL(Lyrics, ''), Path, Disk_Label FROM MP3s ORDER BY Path");
const QString kCDRows = QStringLiteral("SELECT ID, CDLabel, CDDescription FROM CDs ORDER BY ID");
const QString kListRows = QStringLiteral("SELECT List_Name, List_Path FROM Lists ORDER BY List_Name");
// Each row with the name of its disk, as the catalogue window joins them.
const QString kJoined = QStringLiteral("SELECT MP3s.Path, CDs.CDLabel, CDs.CDDescription FROM MP3s "
                                       "LEFT JOIN CDs ON CDs.ID = MP3s.Disk_Label ORDER BY MP3s.Path");

// Reads the catalogue through four queries before the run and again after it. Content is compared
// and not bytes, because the run builds a new file from the template, and that file need not be
// laid out like the old one.
TEST_F(UpgradeTest, ACurrentCatalogueKeepsEveryRowItsDisksAndItsLists)
{
    makeCurrentCatalogue();
    // Taken with NULLs turned into empty texts, but compared below with the raw kMp3Rows of the
    // new file. Equality therefore proves two things at once: the rows arrived, and the text
    // columns hold '' where the old ones held NULL.
    const QStringList mp3s = rowsOf(catalogue(), kMp3Texts);
    const QStringList cds = rowsOf(catalogue(), kCDRows);
    const QStringList lists = rowsOf(catalogue(), kListRows);
    const QStringList joined = rowsOf(catalogue(), kJoined);
    ASSERT_EQ(mp3s.size(), 5);

    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    EXPECT_TRUE(dialogs.prompts().empty()) << "a successful upgrade says nothing";
    EXPECT_EQ(rowsOf(catalogue(), kMp3Rows), mp3s);
    EXPECT_EQ(rowsOf(catalogue(), kCDRows), cds) << "IDs, labels and names as they were";
    EXPECT_EQ(rowsOf(catalogue(), kListRows), lists);
    EXPECT_EQ(rowsOf(catalogue(), kJoined), joined) << "every row keeps its CD";
    EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT UpgradeVersion FROM Validations")), QStringLiteral("1.6.31"));

    // The old catalogue whole beside it; the work copy gone; no logs left.
    EXPECT_EQ(rowsOf(backup(), kMp3Texts), mp3s);
    // The backup must still have the NULL that the new catalogue lost. /cd/b.mp3 sorts first by
    // Path; its Comment is an empty text and shows as nothing between two bars, while its Lyrics
    // reads "<null>".
    EXPECT_EQ(rowsOf(backup(), kMp3Rows).at(0), QStringLiteral("Song B|O'Brien|Album|1999||Jazz|<null>|/cd/b.mp3|9"));
    EXPECT_EQ(rowsOf(backup(), kCDRows), cds);
    EXPECT_EQ(folderFiles(folder()),
              QStringList({QStringLiteral("MP3s.mdb"), QStringLiteral("MP3s.mdb.bak"), QStringLiteral("To Upgrade.mdb")}));

    EXPECT_TRUE(view.shown);
    // One caption for each of the five rows, then a single one for the two lists; the disks get
    // none.
    EXPECT_EQ(view.texts, QStringList({QStringLiteral("... MP3s (1/5"), QStringLiteral("... MP3s (2/5"),
                                       QStringLiteral("... MP3s (3/5"), QStringLiteral("... MP3s (4/5"),
                                       QStringLiteral("... MP3s (5/5"), QStringLiteral("... Lists")}));
    // The bar is given its range twice, five rows and then two lists, and ends on the last list.
    EXPECT_EQ(view.maxima, QList<int>({5, 2}));
    EXPECT_EQ(view.values.last(), 2);
}

TEST_F(UpgradeTest, AnOldCatalogueGetsOneDiskPerLabelAndLosesItsDuplicates)
{
    makeOldCatalogue(catalogue(), {});
    // The last value of a row is DuplicatedEntry: 1 and -1 both mark a duplicate, 0 and NULL do
    // not. The label before it comes in two spellings of one disk, empty and NULL. One Year is
    // given as a number, and the doubled quotes put apostrophes into titles, paths and labels,
    // which would break a statement built without escaping them.
    QString sql = QStringLiteral(
        "INSERT INTO MP3s VALUES ('It''s', 'O''Hara', 'A', '1990', '', 'Rock', '', '/m/it''s.mp3', 'Bob''s CD', 0);"
        "INSERT INTO MP3s VALUES ('Lower', 'X', 'A', '1990', '', '', '', '/cd/lower.mp3', 'bob''s cd', 0);"
        "INSERT INTO MP3s VALUES ('Copy', 'X', 'A', '1990', '', '', '', '/m/it''s.mp3', 'Bob''s CD', 1);"
        "INSERT INTO MP3s VALUES ('Yes/No', 'X', 'A', '1990', '', '', '', '/m/yes.mp3', '', -1);"
        "INSERT INTO MP3s VALUES ('Fixed', 'X', NULL, 1999, NULL, NULL, NULL, '/m/fixed.mp3', NULL, NULL);"
        "INSERT INTO MP3s VALUES ('Empty', 'X', '', '', '', '', '', '/m/empty.mp3', '', 0);"
        "INSERT INTO Lists VALUES ('Dad''s', '/l/dad''s.m3u'), ('Plain', '/l/plain.m3u');");
    for (int i = 0; i < 50; ++i)
        sql += QStringLiteral("INSERT INTO MP3s VALUES ('Track %1', 'Band', 'Live', '2004', '', '', '', "
                              "'/cd/live/%1.mp3', 'LIVE 2004', 0);").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(sqlRun(catalogue(), sql));

    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    EXPECT_TRUE(dialogs.prompts().empty());
    // IDs follow the order in which labels are met: Bob's CD is 1, its lower-case spelling reuses
    // 1, and LIVE 2004 gets 2. Empty and NULL labels create no disk.
    EXPECT_EQ(rowsOf(catalogue(), kCDRows), QStringList({QStringLiteral("1|Bob's CD|Bob's CD"),
                                                         QStringLiteral("2|LIVE 2004|LIVE 2004")}))
        << "labels that differ in case are one disk, named as first met";
    // Six single rows and fifty from the loop make 56; 'Copy' (1) and 'Yes/No' (-1) are left
    // behind, which gives 54.
    EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM MP3s")), 54)
        << "56 rows less the two duplicated entries";
    EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM MP3s WHERE Disk_Label = 2")), 50);
    // By Path the order is Lower, Empty, Fixed, It's. An empty and a NULL label both become a NULL
    // Disk_Label, and Lower points at disk 1 in spite of its spelling. 'Copy' has the same path as
    // It's, so its absence shows that the marked row was dropped and not the original.
    EXPECT_EQ(rowsOf(catalogue(), QStringLiteral("SELECT Title, Artist, Album, Year, Comment, Genre, Lyrics, Disk_Label "
                                                 "FROM MP3s WHERE Path IN ('/m/it''s.mp3', '/m/fixed.mp3', "
                                                 "'/m/empty.mp3', '/cd/lower.mp3') ORDER BY Path")),
              QStringList({QStringLiteral("Lower|X|A|1990||||1"), QStringLiteral("Empty|X||||||<null>"),
                           QStringLiteral("Fixed|X||1999||||<null>"), QStringLiteral("It's|O'Hara|A|1990||Rock||1")}));
    EXPECT_EQ(rowsOf(catalogue(), kListRows),
              QStringList({QStringLiteral("Dad's|/l/dad's.m3u"), QStringLiteral("Plain|/l/plain.m3u")}));
    EXPECT_EQ(sqlValue(backup(), QStringLiteral("SELECT COUNT(*) FROM MP3s")), 56);
}

// The caption names the row's place among all rows, skipped ones too, and
// never closes its parenthesis.
TEST_F(UpgradeTest, TheCaptionCountsRowsOfTheWholeTable)
{
    makeOldCatalogue(catalogue(), {});
    QString sql;
    // The second row, i == 1, is the one marked as a duplicate. It comes before the caption
    // checked below, so leaving it out of the count would shift that caption.
    for (int i = 0; i < 250; ++i)
        sql += QStringLiteral("INSERT INTO MP3s VALUES ('T', 'A', '', '', '', '', '', '/m/%1.mp3', '', %2);")
                   .arg(i)
                   .arg(i == 1 ? 1 : 0);
    ASSERT_TRUE(sqlRun(catalogue(), sql));
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    ASSERT_EQ(view.texts.size(), 251);
    // Index 2 is the row after the skipped one. It is called 3, where a count of copied rows would
    // have said 2, and the total stays 250 though 249 rows arrive.
    EXPECT_EQ(view.texts.at(2), QStringLiteral("... MP3s (3/250"));
    EXPECT_EQ(view.maxima.first(), 250);
    EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM MP3s")), 249);
}

TEST_F(UpgradeTest, MissingOldColumnsAndTablesCarryWhatThereIs)
{
    const struct {
        const char *what;
        OldCatalogue shape;
        // Rows expected in Lists afterwards. The new catalogue has that table in both cases,
        // because its schema comes from the template and not from the old file.
        int lists;
    } cases[] = {
        {"no DuplicatedEntry: every row is copied", {false, true}, 1},
        {"no Lists: no lists, still swapped", {true, false}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go, so that a case starts from its own catalogue and its backup gets the
        // plain .bak name again.
        QFile::remove(catalogue());
        QFile::remove(backup());
        makeOldCatalogue(catalogue(), c.shape);
        // Names its columns because the table has one fewer when DuplicatedEntry is left out, and
        // a bare VALUES list could not fit both shapes. The three labels are empty, named and
        // NULL.
        QString sql = QStringLiteral("INSERT INTO MP3s (Title, Path, Disk_Label) VALUES ('a', '/m/a.mp3', ''), "
                                     "('b', '/m/b.mp3', 'DISC'), ('c', '/m/c.mp3', NULL);");
        if (c.shape.lists)
            sql += QStringLiteral("INSERT INTO Lists VALUES ('L', '/l.m3u');");
        ASSERT_TRUE(sqlRun(catalogue(), sql));
        ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
        EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM MP3s")), 3);
        EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM Lists")), c.lists);
        EXPECT_EQ(rowsOf(catalogue(), kJoined),
                  QStringList({QStringLiteral("/m/a.mp3|<null>|<null>"), QStringLiteral("/m/b.mp3|DISC|DISC"),
                               QStringLiteral("/m/c.mp3|<null>|<null>")}));
        EXPECT_TRUE(dialogs.prompts().empty());
    }
}

// Lists that are there but cannot be read are not taken for no lists.
TEST_F(UpgradeTest, ListsThatCannotBeReadStopTheUpgrade)
{
    // The fixture's own Lists table is left out to make room for one with a computed column.
    // Reading that column calls test_only(), which makes the read fail although the table is
    // there.
    makeOldCatalogue(catalogue(), {true, false});
    ASSERT_TRUE(sqlRun(catalogue(), QStringLiteral("INSERT INTO MP3s (Title, Path) VALUES ('a', '/m/a.mp3');"
                                                   "CREATE TABLE Lists (List_Name TEXT, List_Path TEXT, "
                                                   "Checked AS (test_only(List_Name)))")));
    const QStringList before = rowsOf(catalogue(), QStringLiteral("SELECT Title, Path FROM MP3s"));
    dialogs.answer(platform::vbOK);
    EXPECT_EQ(runUpgrade(), UpgradeRun::End::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The failure is reported at step 11. Treating it like the absent table of the test above
    // would drop the user's lists without a word.
    EXPECT_TRUE(dialogs.messages().first().startsWith(
        QStringLiteral("The catalogue was not upgraded: step 11 (reading the lists of MP3s.mdb) failed.\n\n")))
        << dialogs.messages().first().toStdString();
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("test_only")));
    // By step 11 the rows had gone to the work copy. The unchanged catalogue and the lack of a
    // backup show that the swap had not begun.
    EXPECT_EQ(rowsOf(catalogue(), QStringLiteral("SELECT Title, Path FROM MP3s")), before);
    EXPECT_FALSE(QFile::exists(backup()));
}

TEST_F(UpgradeTest, AnUnreadableCatalogueIsReplacedOnlyWhenTheUserSaysSo)
{
    const QByteArray garbage("This is no database at all, just text in a file of that name.");
    const struct {
        int answer;
        UpgradeRun::End end;
        QStringList files;
    } cases[] = {
        {vbNo, UpgradeRun::End::Declined, {QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")}},
        {vbYes, UpgradeRun::End::Overwritten,
         {QStringLiteral("MP3s.mdb"), QStringLiteral("MP3s.mdb.bak"), QStringLiteral("To Upgrade.mdb")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer == vbYes ? "Yes" : "No");
        // A double for this case alone: the checks count its prompts and read the first and the
        // last, which messages of the other case would upset.
        testing_support::ScriptedDialogs answers;
        QFile::remove(backup());
        home.write(QStringLiteral("app/MP3s.mdb"), garbage);
        answers.answer(c.answer);
        // Yes leads to a second box, the closing message, which needs an answer of its own.
        if (c.answer == vbYes)
            answers.answer(platform::vbOK);
        ASSERT_EQ(runUpgrade(), c.end);
        ASSERT_FALSE(answers.prompts().empty());
        const testing_support::Prompt &question = answers.prompts().front();
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("The existing database (MP3s.mdb) could not be read.")));
        EXPECT_EQ(question.title, QStringLiteral("Overwrite"));
        // vbDefaultButton2 puts the default on No, so pressing Enter without reading keeps the
        // user's file.
        EXPECT_EQ(question.style, platform::vbYesNo | platform::vbDefaultButton2);
        EXPECT_EQ(folderFiles(folder()), c.files);
        if (c.answer == vbYes) {
            // The closing message says where the old file went.
            EXPECT_EQ(answers.messages().last(),
                      QStringLiteral("Done!\n\nThe old MP3s.mdb was kept as \"%1\".").arg(backup()));
            EXPECT_EQ(fileBytes(backup()), garbage) << "the old file is kept, not deleted";
            // Nothing could be read, so nothing is added: the new catalogue is the template byte
            // for byte.
            EXPECT_EQ(fileBytes(catalogue()), fileBytes(templ()));
        } else {
            EXPECT_EQ(fileBytes(catalogue()), garbage);
            EXPECT_EQ(answers.prompts().size(), 1u);
        }
        // The progress view belongs to carrying rows, and neither answer gets that far.
        EXPECT_FALSE(view.shown);
    }
}

// An SQLite database of another kind under the catalogue's name opens, and
// is no catalogue: the overwrite question says so (never that it lacks a log
// index), and Yes keeps it whole beside the new catalogue.
TEST_F(UpgradeTest, ADatabaseThatIsNoCatalogueIsSaidToBeOneAndMayBeReplaced)
{
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        QFile::remove(catalogue());
        QFile::remove(backup());
        // With a rollback journal the committed table lies in the main file itself, so the bytes
        // read next are the whole database and can be compared after the run.
        ASSERT_TRUE(sqlRun(catalogue(), QStringLiteral("PRAGMA journal_mode=DELETE; CREATE TABLE Notes (Text TEXT); "
                                                       "INSERT INTO Notes VALUES ('mine')")));
        const QByteArray before = fileBytes(catalogue());
        testing_support::ScriptedDialogs answers;
        answers.answer(answer);
        if (answer == vbYes)
            answers.answer(platform::vbOK);
        EXPECT_EQ(runUpgrade(), answer == vbYes ? UpgradeRun::End::Overwritten : UpgradeRun::End::Declined);
        ASSERT_FALSE(answers.prompts().empty());
        const testing_support::Prompt &question = answers.prompts().front();
        EXPECT_EQ(question.title, QStringLiteral("Overwrite"));
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("The existing database (MP3s.mdb) could not be read.")));
        EXPECT_TRUE(question.text.endsWith(
            QStringLiteral("\n\nMP3s.mdb is a database, but not a catalogue: it has no MP3s table.")))
            << question.text.toStdString();
        for (const QString &told : answers.messages())
            EXPECT_FALSE(told.contains(QLatin1String("log index"))) << told.toStdString();
        // Connections the run left idle are closed before the files are compared byte by byte.
        ado::closeIdleDatabases();
        if (answer == vbYes) {
            EXPECT_EQ(answers.messages().last(),
                      QStringLiteral("Done!\n\nThe old MP3s.mdb was kept as \"%1\".").arg(backup()));
            EXPECT_EQ(fileBytes(backup()), before);
            EXPECT_EQ(fileBytes(catalogue()), fileBytes(templ()));
        } else {
            EXPECT_EQ(answers.prompts().size(), 1u);
            EXPECT_EQ(fileBytes(catalogue()), before);
            EXPECT_FALSE(QFile::exists(backup()));
        }
        // The user's row is looked up where the old database now lies: in the backup after Yes, in
        // its old place after No. This shows that the kept file still opens, which equal bytes
        // alone do not say.
        EXPECT_EQ(sqlValue(answer == vbYes ? backup() : catalogue(), QStringLiteral("SELECT Text FROM Notes")),
                  QVariant(QStringLiteral("mine")));
    }
}

// Three runs on one folder, each starting from the files the one before left, with a rename or a
// removal in between.
TEST_F(UpgradeTest, WithoutACatalogueTheTemplateMayBecomeOne)
{
    // Yes: the template is renamed. No: the run goes on and finds nothing to
    // read, so it offers the template in the catalogue's place.
    {
        testing_support::ScriptedDialogs answers;
        answers.answer(vbYes);
        ASSERT_EQ(runUpgrade(), UpgradeRun::End::Converted);
        EXPECT_EQ(answers.messages(), QStringList({QStringLiteral(
            "The MP3s.mdb file wasn't found. Would you like to\nconvert this 'To Upgrade.mdb' into the 'MP3s.mdb?")}));
        EXPECT_EQ(folderFiles(folder()), QStringList({QStringLiteral("MP3s.mdb")}));
    }
    // The first run used up the template by renaming it. This puts the folder back to a template
    // without a catalogue.
    QFile::rename(catalogue(), templ());
    {
        testing_support::ScriptedDialogs answers;
        // No declines the conversion, Yes accepts the overwrite question that follows, and OK
        // closes the final message: three boxes, in this order.
        answers.answer(vbNo).answer(vbYes).answer(platform::vbOK);
        ASSERT_EQ(runUpgrade(), UpgradeRun::End::Overwritten);
        EXPECT_EQ(answers.messages().size(), 3);
        // There was no old file to keep, so the message stops here and names no backup, unlike the
        // one shown after replacing an unreadable catalogue.
        EXPECT_EQ(answers.messages().last(), QStringLiteral("Done!"));
        EXPECT_EQ(folderFiles(folder()), QStringList({QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")}));
        EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT UpgradeVersion FROM Validations")),
                  QStringLiteral("1.6.31"));
    }
    // The catalogue of the second run is still there; it is the lack of a template that ends the
    // third.
    QFile::remove(templ());
    {
        testing_support::ScriptedDialogs answers;
        answers.answer(platform::vbOK);
        EXPECT_EQ(runUpgrade(), UpgradeRun::End::NoTemplate);
        EXPECT_EQ(answers.messages(), QStringList({QStringLiteral("No file to update.")}));
    }
}

// The one ordered comparison: a template asks for a version, and this
// program (1.6.31) passes when it is not lower. A version that cannot be read
// stops the run with a message.
TEST_F(UpgradeTest, TheTemplatesUpgradeVersionDecides)
{
    // One catalogue serves the ten cases: the first three replace it with an upgraded copy, and
    // the later ones must leave that copy as it is.
    makeCurrentCatalogue();
    const struct {
        // The leftmost part that differs decides. 1.5.99 passes because 5 is below 6, although 99
        // is above 31; 1.7.0 is refused because 7 is above 6, although 0 is below 31; 1.6.32 is
        // refused by its last part. Text that is not three numbers is an error and not a low
        // version, and nullptr stands for a NULL in the table.
        const char *required;
        UpgradeRun::End end;
    } cases[] = {
        {"1.6.31", UpgradeRun::End::Upgraded},
        {"1.5.99", UpgradeRun::End::Upgraded},
        {"0.9.40", UpgradeRun::End::Upgraded},
        {"1.6.32", UpgradeRun::End::TooOld},
        {"1.7.0", UpgradeRun::End::TooOld},
        {"2.0.0", UpgradeRun::End::TooOld},
        {"", UpgradeRun::End::Failed},
        {"1.6", UpgradeRun::End::Failed},
        {"one.two.three", UpgradeRun::End::Failed},
        {nullptr, UpgradeRun::End::Failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.required ? c.required : "NULL");
        testing_support::ScriptedDialogs answers;
        // An upgraded case shows no box and the others show one, so messages are allowed without a
        // script and counted afterwards.
        answers.allowUnscriptedMessages();
        ASSERT_FALSE(testing_support::freshCatalogue(home, QStringLiteral("To Upgrade.mdb"),
                                                     QStringLiteral("To Upgrade.mdb")).isEmpty());
        // NULL is written bare: inside the quotes of the other branch it would be a text of four
        // letters and a different case.
        ASSERT_TRUE(sqlRun(templ(), c.required ? QStringLiteral("UPDATE Validations SET UpgradeVersion = '%1'")
                                                     .arg(QLatin1String(c.required))
                                               : QStringLiteral("UPDATE Validations SET UpgradeVersion = NULL")));
        // The fixture's clipboard lives through the whole loop and appends, so a link pasted by an
        // earlier case would be counted here.
        clipboard.texts.clear();
        const QByteArray before = fileBytes(catalogue());
        ASSERT_EQ(runUpgrade(), c.end);
        if (c.end == UpgradeRun::End::Upgraded) {
            EXPECT_TRUE(answers.prompts().empty());
            // This case has just replaced the catalogue, so the comparison with its earlier bytes
            // at the end of the loop is for the refusals.
            continue;
        }
        ASSERT_EQ(answers.messages().size(), 1);
        const QString link = QStringLiteral("https://tunekit.example.org/downloads.asp");
        if (c.end == UpgradeRun::End::TooOld) {
            EXPECT_EQ(clipboard.texts, QStringList({QString(), link})) << "emptied, then the link";
            EXPECT_EQ(answers.messages().first(),
                      QStringLiteral("You need a newer \"Upgrade.exe\" to get this working correctly.\n"
                                     "The link to the downloads page has been pasted in the clipboard\n\n")
                          + link);
            EXPECT_FALSE(QFile::exists(work())) << "the work copy is deleted";
        } else {
            // A version that cannot be read is a failure at step 6 and not a request for a newer
            // program, so no link is pasted.
            EXPECT_TRUE(answers.messages().first().startsWith(
                QStringLiteral("The catalogue was not upgraded: step 6 (reading the UpgradeVersion")))
                << answers.messages().first().toStdString();
            EXPECT_TRUE(clipboard.texts.isEmpty());
        }
        EXPECT_EQ(fileBytes(catalogue()), before);
    }
}

TEST_F(UpgradeTest, ARejectedRowIsToldAndNothingIsSwapped)
{
    makeCurrentCatalogue();
    // The trigger goes into the template, and with it into the work copy made from that file,
    // where it refuses a single row at the moment of its insert.
    ASSERT_TRUE(sqlRun(templ(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MP3s WHEN NEW.Title = 'Song C' "
                                               "BEGIN SELECT RAISE(ABORT, 'no Song C here'); END;")));
    const QByteArray before = fileBytes(catalogue());
    dialogs.answer(platform::vbOK).answer(platform::vbOK);
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::NotAllCopied);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages().at(0).startsWith(
        QStringLiteral("This MP3:\n\nArtist:Artist C\nTitle:Song C\nPath:/cd/c.mp3\n\ncould not be added")))
        << dialogs.messages().at(0).toStdString();
    // Why, with the statement as it ran: its values written in as literals.
    EXPECT_TRUE(dialogs.messages().at(0).endsWith(
        QStringLiteral("could not be added\n\nError: no Song C here\r\t"
                       "INSERT INTO MP3s\rVALUES('Song C', 'Artist C', '', '', '', '', '', '/cd/c.mp3', 5)")))
        << dialogs.messages().at(0).toStdString();
    EXPECT_EQ(dialogs.messages().at(1), QStringLiteral("Some records could not be passed. It's recommended to copy "
                                                       "them\nmanually before renaming the file."));
    EXPECT_EQ(fileBytes(catalogue()), before);
    // The run goes on after a refused row: four of the five rows and both lists are in the work
    // copy. That file stays in the folder, because the last message tells the user to copy the
    // rest by hand.
    EXPECT_EQ(sqlValue(work(), QStringLiteral("SELECT COUNT(*) FROM MP3s")), 4) << "the other rows were copied";
    EXPECT_EQ(sqlValue(work(), QStringLiteral("SELECT COUNT(*) FROM Lists")), 2);
    EXPECT_FALSE(QFile::exists(backup()));
}

// The work copy takes the rows with a journal of its own; whichever way the
// run ends, the file it leaves (the new catalogue, or the work copy beside
// the old one) has the template's schema and the write-ahead log the programs
// open a catalogue with, no journal beside it, and either every row it
// committed or none.
TEST_F(UpgradeTest, EveryFileTheRunLeavesIsACatalogueAsTheProgramsOpenIt)
{
    const struct {
        const char *what;
        const char *templateSql;  // run on the template first, if any
        const char *catalogueSql; // run on the catalogue first, if any
        int messages;
        UpgradeRun::End end;
        // Five when the run went through and four when one row was refused. None when the lists
        // could not be read: that happens before the commit, so the rows already inserted are
        // undone.
        int rows; // in the file left: the catalogue once swapped, else the work copy
    } cases[] = {
        {"upgraded", nullptr, nullptr, 0, UpgradeRun::End::Upgraded, 5},
        {"a row refused", "CREATE TRIGGER refuse BEFORE INSERT ON MP3s WHEN NEW.Title = 'Song C' "
                          "BEGIN SELECT RAISE(ABORT, 'no Song C here'); END;",
         nullptr, 2, UpgradeRun::End::NotAllCopied, 4},
        {"lists unreadable after the rows", nullptr,
         "DROP TABLE Lists; CREATE TABLE Lists (List_Name TEXT, List_Path TEXT, Checked AS (test_only(List_Name)))",
         1, UpgradeRun::End::Failed, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left: its backup or work copy, and the template it may have
        // altered. This is why both the catalogue and the template are made anew below.
        for (const QString &earlier : folderFiles(folder()))
            QFile::remove(folder() + u'/' + earlier);
        makeCurrentCatalogue();
        ASSERT_FALSE(testing_support::freshCatalogue(home, QStringLiteral("To Upgrade.mdb"),
                                                     QStringLiteral("To Upgrade.mdb")).isEmpty());
        // Read before the case adds its trigger. The work copy takes that trigger over from the
        // template, so the comparison below is skipped for such a case.
        const QStringList schema = rowsOf(templ(), QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        ASSERT_FALSE(schema.isEmpty());
        if (c.templateSql) {
            ASSERT_TRUE(sqlRun(templ(), QString::fromLatin1(c.templateSql)));
        }
        if (c.catalogueSql) {
            ASSERT_TRUE(sqlRun(catalogue(), QString::fromLatin1(c.catalogueSql)));
        }
        const QByteArray before = fileBytes(catalogue());
        testing_support::ScriptedDialogs answers;
        for (int i = 0; i < c.messages; ++i)
            answers.answer(platform::vbOK);

        ASSERT_EQ(runUpgrade(), c.end);
        EXPECT_EQ(answers.messages().size(), c.messages);
        const bool swapped = c.end == UpgradeRun::End::Upgraded;
        const QString left = swapped ? catalogue() : work();
        // Looked at before any handle opens the file: bytes 18 and 19 of its
        // header name its journal, 2 the write-ahead log.
        const QByteArray header = fileBytes(left).left(20);
        ASSERT_EQ(header.size(), 20);
        EXPECT_EQ(int(header[18]), 2) << "written with the log";
        EXPECT_EQ(int(header[19]), 2) << "read with the log";
        // Listed before sqlValue() opens the file: a connection to a database with a write-ahead
        // log can create a -wal beside it, which would then be blamed on the run.
        for (const QString &file : folderFiles(folder()))
            EXPECT_FALSE(file.endsWith(QLatin1String("-journal")) || file.endsWith(QLatin1String("-wal")))
                << file.toStdString();
        EXPECT_EQ(sqlValue(left, QStringLiteral("SELECT COUNT(*) FROM MP3s")), c.rows);
        if (c.templateSql == nullptr) {
            EXPECT_EQ(rowsOf(left, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), schema);
        }
        if (!swapped) {
            EXPECT_EQ(fileBytes(catalogue()), before) << "MP3s.mdb has not been changed";
        }
    }
}

// A run killed while it carries the rows leaves what was on the disk at that
// moment: the catalogue as it was, and a work copy half filled under its
// journal. The next run starts afresh from there and upgrades the catalogue.
TEST_F(UpgradeTest, WhatAKilledRunLeavesKeepsTheCatalogueAndTheNextRunUpgradesIt)
{
    makeCurrentCatalogue();
    QString more;
    // These inserts leave columns out, so the rows hold NULLs. The list taken raw and the one
    // taken as texts therefore differ, and the upgraded file has to match the second. With the
    // five rows of makeCurrentCatalogue() they make 305.
    for (int i = 0; i < 300; ++i)
        more += QStringLiteral("INSERT INTO MP3s (Title, Artist, Path) VALUES ('Title %1', 'Artist', '/m/%1.mp3');").arg(i);
    ASSERT_TRUE(sqlRun(catalogue(), more));
    const QStringList rows = rowsOf(catalogue(), kMp3Rows);
    const QStringList texts = rowsOf(catalogue(), kMp3Texts);
    ASSERT_EQ(rows.size(), 305);
    const QByteArray before = fileBytes(catalogue());

    // Outside the program folder, because copies made inside it would be among the files the run
    // and folderFiles() meet.
    QTemporaryDir aside;
    ASSERT_TRUE(aside.isValid());
    QStringList left;
    // Called by the run at row 150 of 305, while its transaction on the work copy is open. Copying
    // the files at that point catches what a kill would leave on the disk, without killing the
    // test's own process.
    view.onText = [&](const QString &text) {
        if (text != QLatin1String("... MP3s (150/305"))
            return;
        left = folderFiles(folder());
        for (const QString &file : left)
            QFile::copy(folder() + u'/' + file, aside.filePath(file));
    };
    // This run goes on to its end; the copies set aside are what stands for the killed one.
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    // Guards the test itself: had the caption not come up, the list would be empty and the rest
    // would prove nothing. The journal checked next shows that the copies were taken inside a
    // transaction.
    ASSERT_TRUE(left.contains(QStringLiteral("New MP3s.mdb"))) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("New MP3s.mdb-journal"))) << left.join(u' ').toStdString();

    // The folder as the kill left it.
    view.onText = nullptr;
    // The finished run's files go, and the copies take their places under the same names. The
    // names matter, since SQLite finds a journal by the name of its database.
    for (const QString &file : folderFiles(folder()))
        ASSERT_TRUE(QFile::remove(folder() + u'/' + file));
    for (const QString &file : left)
        ASSERT_TRUE(QFile::copy(aside.filePath(file), folder() + u'/' + file));
    EXPECT_EQ(fileBytes(catalogue()), before);
    EXPECT_EQ(rowsOf(catalogue(), kMp3Rows), rows) << "MP3s.mdb opens with all its rows";

    // This run meets a work copy and a journal from before. A leftover journal beside a new file
    // of that name could be rolled back into it on opening, so neither may survive into the new
    // work copy.
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    EXPECT_EQ(rowsOf(catalogue(), kMp3Rows), texts);
    EXPECT_EQ(fileBytes(backup()), before);
    EXPECT_EQ(folderFiles(folder()),
              QStringList({QStringLiteral("MP3s.mdb"), QStringLiteral("MP3s.mdb.bak"), QStringLiteral("To Upgrade.mdb")}));
}

// A work copy that cannot get the log back is never swapped in: the
// programs would meet a catalogue they do not share as they expect.
TEST_F(UpgradeTest, AWorkCopyLeftWithoutTheLogIsNotSwappedIn)
{
    class NoLog final : public UpgradeSteps {
    public:
        bool setJournal(ADOclass &ADO, Journal journal, QString &error) override
        {
            // The switch to the rollback journal goes through, so the rows are carried as usual.
            // The switch back to the log is what fails, with a reason the message has to repeat.
            if (journal == Journal::Rollback)
                return UpgradeSteps::setJournal(ADO, journal, error);
            error = QStringLiteral("Forced failure of the log.");
            return false;
        }
    } steps;
    makeCurrentCatalogue();
    const QByteArray before = fileBytes(catalogue());
    dialogs.answer(platform::vbOK);
    ASSERT_EQ(runUpgrade(steps), UpgradeRun::End::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // Compared whole, as it shows the pattern of a failure message: the step, the reason handed
    // back in error, and the state of MP3s.mdb.
    EXPECT_EQ(dialogs.messages().first(),
              QStringLiteral("The catalogue was not upgraded: step 12 (giving 'New MP3s.mdb' the catalogue's write-ahead "
                             "log) failed.\n\nForced failure of the log.\n\nMP3s.mdb has not been changed."));
    EXPECT_EQ(fileBytes(catalogue()), before);
    // The log is given back before the old catalogue is kept under another name, so this failure
    // leaves no backup.
    EXPECT_FALSE(QFile::exists(backup()));
}

// The check before the swap reads every page: a damaged one stops it.
TEST_F(UpgradeTest, TheCheckBeforeTheSwapFindsADamagedPage)
{
    makeCurrentCatalogue();
    QString more;
    for (int i = 0; i < 300; ++i)
        more += QStringLiteral("INSERT INTO MP3s (Title, Artist, Path) VALUES ('A title long enough to fill pages %1', "
                               "'An artist', '/m/%1.mp3');")
                    .arg(i);
    ASSERT_TRUE(sqlRun(catalogue(), more));
    ADOclass ADO;
    SetADOFields(ADO);
    QString error;
    // The healthy file has to pass first; otherwise a check that fails for some other reason would
    // look like one that finds the damage.
    EXPECT_TRUE(systemUpgradeSteps().integrityCheck(ADO, error)) << error.toStdString();
    // An open connection might answer from pages it holds in memory, so idle ones are closed
    // before the file is changed behind SQLite's back.
    ado::closeIdleDatabases();

    // The last page, a leaf of the table or of its index, as a disk that
    // lost it might give it back.
    QFile file(catalogue());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GE(file.size(), 10 * 4096);
    // 4096 is taken as the page size: in a file of 40960 bytes the last page starts at 36864. The
    // page is overwritten in place, so the size stays right and the content alone is wrong.
    ASSERT_TRUE(file.seek(file.size() - 4096));
    ASSERT_EQ(file.write(QByteArray(4096, '\xff')), 4096);
    file.close();
    error.clear();
    EXPECT_FALSE(systemUpgradeSteps().integrityCheck(ADO, error));
    EXPECT_FALSE(error.isEmpty());
    ado::closeIdleDatabases();
}

// Steps that fail on their own, one at a time.
class FailingSteps final : public UpgradeSteps {
public:
    // The name given picks the step to fail. With a name that no override knows, such as "read" or
    // "count", this class behaves like the system's steps, and the case breaks a file instead.
    explicit FailingSteps(QString at) : at_(std::move(at)) {}

    bool copyNew(const QString &from, const QString &to, QString &error) override
    {
        // The same step copies the template to the work copy and the old catalogue to a partial
        // backup, so the destination tells which of the two is meant.
        if ((at_ == "work copy" && to.endsWith(QLatin1String("New MP3s.mdb")))
            || (at_ == "backup" && to.endsWith(QLatin1String(".bak.part"))))
            return forced(error);
        return UpgradeSteps::copyNew(from, to, error);
    }
    bool link(const QString &from, const QString &to, QString &error) override
    {
        // Refused together with the copy to .bak.part above, so that under "backup" neither way of
        // keeping the old file is left.
        return at_ == "backup" ? forced(error) : UpgradeSteps::link(from, to, error);
    }
    platform::RenameResult rename(const QString &from, const QString &to, bool replace, QString &error) override
    {
        // The swap is recognised by its source and the finishing of the backup by its target. A
        // name ending in .bak.part does not match .bak.
        if ((at_ == "swap" && from.endsWith(QLatin1String("New MP3s.mdb")))
            || (at_ == "backup rename" && to.endsWith(QLatin1String(".bak")))) {
            forced(error);
            return platform::RenameResult::Failed;
        }
        return UpgradeSteps::rename(from, to, replace, error);
    }
    bool commit(ADOclass &ADO, QString &error) override
    {
        if (at_ != "commit")
            return UpgradeSteps::commit(ADO, error);
        // Ends the open transaction before the failure is reported, so that the rows are not left
        // pending on the connection.
        ADO.RollBackTrans();
        return forced(error);
    }
    bool integrityCheck(ADOclass &ADO, QString &error) override
    {
        if (at_ != "check")
            return UpgradeSteps::integrityCheck(ADO, error);
        error = QStringLiteral("*** in database main ***\nPage 7: btreeInitPage() returns error code 11");
        return false;
    }

private:
    // Returns false so that a step can fail with a plain return forced(error). For "swap" the text
    // is "Forced failure of the swap."
    bool forced(QString &error)
    {
        error = QStringLiteral("Forced failure of the %1.").arg(at_);
        return false;
    }
    QString at_;
};

TEST_F(UpgradeTest, AFailureAtAnyStepLeavesTheCatalogueWholeAndSaysWhere)
{
    makeCurrentCatalogue();
    // Read raw, NULLs included. Since the cases all end in failure, this one catalogue has to come
    // through the whole table with the same rows, and each later case relies on that.
    const QStringList rows = rowsOf(catalogue(), kMp3Rows);
    const struct {
        const char *at;
        const char *message;   // how the message begins
        const char *template_; // SQL that breaks the template, if any
    } cases[] = {
        {"work copy", "The catalogue was not upgraded: step 3 (copying 'To Upgrade.mdb' to 'New MP3s.mdb')", nullptr},
        {"unreadable work copy", "The catalogue was not upgraded: step 6 (reading the UpgradeVersion", "garbage"},
        {"read", "The catalogue was not upgraded: step 9 (reading the CDs of MP3s.mdb)", nullptr},
        {"commit", "The catalogue was not upgraded: step 12 (committing the rows to 'New MP3s.mdb')", nullptr},
        {"check", "The catalogue was not upgraded: step 12 (checking 'New MP3s.mdb') failed.\n\n*** in database", nullptr},
        {"count", "The catalogue was not upgraded: step 12 (checking 'New MP3s.mdb') failed.\n\nIts table Lists holds 0 "
                  "rows where 2 were carried over.",
         "CREATE TRIGGER vanish AFTER INSERT ON Lists BEGIN DELETE FROM Lists WHERE rowid = NEW.rowid; END;"},
        {"backup", "The catalogue was not upgraded: step 12 (keeping MP3s.mdb as MP3s.mdb.bak)", nullptr},
        {"backup rename", "The catalogue was not upgraded: step 12 (keeping MP3s.mdb as MP3s.mdb.bak)", nullptr},
        {"swap", "The catalogue was not upgraded: step 12 (renaming 'New MP3s.mdb' to MP3s.mdb)", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        testing_support::ScriptedDialogs answers;
        answers.answer(platform::vbOK);
        ASSERT_FALSE(testing_support::freshCatalogue(home, QStringLiteral("To Upgrade.mdb"),
                                                     QStringLiteral("To Upgrade.mdb")).isEmpty());
        const bool read = QByteArray(c.at) == "read";
        // "garbage" is a marker and not SQL: the template's bytes are replaced, so copying it
        // still works and reading the version from the copy fails at step 6.
        if (c.template_ && QByteArray(c.template_) == "garbage") {
            home.write(QStringLiteral("app/To Upgrade.mdb"), "garbage");
        } else if (c.template_) {
            // The trigger of the "count" case deletes a list right after its insert. The inserts
            // themselves succeed, so it takes the count before the swap to notice 0 rows in place
            // of 2.
            ASSERT_TRUE(sqlRun(templ(), QString::fromLatin1(c.template_)));
        }
        // With CDs under another name the file still has its MP3s table and passes for a
        // catalogue, so the run fails at step 9 and does not ask to overwrite it. The name is
        // given back at the end of the case.
        if (read) {
            ASSERT_TRUE(sqlRun(catalogue(), QStringLiteral("ALTER TABLE CDs RENAME TO Disks")));
        }
        FailingSteps steps{QString::fromLatin1(c.at)};

        EXPECT_EQ(runUpgrade(steps), UpgradeRun::End::Failed);
        ASSERT_EQ(answers.messages().size(), 1) << "one message";
        EXPECT_TRUE(answers.messages().first().startsWith(QString::fromLatin1(c.message)))
            << answers.messages().first().toStdString();
        EXPECT_TRUE(answers.messages().first().endsWith(QStringLiteral("MP3s.mdb has not been changed.")));
        EXPECT_EQ(rowsOf(catalogue(), kMp3Rows), rows) << "MP3s.mdb opens with all its rows";
        const QStringList files = folderFiles(folder());
        EXPECT_FALSE(files.contains(QStringLiteral("MP3s.mdb.bak.part")));
        EXPECT_FALSE(files.contains(QStringLiteral("MP3s.mdb-wal")));

        if (read) {
            ASSERT_TRUE(sqlRun(catalogue(), QStringLiteral("ALTER TABLE Disks RENAME TO CDs")));
        }
        // A case that fails as late as the swap may leave a backup. Removing it gives the next
        // case the same start; where there is none, remove() does nothing.
        QFile::remove(backup());
    }
}

// The steps as the system does them, with something done to the catalogue
// once the work copy is made: after the check for other programs, before the
// old catalogue is read.
class AfterWorkCopy final : public UpgradeSteps {
public:
    explicit AfterWorkCopy(std::function<void()> then) : then_(std::move(then)) {}
    bool copyNew(const QString &from, const QString &to, QString &error) override
    {
        const bool copied = UpgradeSteps::copyNew(from, to, error);
        // The name is checked because copyNew() can serve the backup too. The callback runs for
        // the work copy alone, and not when the copy failed.
        if (copied && to.endsWith(QLatin1String("New MP3s.mdb")))
            then_();
        return copied;
    }

private:
    std::function<void()> then_;
};

// A program folder whose disk fills up with the new catalogue: the message
// says the disk is full before the step that failed and the system's reason,
// and the catalogue stays as it was.
TEST_F(UpgradeTest, ADiskThatFillsUpIsToldFirst)
{
    makeCurrentCatalogue();
    const QString small = home.path() + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(small));
    testing_support::SmallFileSystem disk(small, 1024 * 1024);
    // Without the mount the files would lie on the ordinary disk and nothing would fill up, so the
    // test is skipped and not passed.
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
    for (const QString &name : {QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")})
        ASSERT_TRUE(QFile::copy(folder() + u'/' + name, small + u'/' + name));
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = bytesOf(small + QStringLiteral("/MP3s.mdb"));
    testing_support::EnvScope env;
    // Points the run at the small file system, so the checks below use paths under small and not
    // catalogue().
    env.set("TUNEKIT_HOME", small);
    // The argument is the room to leave: 48 KiB, or 49152 bytes, which is too little for the whole
    // run.
    ASSERT_TRUE(disk.fill(48 * 1024));
    dialogs.allowUnscriptedMessages();

    EXPECT_EQ(runUpgrade(), UpgradeRun::End::Failed);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    const QString message = dialogs.messages().last();
    // The step's number is left open, since it depends on the file sizes where the room runs out.
    // The full disk must be told first wherever that happens.
    EXPECT_TRUE(message.startsWith(QStringLiteral("The disk is full.\n\nThe catalogue was not upgraded: step ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << message.toStdString();
    EXPECT_EQ(bytesOf(small + QStringLiteral("/MP3s.mdb")), before);
}

// A catalogue another program locked, one this user may not write, or one on
// a disk that is full or fails (SQLite cannot make the files it keeps beside
// it) is no damaged catalogue: the read fails at step 7 with its reason, and
// the user is never asked to overwrite it.
TEST_F(UpgradeTest, ACatalogueHeldOrOutOfReachIsNeverOfferedForOverwriting)
{
    enum class Hold { Locked, DiskFull, DiskFails, ReadOnly };
    const struct {
        const char *name;
        Hold hold;
        const char *cause;
    } cases[] = {
        {"locked by a program that came after the check", Hold::Locked, "locked"},
        {"on a full disk", Hold::DiskFull, "No space left on device"},
        {"on a disk that fails", Hold::DiskFails, "disk I/O error"},
        {"read-only", Hold::ReadOnly, "cannot be written"}, // the last: it may be skipped
    };
    makeCurrentCatalogue();
    const QStringList rows = rowsOf(catalogue(), kMp3Rows);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = fileBytes(catalogue());
        // Declared outside the callback that fills them: the hold begins in the middle of the run
        // and has to last until the run returns. As optionals they can be let go at a chosen
        // point.
        std::optional<testing_support::CatalogueLock> lock;
        std::optional<testing_support::ImmutableFile> immutable;
        std::optional<testing_support::DatabaseDiskFills> disk;
        // Stays false both when the hold could not be taken and when the callback was not called,
        // so the check after the run covers either.
        bool held = false;
        AfterWorkCopy steps([&] {
            switch (c.hold) {
            case Hold::Locked:
                lock.emplace(catalogue());
                held = lock->held();
                break;
            case Hold::DiskFull:
            case Hold::DiskFails:
                // The catalogue's writes only: the work copy has room.
                disk.emplace(0, catalogue(), c.hold == Hold::DiskFull ? ENOSPC : EIO);
                held = disk->active();
                break;
            case Hold::ReadOnly:
                immutable.emplace(catalogue());
                held = immutable->made();
                break;
            }
        });
        testing_support::ScriptedDialogs answers;
        answers.answer(platform::vbOK);
        const UpgradeRun::End end = runUpgrade(steps);
        // Let go before anything is checked, since the checks open the catalogue by SQL and the
        // next case needs it free and writable.
        lock.reset();
        immutable.reset();
        disk.reset();
        if (!held) {
            // A lock or a disk double that does not take hold is an error of the test. The
            // read-only case may go untested, and it stands last because GTEST_SKIP leaves the
            // whole test at once.
            ASSERT_EQ(c.hold, Hold::ReadOnly) << "the hold could not be taken";
            GTEST_SKIP() << "chattr cannot make the file immutable here"; // the last case
        }
        EXPECT_EQ(end, UpgradeRun::End::Failed);
        ASSERT_EQ(answers.prompts().size(), 1u) << "one message, no question";
        const testing_support::Prompt &told = answers.prompts().front();
        EXPECT_NE(told.title, QStringLiteral("Overwrite"));
        // A full disk is said first, as every failed write of the suite says it.
        const QString opening = QStringLiteral("The catalogue was not upgraded: step 7 (reading MP3s.mdb) failed.");
        // ENOSPC gets the extra opening, while EIO from the same double goes straight to step 7:
        // the two failures differ in their cause alone.
        EXPECT_TRUE(told.text.startsWith(c.hold == Hold::DiskFull ? QStringLiteral("The disk is full.\n\n") + opening : opening))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QLatin1String(c.cause), Qt::CaseInsensitive)) << told.text.toStdString();
        EXPECT_TRUE(told.text.endsWith(QStringLiteral("MP3s.mdb has not been changed.")));
        EXPECT_FALSE(view.shown);
        EXPECT_EQ(fileBytes(catalogue()), before) << "MP3s.mdb was changed";
        EXPECT_EQ(rowsOf(catalogue(), kMp3Rows), rows) << "MP3s.mdb opens with all its rows";
        const QStringList files = folderFiles(folder());
        EXPECT_FALSE(files.contains(QStringLiteral("MP3s.mdb.bak")));
        EXPECT_TRUE(files.contains(QStringLiteral("To Upgrade.mdb")));
    }
}

// The same on a disk that is really full (a small file system of its own for
// the program folder): room for the work copy and the files SQLite keeps
// beside it, none for those of the catalogue.
TEST_F(UpgradeTest, OnARealFullDiskTheCatalogueIsToldFullAndLeftAsItWas)
{
    makeCurrentCatalogue();
    // Kept in memory because mounting on folder() hides the files already in it. They are written
    // again below, onto the small file system.
    const QByteArray catalogueBytes = fileBytes(catalogue());
    const QByteArray templateBytes = fileBytes(templ());
    const QStringList rows = rowsOf(catalogue(), kMp3Rows);
    // Idle connections to the files about to be hidden are closed first, so that the run opens the
    // new ones.
    ado::closeIdleDatabases();
    testing_support::SmallFileSystem disk(folder(), 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.why().toStdString();
    home.write(QStringLiteral("app/MP3s.mdb"), catalogueBytes);
    home.write(QStringLiteral("app/To Upgrade.mdb"), templateBytes);
    // The work copy, and its log index of 32 KiB; half as much again is not
    // enough for the catalogue's.
    ASSERT_TRUE(disk.fill(templateBytes.size() + 32 * 1024 + 16 * 1024));

    testing_support::ScriptedDialogs answers;
    answers.answer(platform::vbOK);
    EXPECT_EQ(runUpgrade(), UpgradeRun::End::Failed);
    ado::closeIdleDatabases();
    ASSERT_EQ(answers.prompts().size(), 1u) << "one message, no question";
    const QString told = answers.prompts().front().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("The disk is full.\n\nThe catalogue was not upgraded: step 7 (reading MP3s.mdb) failed.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("No space left on device"))) << told.toStdString();
    EXPECT_EQ(fileBytes(catalogue()), catalogueBytes) << "MP3s.mdb was changed";
    EXPECT_FALSE(QFile::exists(backup()));
    // Frees the room that fill() took. Opening the catalogue needs space for the files SQLite
    // keeps beside it, so its rows could not be read while the disk was full.
    QFile::remove(folder() + QStringLiteral("/filler"));
    EXPECT_EQ(rowsOf(catalogue(), kMp3Rows), rows) << "MP3s.mdb opens with all its rows";
}

TEST_F(UpgradeTest, AnotherProgramWithTheCatalogueOpenIsWaitedFor)
{
    makeCurrentCatalogue();
    const QByteArray before = fileBytes(catalogue());
    const QString inUse = QStringLiteral("MP3s.mdb is open in another program of the suite");

    // Cancel: nothing is touched, not even a work copy made.
    {
        // In a block of its own, so that the other process is gone before the folder is listed
        // below and its log files cannot show up there.
        OtherProgram other(catalogue());
        ASSERT_TRUE(other.ready());
        testing_support::ScriptedDialogs answers;
        answers.answer(platform::vbCancel);
        EXPECT_EQ(runUpgrade(), UpgradeRun::End::Declined);
        ASSERT_EQ(answers.prompts().size(), 1u);
        EXPECT_TRUE(answers.prompts().front().text.startsWith(inUse));
        EXPECT_EQ(answers.prompts().front().style, platform::vbRetryCancel | platform::vbExclamation);
    }
    EXPECT_EQ(fileBytes(catalogue()), before);
    EXPECT_EQ(folderFiles(folder()), QStringList({QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")}));

    // Retry once the other program has closed it: the upgrade goes on.
    class ClosingDialogs final : public platform::Dialogs {
    public:
        explicit ClosingDialogs(OtherProgram &other) : other_(other) {}
        // Closes the other program first and answers Retry afterwards, so the run finds the
        // catalogue free when it looks again. The single prompt checked below shows that one Retry
        // was enough.
        int messageBox(const QString &prompt, int, const QString &) override
        {
            prompts << prompt;
            other_.quit();
            return platform::vbRetry;
        }
        bool inputBox(const QString &, const QString &, const QString &, QString *) override { return false; }
        QStringList openFiles(const platform::FileRequest &) override { return {}; }
        QString saveFile(const platform::FileRequest &) override { return {}; }
        QString chooseFolder(const QString &, const QString &) override { return {}; }
        QStringList prompts;

    private:
        OtherProgram &other_;
        platform::DialogsScope scope_{*this};
    };
    // Declared before the dialogs double, which keeps a reference to it and is therefore destroyed
    // first.
    OtherProgram other(catalogue());
    ASSERT_TRUE(other.ready());
    ClosingDialogs closing(other);
    EXPECT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    ASSERT_EQ(closing.prompts.size(), 1);
    EXPECT_TRUE(closing.prompts.first().startsWith(inUse));
    EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM MP3s")), 5);
}

TEST_F(UpgradeTest, NoOtherProgramCanWriteUntilTheNewCatalogueIsInPlace)
{
    makeCurrentCatalogue();
    QStringList attempts;
    // Two tries from another process: when the view appears, and at the lists, after the rows were
    // carried. Together they show that the lock is held through the work and not just at its
    // start.
    view.onShow = [&] { attempts << tryToWrite(catalogue()); };
    view.onText = [&](const QString &text) {
        if (text == QLatin1String("... Lists"))
            attempts << tryToWrite(catalogue());
    };
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    ASSERT_EQ(attempts.size(), 2);
    for (const QString &attempt : attempts)
        EXPECT_TRUE(attempt.startsWith(QLatin1String("refused: database is locked"))) << attempt.toStdString();
    EXPECT_EQ(sqlValue(catalogue(), QStringLiteral("SELECT COUNT(*) FROM CDs WHERE CDLabel = 'INTRUDER'")), 0);
    EXPECT_EQ(sqlValue(backup(), QStringLiteral("SELECT COUNT(*) FROM CDs WHERE CDLabel = 'INTRUDER'")), 0)
        << "nothing was written to the old catalogue either";
    // Comes last because this try succeeds and so changes the catalogue.
    EXPECT_EQ(tryToWrite(catalogue()), QStringLiteral("written")) << "the new catalogue is open to all";
}

// Every run keeps the catalogue it replaces under a name of its own: the
// first backup, the catalogue as the user had it, is never overwritten.
TEST_F(UpgradeTest, EachRunKeepsItsOwnBackupBesideTheEarlierOnes)
{
    makeCurrentCatalogue();
    const QByteArray original = fileBytes(catalogue());
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    // Read between the two runs: the second one moves this file aside, and these are the bytes its
    // backup must hold.
    const QByteArray firstUpgrade = fileBytes(catalogue());
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Upgraded);
    EXPECT_EQ(fileBytes(backup()), original) << "the first backup holds the catalogue as the user had it";
    // The second backup carries the number 1, since the first has the plain .bak name and no
    // number.
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/MP3s.mdb.1.bak")), firstUpgrade);

    // The overwrite of an unreadable catalogue keeps it the same way.
    const QByteArray garbage("no database");
    home.write(QStringLiteral("app/MP3s.mdb"), garbage);
    dialogs.answer(vbYes);
    dialogs.answer(platform::vbOK);
    ASSERT_EQ(runUpgrade(), UpgradeRun::End::Overwritten);
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/MP3s.mdb.2.bak")), garbage);
    EXPECT_EQ(fileBytes(backup()), original);
    EXPECT_EQ(folderFiles(folder()),
              QStringList({QStringLiteral("MP3s.mdb"), QStringLiteral("MP3s.mdb.1.bak"), QStringLiteral("MP3s.mdb.2.bak"),
                           QStringLiteral("MP3s.mdb.bak"), QStringLiteral("To Upgrade.mdb")}));

    // A later backup always takes a higher number, whatever the user removed
    // or kept; names that only look alike are not backups of the catalogue.
    const struct {
        // Files beside the catalogue beforehand. With .bak, .9 and .10 the next is .11: the
        // numbers are compared as numbers, since as text 9 would be the highest and lead to 10, a
        // name in use. With .3 alone the next is .4, although .bak, .1 and .2 are free.
        QStringList present;
        const char *next;
    } cases[] = {
        {{}, "MP3s.mdb.bak"},
        {{QStringLiteral("MP3s.mdb.bak")}, "MP3s.mdb.1.bak"},
        {{QStringLiteral("MP3s.mdb.bak"), QStringLiteral("MP3s.mdb.9.bak"), QStringLiteral("MP3s.mdb.10.bak")},
         "MP3s.mdb.11.bak"},
        {{QStringLiteral("MP3s.mdb.3.bak")}, "MP3s.mdb.4.bak"},
        {{QStringLiteral("MP3s.mdb.x.bak"), QStringLiteral("MP3s.mdb.2.bak.part"), QStringLiteral("mp3s.mdb.bak"),
          QStringLiteral("Old MP3s.mdb.5.bak")},
         "MP3s.mdb.bak"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        // A folder of its own for each case; backups left by another case would count towards the
        // next number.
        testing_support::TempHome other;
        const QString file = other.write(QStringLiteral("app/MP3s.mdb"), "x");
        for (const QString &name : c.present)
            other.write(QStringLiteral("app/") + name, "earlier");
        EXPECT_EQ(nextBackupName(file), other.appFolder() + u'/' + QString::fromLatin1(c.next));
    }
}

// Both sides of the version check carry the suite's version.
TEST(UpgradeVersionTest, TheProgramAndTheShippedTemplateAgreeOn1_6_31)
{
    // The template is looked at just as freshCatalogue() makes it, with no run and no catalogue
    // beside it, so the fixture is not needed.
    testing_support::TempHome home;
    const QString shipped = testing_support::freshCatalogue(home, QStringLiteral("To Upgrade.mdb"),
                                                            QStringLiteral("To Upgrade.mdb"));
    // The two have to move together: a template that asks for 1.6.32 from a program at 1.6.31 ends
    // the run as TooOld, as the version table above shows.
    EXPECT_EQ(ProgramVersion(), QStringLiteral("1.6.31"));
    EXPECT_EQ(sqlValue(shipped, QStringLiteral("SELECT UpgradeVersion FROM Validations")), QStringLiteral("1.6.31"));
}

} // namespace
} // namespace upgrade_testing

// The CD popup's commands on the CD rows of the catalogue list, and the
// scan's CD cache told of a renamed or deleted CD.
#include "catalogue/tree_builder.h"
#include "catalogue/ui/cd_commands.h"
#include "catalogue/ui/scan_commands.h"
#include "file_commands_fixture.h"
#include "platform/ui/keyed_tree.h"
#include "support/fake_clock.h"
#include "support/fake_volumes.h"
#include "support/printers.h"
#include "tags/catalogue_row.h"

using namespace file_commands_fixture;

// Gives the CD commands a cache of the test's own, already holding an entry for CD 1, and starts
// with the CD rows in the list. A test can then see from the cache alone whether a command
// reported its change.
class CDCommandsWindow : public FileCommandsWindow {
protected:
    void SetUp() override
    {
        FileCommandsWindow::SetUp();
        // A fatal failure in the base SetUp returns only from that function, and the window may
        // not exist yet, so nothing below may run.
        if (HasFatalFailure())
            return;
        window->Files().cds.setCDCache(&cache);
        // The fixture gives its three CDs the same label, but the cache ties it to ID 1, so a
        // successful change to CD 1 must drop this entry.
        cache.remember(QStringLiteral("LABEL"), 1);
        listCDs();
    }
    // Tells a missing row ("<no row>") from a row without a title, which gives an empty string.
    QString title(const QString &key)
    {
        const int row = LV().rows().findRow(key);
        return row < 0 ? QStringLiteral("<no row>") : LV().rows().cell(row, QStringLiteral("Title")).value_or(QString());
    }
    QString node(const QString &key)
    {
        const platform::TreeNode *n = window->TV->nodes().node(key);
        return n ? n->text : QStringLiteral("<no node>");
    }
    void run(const char *key) { window->Files().RunPopupItem(QString::fromLatin1(key)); }

    testing_support::FakeClock clock;
    // Built from the clock, so it must be declared after it. The window keeps a pointer to this
    // cache, and TearDown destroys the window before the members here go.
    CDCache cache{clock};
};

TEST_F(CDCommandsWindow, RenCDRenamesTheRowTheNodeAndTheLabels)
{
    select(QStringLiteral("(1"));
    // Another case of the same name, Cancel: nothing.
    dialogs.type(QStringLiteral("COLDPLAY cd")).cancelInput();
    run("RenCD");
    run("RenCD");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs WHERE CDDescription = 'Coldplay CD'")), 1);
    EXPECT_EQ(title(QStringLiteral("(1")), QStringLiteral("Coldplay CD"));
    // The entry is still there, so neither run was reported to the cache as a rename.
    EXPECT_TRUE(cache.find(QStringLiteral("LABEL")).has_value());
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].text, QStringLiteral("Type the new name for the CD"));
    EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("CD's Name"));
    EXPECT_EQ(dialogs.prompts()[0].defaultText, QStringLiteral("Coldplay CD"));

    // A name that holds quotes goes in as a value.
    const QString name = QStringLiteral("Parachutes '00; DROP TABLE CDs");
    dialogs.type(name);
    run("RenCD");
    // The doubled quote is SQL's way to write one quote inside a literal, so this matches the
    // typed name exactly. The count of 3 below shows that the table and its rows outlived the text
    // after the semicolon.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs WHERE ID = 1 AND CDDescription = 'Parachutes ''00; DROP TABLE CDs'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs")), 3);
    EXPECT_EQ(title(QStringLiteral("(1")), name);
    EXPECT_EQ(node(QStringLiteral("(1")), name);
    // The tree keeps its own labels by CD ID beside the node texts, so a rename has to reach both.
    EXPECT_EQ(window->Browse().tree.CDLabels().label(1), name);
    EXPECT_FALSE(cache.find(QStringLiteral("LABEL")).has_value());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(CDCommandsWindow, AFailedRenCDTellsTheReasonAndChangesNothing)
{
    // The trigger makes the database itself refuse the UPDATE, so the command gets as far as the
    // SQL and has to handle a real failure with a known text.
    ado.ExecuteSQL(QStringLiteral("CREATE TRIGGER KeepNames BEFORE UPDATE ON CDs BEGIN SELECT RAISE(ABORT, 'names are kept'); END"),
                   SQLOther);
    ASSERT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
    select(QStringLiteral("(2"));
    // The first answer is the new name, the second closes the message that reports the failure.
    dialogs.type(QStringLiteral("Gold")).answer(platform::vbOK);
    run("RenCD");
    EXPECT_EQ(title(QStringLiteral("(2")), QStringLiteral("Abba Gold"));
    EXPECT_EQ(node(QStringLiteral("(2")), QStringLiteral("Abba Gold"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("names are kept")));
    EXPECT_TRUE(cache.find(QStringLiteral("LABEL")).has_value());
}

TEST_F(CDCommandsWindow, DelCDRemovesTheCDAndItsFilesTogetherOrNotAtAll)
{
    select(QStringLiteral("(1"));
    dialogs.answer(platform::vbNo);
    run("DelCD");
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].text, QStringLiteral("Are you sure you want to delete the CD from the database?"));
    // With Yes and No shown, the second button is No, so pressing Enter at once does not delete.
    EXPECT_EQ(dialogs.prompts()[0].style, platform::vbYesNo | platform::vbDefaultButton2);
    // Yellow is catalogued twice on CD 1, hence two rows for one file.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MP3s WHERE Disk_Label = 1")), 2);

    // The CDs row cannot go: the files stay too, and so do the row and node.
    ado.ExecuteSQL(QStringLiteral("CREATE TRIGGER KeepCDs BEFORE DELETE ON CDs BEGIN SELECT RAISE(ABORT, 'CDs are kept'); END"),
                   SQLOther);
    ASSERT_TRUE(ado.SQLSucceded);
    dialogs.answer(platform::vbYes).answer(platform::vbOK);
    run("DelCD");
    // Both MP3s rows are still there although only the CDs delete is refused, so the two deletes
    // must stand or fall as one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MP3s WHERE Disk_Label = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs WHERE ID = 1")), 1);
    EXPECT_GE(LV().rows().findRow(QStringLiteral("(1")), 0);
    EXPECT_EQ(node(QStringLiteral("(1")), QStringLiteral("Coldplay CD"));
    // Three messages so far: the question answered No, the question answered Yes, and the failure
    // at index 2.
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_TRUE(dialogs.messages()[2].contains(QStringLiteral("CDs are kept")));
    // A transaction left open here would also take in the statements that follow.
    EXPECT_FALSE(ado.InTransaction());
    ado.ExecuteSQL(QStringLiteral("DROP TRIGGER KeepCDs"), SQLOther);

    dialogs.answer(platform::vbYes);
    run("DelCD");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MP3s WHERE Disk_Label = 1")), 0);
    // Of the four fixture rows, Clocks, which has no CD, and Waterloo on CD 2 remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MP3s")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs")), 2);
    EXPECT_LT(LV().rows().findRow(QStringLiteral("(1")), 0);
    EXPECT_EQ(node(QStringLiteral("(1")), QStringLiteral("<no node>"));
    EXPECT_FALSE(cache.find(QStringLiteral("LABEL")).has_value());
    // Only the question was added to the earlier three, so a successful delete shows no message of
    // its own.
    EXPECT_EQ(dialogs.messages().size(), 4);
}

TEST_F(CDCommandsWindow, ShowCDListsTheCDsFilesAndListFileHandsThemOn)
{
    select(QStringLiteral("(1"));
    run("ListFile");
    // The print table takes catalogue rows, not files, so Yellow's duplicate counts here, while
    // ShowCD below lists a single row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Lists To Print]")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Lists To Print] WHERE Disk_Label = 1")), 2);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_TRUE(shell.calls()[0].program.endsWith(QStringLiteral("Listwright")));
    EXPECT_EQ(shell.calls()[0].arguments, QStringList{QStringLiteral("ListsToPrint")});

    run("ShowCD");
    EXPECT_EQ(window->TV->selectedKey(), QStringLiteral("(1"));
    EXPECT_EQ(LV().rows().count(), 1); // the one file of CD 1 (the duplicated entry shares its row)
    EXPECT_GE(LV().rows().findRow(QStringLiteral("/") + yellow), 0);
}

TEST(CDRowKeys, OnlyAWholeNumberAfterTheParenthesisIsACD)
{
    // The limits are those of qint32: 2147483647 is accepted and one more gives no ID instead of
    // wrapping round. A sign, a space, a fraction or trailing text is refused too, and so is
    // U+0661, an Arabic-Indic digit one, which a Unicode-aware digit test would let through.
    const struct {
        const char *key;
        std::optional<qint32> id;
    } cases[] = {{"(1", 1},           {"(2147483647", 2147483647}, {"(2147483648", std::nullopt},
                 {"(", std::nullopt}, {"(1 OR 1=1", std::nullopt}, {"(-1", std::nullopt},
                 {"( 1", std::nullopt}, {"(1.5", std::nullopt},    {"#1", std::nullopt},
                 {"(\u0661", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(CDOfRowKey(QString::fromUtf8(c.key)), c.id) << c.key;
}

TEST_F(FileCommandsWindow, TheScansCDCacheForgetsARenamedOrDeletedCD)
{
    // A disc met by the window's scan: its CDs row added and kept in the
    // scan's cache for the disc's next files.
    testing_support::FakeVolumes volumes;
    // Files under the temp folder's disc/ are reported as lying on a CD-ROM labelled NEWDISC, so
    // the scan sees a disc without a real drive.
    volumes.byPrefix.insert(home.path() + QStringLiteral("/disc/"), {QStringLiteral("CD-ROM"), QStringLiteral("NEWDISC")});
    window->Scan().setVolumes(&volumes);
    const QString one = home.write(QStringLiteral("disc/One.mp3"), v2Song(QStringLiteral("One"), QStringLiteral("U2")));
    const QString two = home.write(QStringLiteral("disc/Two.mp3"), v2Song(QStringLiteral("Two"), QStringLiteral("U2")));
    const auto discOf = [this](const char *name) {
        return count(QStringLiteral("SELECT Disk_Label FROM MP3s WHERE Path LIKE '%/disc/") + QLatin1String(name)
                     + QStringLiteral("'"));
    };
    // This is the window's own cache. No setCDCache is called in this test, so the commands must
    // already share it with the scan.
    CDCache &cache = window->Scan().RowServices().CDs;
    QString reason;
    ASSERT_EQ(AddOrUpdateMP3(window->Scan().RowServices(), one, reason), MP3Added) << reason.toStdString();
    const qint32 disc = qint32(discOf("One.mp3"));
    // The fixture's CDs hold the IDs 1 to 3, so a greater one shows that the scan added a new row.
    ASSERT_GT(disc, 3);
    ASSERT_EQ(cache.find(QStringLiteral("NEWDISC")), disc);
    // The disc was added after the tree was built, so the tree is loaded again before its row can
    // be listed and selected.
    window->LoadTreeView(QString());
    listCDs();
    select(QStringLiteral("(%1").arg(disc));

    dialogs.type(QStringLiteral("U2 live"));
    window->Files().RunPopupItem(QStringLiteral("RenCD"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs WHERE CDDescription = 'U2 live'")), 1);
    EXPECT_FALSE(cache.find(QStringLiteral("NEWDISC")).has_value());

    // The disc's row kept again, then the CD deleted: the disc's next file
    // gets a CDs row of its own, not the deleted one's ID.
    cache.remember(QStringLiteral("NEWDISC"), disc);
    dialogs.answer(platform::vbYes);
    window->Files().RunPopupItem(QStringLiteral("DelCD"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs WHERE ID = %1").arg(disc)), 0);
    ASSERT_EQ(AddOrUpdateMP3(window->Scan().RowServices(), two, reason), MP3Added) << reason.toStdString();
    const long long again = discOf("Two.mp3");
    EXPECT_NE(again, disc);
    // Checks that the new ID leads to an existing CDs row, since a stale cache entry would leave
    // the file pointing at the deleted one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CDs WHERE CDLabel = 'NEWDISC' AND ID = %1").arg(again)), 1);
    // Input prompts are not counted among the messages, so the typed rename leaves no trace here
    // and the delete's question stands alone.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Are you sure you want to delete the CD from the database?")})
        << "no failure told";
}

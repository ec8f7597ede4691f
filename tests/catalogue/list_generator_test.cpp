/*
 * Sends rows of the catalogue to the table [Lists To Print] and checks what is left there, which
 * program was started and what reason is told. The fixture fills a fresh catalogue and puts an old
 * row in the table, while a recording shell takes the place of real program starts. A query that
 * succeeds replaces the old list before the launch; one that fails keeps it and starts nothing.
 * The last test needs no catalogue and checks how numbered parameter markers are turned into plain
 * ones.
 */
#include <gtest/gtest.h>

#include "catalogue/list_generator.h"
#include "db/adoclass.h"
#include "platform/appfolder.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

using namespace testing_support;

namespace {

class ListGenerator : public testing::Test {
protected:
    void SetUp() override
    {
        catalogue = freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        // The rows come in pairs that are hard to tell apart: Abba and abba differ in capitals
        // alone, and "100% Love" and "1000 Love" are both matched by a pattern whose percent sign
        // is not escaped.
        std::vector<Mp3Row> rows(4);
        rows[0].Artist = QStringLiteral("Abba");
        rows[0].Path = QStringLiteral("/music/Abba/Waterloo.mp3");
        rows[1].Artist = QStringLiteral("abba");
        rows[1].Path = QStringLiteral("/music/Abba/SOS.mp3");
        rows[2].Artist = QStringLiteral("Queen");
        rows[2].Path = QStringLiteral("/music/Queen/100% Love.mp3");
        rows[3].Artist = QStringLiteral("Queen");
        rows[3].Path = QStringLiteral("/music/Queen/1000 Love.mp3");
        ASSERT_TRUE(addRows(catalogue, rows));
        SetADOFields(ado);
        // A list of an earlier run that Listwright never emptied.
        ado.ExecuteSQL(QStringLiteral("INSERT INTO [Lists To Print] (Title, Path) VALUES ('Old', '/old.mp3')"), SQLDetect);
        // A failed statement is told by this flag and Reason, so it has to be asked for. Without
        // the old row the tests could not see whether a list was replaced or kept.
        ASSERT_TRUE(ado.SQLSucceded) << qPrintable(ado.Reason);
    }
    // Asks the catalogue by its path and not through ado, the object under test. The condition is
    // put into the statement as it stands; the default one counts all rows.
    long long printed(const char *where = "1 = 1")
    {
        return valueFromOutside(catalogue, QStringLiteral("SELECT COUNT(*) FROM [Lists To Print] WHERE ")
                                               + QString::fromLatin1(where));
    }

    TempHome home;
    QString catalogue;
    ADOclass ado;
    RecordingShell shell;
};

} // namespace

TEST_F(ListGenerator, RowsOfAStatementOrASavedQueryReplaceTheListAndListwrightStarts)
{
    struct Case { const char *name; ListQuery query; long long rows; const char *row; };
    // The value ABBA finds both Abba and abba, hence 2 rows. In the pattern 100\%% the first
    // percent sign is a literal one and the second a wildcard, so "1000 Love" stays out and 1 row
    // is left.
    const Case cases[] = {
        {"a statement with values",
         {QStringLiteral("SELECT * FROM MP3s WHERE Artist = ? ORDER BY [Artist], [Title]"), {QStringLiteral("ABBA")}},
         2, "Path = '/music/Abba/SOS.mp3'"},
        {"a saved query with a value used twice",
         {QStringLiteral("SEL_ByPath"), {QStringLiteral("/music/Queen/100\\%%"), QString()}, true},
         1, "Path = '/music/Queen/100% Love.mp3'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one shell, so the calls are counted from here on.
        const size_t before = shell.calls().size();
        QString reason;
        EXPECT_TRUE(SendToListGenerator(ado, c.query, &reason)) << qPrintable(reason);
        EXPECT_EQ(printed(), c.rows);
        EXPECT_EQ(printed(c.row), 1);
        EXPECT_EQ(printed("Path = '/old.mp3'"), 0);
        ASSERT_EQ(shell.calls().size(), before + 1);
        const ShellCall &call = shell.calls().back();
        EXPECT_EQ(call.kind, ShellCall::StartProgram);
        EXPECT_EQ(call.program, platform::executableFolder() + QStringLiteral("/Listwright"));
        EXPECT_EQ(call.arguments, QStringList{QStringLiteral("ListsToPrint")});
    }
}

TEST_F(ListGenerator, NoLaunchAfterAFailureAndTheOldListKept)
{
    struct Case { const char *name; ListQuery query; };
    // The three fail at different points: a column that does not exist, a saved query that does
    // not exist, and SEL_ByPath with one value where the case above gives it two.
    const Case cases[] = {
        {"a statement that fails", {QStringLiteral("SELECT * FROM MP3s WHERE Nothing = ?"), {1}}},
        {"an unknown saved query", {QStringLiteral("SEL_Missing"), {}, true}},
        {"a saved query short of values", {QStringLiteral("SEL_ByPath"), {QStringLiteral("%")}, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_FALSE(SendToListGenerator(ado, c.query, &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(printed(), 1);
        EXPECT_EQ(printed("Path = '/old.mp3'"), 1);
        // A transaction left open by the failure would reach into the next case, which uses the
        // same ado.
        EXPECT_FALSE(ado.InTransaction());
    }
    EXPECT_TRUE(shell.calls().empty());

    // The window tells why.
    ScriptedDialogs dialogs;
    dialogs.answer(platform::vbOK);
    // Without a place for the reason, the failure is shown in a message window instead. The answer
    // for it has to be set beforehand.
    SendToListGenerator(ado, {QStringLiteral("SELECT * FROM MP3s WHERE Nothing = ?"), {1}});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("Nothing"))) << qPrintable(dialogs.messages()[0]);
    EXPECT_TRUE(shell.calls().empty());
}

TEST_F(ListGenerator, AListwrightThatDoesNotStartIsToldAsAFailure)
{
    shell.setResult(false);
    QString reason;
    // The launch comes after the list has been replaced, so its failure makes the call fail but
    // does not bring the old row back: the 4 rows are those of MP3s.
    EXPECT_FALSE(SendToListGenerator(ado, {QStringLiteral("SELECT * FROM MP3s"), {}}, &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("Listwright")));
    EXPECT_EQ(printed(), 4); // the rows are ready for a later run
}

TEST(PositionalParameters, NumberedMarkersBecomeOnePerUse)
{
    struct Case { const char *sql; QVariantList values; bool ok; const char *out; QVariantList ordered; };
    // ?1 used twice puts its value in the list twice, giving 1, 2, 1. Markers inside quotes or
    // brackets are text and stay, and a value that no marker uses is dropped without an error.
    // Numbers start at 1, so ?0 fails, as does ?3 with two values or a plain marker with no value
    // left for it.
    const Case cases[] = {
        {"A = ?1 AND B LIKE ?2 OR ?1 IS NULL", {1, 2}, true, "A = ? AND B LIKE ? OR ? IS NULL", {1, 2, 1}},
        {"A = '?1' AND [?2] = ?2", {1, 2}, true, "A = '?1' AND [?2] = ?", {2}},
        {"A = ? AND B = ?", {7, 8}, true, "A = ? AND B = ?", {7, 8}},
        {"A = ?3", {1, 2}, false, "", {}},
        {"A = ?0", {1}, false, "", {}},
        {"A = ? AND B = ?", {7}, false, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QString out;
        QVariantList ordered;
        ASSERT_EQ(PositionalParameters(QString::fromLatin1(c.sql), c.values, &out, &ordered), c.ok);
        // After a refusal the two outputs are not looked at, so the empty ones in the table
        // promise nothing about them.
        if (c.ok) {
            EXPECT_EQ(out, QString::fromLatin1(c.out));
            EXPECT_EQ(ordered, c.ordered);
        }
    }
}

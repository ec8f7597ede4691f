// Field lists and the statement builders.
#include <QDate>

#include "db_fixture.h"

using namespace ado;

// Checks the SQL text that the database object builds from its field lists, then runs the same
// builders against a temporary catalogue. Each test starts with the table Lists, its key List_Name
// and its field List_Path, sets values by name, and compares the built text or the rows that are
// left. Values stay in the object from one statement to the next, so a later call in a test often
// relies on a value set several lines earlier. Reset and Clear are the ways a test drops them
// together.
class Builders : public Catalogue {
protected:
    void SetUp() override
    {
        // The base must run first: its SetADOFields names the table MP3s, which the next line
        // replaces.
        Catalogue::SetUp();
        ADO.setTableName(QStringLiteral("Lists"));
        ADO.AddCampoClave(QStringLiteral("List_Name"), vbString);
        // The last argument, 5, is shorter than the paths stored later, which still come back
        // whole.
        ADO.AddCampo(QStringLiteral("List_Path"), vbString, 5);
    }
};

TEST_F(Builders, StatementTextsForEachKind)
{
    EXPECT_EQ(ADO.GetSelectString(), QStringLiteral("SELECT List_Name, List_Path\rFROM Lists"));
    // Names match whatever their case, and the built text keeps the spelling given when the field
    // was added. A quote inside a value is doubled, so It's becomes 'It''s'.
    ADO.SetCampoClave(QStringLiteral("list_name"), QStringLiteral("It's"));
    ADO.SetCampo(QStringLiteral("LIST_PATH"), QStringLiteral("/a'b/long.m3u"));
    EXPECT_EQ(ADO.GetSelectString(), QStringLiteral("SELECT List_Name, List_Path\rFROM Lists\rWHERE List_Name = 'It''s'"));
    EXPECT_EQ(ADO.GetInsertString(),
              QStringLiteral("INSERT INTO Lists\r(List_Name, List_Path)\rVALUES ('It''s', '/a''b/long.m3u')"));
    EXPECT_EQ(ADO.GetDeleteString(), QStringLiteral("DELETE * FROM Lists\rWHERE List_Name = 'It''s'"));
    EXPECT_EQ(ADO.GetUpdateString(),
              QStringLiteral("UPDATE Lists\rSET List_Path = '/a''b/long.m3u'\rWHERE List_Name = 'It''s'"));

    // Values of every type code, and the keys joined by AND.
    ADO.Reset();
    // Reset has dropped the table name along with both lists, so the table and its fields are
    // declared again from nothing.
    ADO.setTableName(QStringLiteral("T"));
    ADO.AddCampoClave(QStringLiteral("A"), vbLong);
    ADO.AddCampoClave(QStringLiteral("B"), vbBoolean);
    ADO.AddCampo(QStringLiteral("C"), vbDate);
    ADO.AddCampo(QStringLiteral("D"), vbDouble);
    ADO.SetCampoClave(QStringLiteral("A"), 3);
    ADO.SetCampoClave(QStringLiteral("B"), true);
    ADO.SetCampo(QStringLiteral("C"), QDate(2003, 1, 15));
    ADO.SetCampo(QStringLiteral("D"), 2.5);
    // A Boolean key is written as a number, true giving -1, while the date below goes between #
    // signs in year-month-day order.
    EXPECT_EQ(ADO.GetSelectString(), QStringLiteral("SELECT A, B, C, D\rFROM T\rWHERE A = 3 AND B = -1"));
    EXPECT_EQ(ADO.GetUpdateString(), QStringLiteral("UPDATE T\rSET C = #2003-01-15#, D = 2.5\rWHERE A = 3 AND B = -1"));
    EXPECT_EQ(ADO.GetInsertString(), QStringLiteral("INSERT INTO T\r(A, B, C, D)\rVALUES (3, -1, #2003-01-15#, 2.5)"));
}

TEST_F(Builders, UnsetValuesTakeNoPart)
{
    // 0, "", False and Null count as not set, like Empty.
    for (const QVariant &unset : {QVariant(0), QVariant(QString()), QVariant(false), Null(), QVariant()}) {
        // Without a key value the SELECT loses its WHERE and reads the whole table, but the DELETE
        // text is empty, so an unset key cannot turn into a deletion of every row.
        ADO.SetCampoClave(QStringLiteral("List_Name"), unset);
        EXPECT_EQ(ADO.GetSelectString(), QStringLiteral("SELECT List_Name, List_Path\rFROM Lists"));
        EXPECT_EQ(ADO.GetDeleteString(), QString());
    }
    ADO.SetCampoClave(QStringLiteral("List_Name"), QStringLiteral("k"));
    EXPECT_EQ(ADO.GetUpdateString(), QString()); // nothing to set
    ADO.SetCampo(QStringLiteral("List_Path"), QStringLiteral("p"));
    ADO.Clear();
    // After Clear the table name is still there but no value takes part. The INSERT builder then
    // returns a text with two empty lists, where the DELETE builder returns none.
    EXPECT_EQ(ADO.GetInsertString(), QStringLiteral("INSERT INTO Lists\r()\rVALUES ()"));
}

TEST_F(Builders, AddCampoKeepsTheFirstOfOneName)
{
    // This second declaration, differing in case and type, is ignored. The proof is the quoted
    // '12' below: a vbLong field would be written bare, as A = 3 is above.
    ADO.AddCampo(QStringLiteral("LIST_PATH"), vbLong);
    ADO.SetCampo(QStringLiteral("List_Path"), QStringLiteral("12"));
    ADO.SetCampoClave(QStringLiteral("List_Name"), QStringLiteral("k"));
    EXPECT_EQ(ADO.GetUpdateString(), QStringLiteral("UPDATE Lists\rSET List_Path = '12'\rWHERE List_Name = 'k'"));
}

TEST_F(Builders, TheyRunWithBoundValues)
{
    ADO.SetCampoClave(QStringLiteral("List_Name"), QStringLiteral("It's"));
    ADO.SetCampo(QStringLiteral("List_Path"), QStringLiteral("/a'b/long.m3u"));
    ASSERT_TRUE(ADO.ExeInsert()) << ADO.Reason.toStdString();
    // The table accepts the same row twice, which gives the counts of 2 further down.
    ASSERT_TRUE(ADO.ExeInsert());
    // The path is not set again: the third row takes the one still held from the first insert.
    ADO.SetCampoClave(QStringLiteral("List_Name"), QStringLiteral("other"));
    ASSERT_TRUE(ADO.ExeInsert());
    // The text is not cut: Tamaño limits nothing here.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM Lists WHERE List_Name = 'other'")),
              QStringLiteral("other,/a'b/long.m3u"));

    // The comparison in the database ignores case, so IT'S finds both It's rows, while ThisSQL
    // shows the value as it was set.
    ADO.SetCampoClave(QStringLiteral("List_Name"), QStringLiteral("IT'S"));
    const RecordsetPtr found = ADO.ExeSelect();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->RecordCount(), 2);
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("SELECT List_Name, List_Path\rFROM Lists\rWHERE List_Name = 'IT''S'"));

    ADO.SetCampo(QStringLiteral("List_Path"), QStringLiteral("/new.m3u"));
    EXPECT_EQ(ADO.ExeUpdate(), 2);
    EXPECT_TRUE(ADO.SQLSucceded);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DISTINCT List_Path FROM Lists WHERE List_Name = 'it''s'")),
              QStringLiteral("/new.m3u"));
    EXPECT_EQ(ADO.ExeDelete(), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT List_Name FROM Lists")), QStringLiteral("other"));

    // A failing statement: the count becomes 0, nothing is returned.
    ADO.setTableName(QStringLiteral("Nowhere"));
    EXPECT_EQ(ADO.ExeSelect(), nullptr);
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.ExeDelete(), 0);
    EXPECT_EQ(ADO.ExeUpdate(), 0);
    EXPECT_FALSE(ADO.ExeInsert());
    EXPECT_TRUE(ADO.Reason.startsWith(QStringLiteral("Error: no such table: Nowhere\r\tINSERT INTO Nowhere")));
}

TEST_F(Builders, DeleteAndUpdateWithoutAKeyAreRefused)
{
    // Inserted by direct SQL so that the object's own key value stays unset.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES ('a', 'p'), ('b', 'q')"), SQLInsert);
    // With a value to set, the missing key alone is what stops the UPDATE.
    ADO.SetCampo(QStringLiteral("List_Path"), QStringLiteral("x"));
    EXPECT_EQ(ADO.ExeDelete(), 0);
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.Reason, QStringLiteral("Error: A DELETE needs a key value."));
    EXPECT_EQ(ADO.ExeUpdate(), 0);
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.Reason, QStringLiteral("Error: An UPDATE needs a key value and a value to set."));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM Lists ORDER BY List_Name")), QStringLiteral("a,p|b,q"));
}

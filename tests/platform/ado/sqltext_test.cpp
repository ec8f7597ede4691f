/*
 * Checks the rewriting of Jet SQL into text that SQLite accepts. Tables pair an input with the
 * exact output wanted from translateJet, down to blanks and carriage returns, and a separate test
 * looks at how tokenize cuts up quoted parts. Two tests also hand the translated text to an
 * in-memory SQLite, because a result can look right and still be read as a comment or as a single
 * fused word.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/ado/sqltext.h"
#include "support/printers.h"

// Half of the work is leaving text alone: keywords inside quotes, brackets or longer words, and an
// unterminated string, must come out unchanged. TOP 2 becomes LIMIT 2 at the end of its own
// SELECT, so before the closing parenthesis of a subquery, after ORDER BY and before a final
// semicolon. Slashed dates are read month first, and True becomes -1.
TEST(JetDialect, TranslatesWhatSqliteLacks)
{
    struct Case { const char *jet, *sqlite; };
    const Case cases[] = {
        {"DELETE * FROM Lists", "DELETE  FROM Lists"},
        {"delete *\rfrom [Lists To Print] WHERE x = 1", "delete \rfrom [Lists To Print] WHERE x = 1"},
        {"DELETE FROM Lists", "DELETE FROM Lists"},
        {"SELECT TOP 1 *\rFROM MP3s", "SELECT *\rFROM MP3s LIMIT 1"},
        {"SELECT DISTINCT TOP 5 Artist FROM MP3s ORDER BY Artist;",
         "SELECT DISTINCT Artist FROM MP3s ORDER BY Artist LIMIT 5;"},
        {"SELECT * FROM MP3s WHERE Path IN (SELECT TOP 2 Path FROM MP3s) ORDER BY Title",
         "SELECT * FROM MP3s WHERE Path IN (SELECT Path FROM MP3s LIMIT 2) ORDER BY Title"},
        {"SELECT * FROM t WHERE d = #1/15/2003#", "SELECT * FROM t WHERE d = '2003-01-15'"},
        {"SELECT * FROM t WHERE d > #2003-01-15 13:45:00#",
         "SELECT * FROM t WHERE d > '2003-01-15 13:45:00'"},
        {"UPDATE t SET a = True, b = false", "UPDATE t SET a = -1, b = 0"},
        {"SELECT t.True, [False], 'True', \"False\" FROM t", "SELECT t.True, [False], 'True', \"False\" FROM t"},
        {"SELECT 'DELETE * FROM x', 'SELECT TOP 1', '#1/1/2000#'",
         "SELECT 'DELETE * FROM x', 'SELECT TOP 1', '#1/1/2000#'"},
        {"SELECT 'it''s TRUE' FROM t WHERE a = TRUE", "SELECT 'it''s TRUE' FROM t WHERE a = -1"},
        {"INSERT INTO MP3s\rVALUES ('a', 'unterminated", "INSERT INTO MP3s\rVALUES ('a', 'unterminated"},
        {"SELECT Trueness, IsFalse FROM t", "SELECT Trueness, IsFalse FROM t"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ado::translateJet(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
}

TEST(JetDialect, TokensKeepQuotedPartsWhole)
{
    const QString sql = QStringLiteral("SELECT 'it''s ? here', [a ? b], #1/2/2003#, x?y FROM t");
    QStringList quoted;
    // Start and length index the original text, so the piece cut out includes its quotes, brackets
    // or hash signs. Bare words such as SELECT or t must not be of the Name kind, or they would
    // turn up in the list.
    for (const ado::SqlToken &t : ado::tokenize(sql)) {
        if (t.kind == ado::SqlToken::Text || t.kind == ado::SqlToken::Name || t.kind == ado::SqlToken::Date)
            quoted.append(sql.mid(t.start, t.length));
    }
    EXPECT_EQ(quoted, (QStringList{QStringLiteral("'it''s ? here'"), QStringLiteral("[a ? b]"),
                                   QStringLiteral("#1/2/2003#")}));
}

TEST(JetDialect, ANegatedTrueIsMinusMinusOneAndOpensNoComment)
{
    // Putting -1 straight after the minus would give "--1", which SQL reads as a comment that
    // swallows ", b = 2". Hence the blank, which is not needed where one is already there or where
    // False becomes 0.
    EXPECT_EQ(ado::translateJet(QStringLiteral("UPDATE t SET a = -True, b = 2")),
              QStringLiteral("UPDATE t SET a = - -1, b = 2"));
    EXPECT_EQ(ado::translateJet(QStringLiteral("SELECT a - True, -False")), QStringLiteral("SELECT a - -1, -0"));

    // As SQLite reads it: every column is still there, each with its value.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The two negations give 1 and 5 - -1 = 6. The plain 7 stands last to show that nothing after
    // them was cut off.
    const QByteArray sql = ado::translateJet(QStringLiteral("SELECT -True, 5-True, 7")).toUtf8();
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sql.constData();
    ASSERT_EQ(sqlite3_column_count(statement), 3);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
    EXPECT_EQ(sqlite3_column_int(statement, 1), 6);
    EXPECT_EQ(sqlite3_column_int(statement, 2), 7);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Dropping the star from "DELETE*FROM" would leave the single word DELETEFROM, so one blank takes
// its place. A blank on either side of the star already does that job, and "from[" needs none
// because the bracket ends the word.
TEST(JetDialect, DeleteStarFromWithoutBlanksKeepsItsWordsApart)
{
    const struct {
        const char *jet, *sqlite;
    } cases[] = {
        {"DELETE*FROM Lists", "DELETE FROM Lists"},
        {"delete*from[Lists To Print]", "delete from[Lists To Print]"},
        {"DELETE *FROM Lists", "DELETE FROM Lists"},
        {"DELETE* FROM Lists", "DELETE FROM Lists"},
    };
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Both tables exist, so a DELETE that fails below points to its syntax and not to a missing
    // table.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Lists (a); CREATE TABLE [Lists To Print] (a)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const auto &c : cases) {
        const QString sql = ado::translateJet(QString::fromUtf8(c.jet));
        EXPECT_EQ(sql, QString::fromUtf8(c.sqlite)) << c.jet;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << c.jet;
    }
    sqlite3_close(db);
}

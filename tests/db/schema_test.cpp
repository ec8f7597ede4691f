// The catalogue files the build makes.
#include <QFile>
#include <QProcess>
#include <sqlite3.h>

#include "db_fixture.h"
#include "platform/ado/connection.h"

using namespace ado;

namespace {

// Checks the catalogue that the build makes from three sides: through the ado connection, through
// the plain SQLite C interface and through the sqlite3 shell. The first looks at columns, saved
// queries and starting rows, the second at collations and indexes that any SQLite program would
// see, and the third writes rows from outside and reads them back through our own layer. The tests
// on the Catalogue fixture work on its file and its ADO object, the others make their own file in
// a temporary home. A helper flattens a table's columns into one string, so that one comparison
// covers names, types and order.
QString columnsOf(Connection &c, const QString &table)
{
    RecordsetPtr rows;
    c.Execute(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}, &rows);
    QStringList out;
    for (; !rows->Eof(); rows->MoveNext())
        out.append(rows->Value(0).toString() + u' ' + rows->Value(1).toString());
    return out.join(QLatin1String(", "));
}

} // namespace

TEST(Schema, BothFilesHoldTheFiveTablesAndTheSavedQueries)
{
    testing_support::TempHome home;
    // Both files must pass the same checks, and the trace below tells which of them failed.
    for (const QString &name : {QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = testing_support::freshCatalogue(home, name, name);
        ASSERT_FALSE(file.isEmpty());
        Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        // Open and Execute return something that is true on failure, hence ASSERT_FALSE for
        // success.
        ASSERT_FALSE(c.Open());
        // One list serves both tables on purpose: "INSERT INTO [Lists To Print] SELECT * FROM
        // MP3s" copies by position, so a column added to or moved in one table must change in the
        // other too.
        const QString tags = QStringLiteral("Title TEXT, Artist TEXT, Album TEXT, Year TEXT, Comment TEXT, "
                                            "Genre TEXT, Lyrics TEXT, Path TEXT, Disk_Label INTEGER");
        EXPECT_EQ(columnsOf(c, QStringLiteral("MP3s")), tags);
        EXPECT_EQ(columnsOf(c, QStringLiteral("Lists To Print")), tags);
        EXPECT_EQ(columnsOf(c, QStringLiteral("CDs")), QStringLiteral("ID INTEGER, CDLabel TEXT, CDDescription TEXT"));
        EXPECT_EQ(columnsOf(c, QStringLiteral("Lists")), QStringLiteral("List_Name TEXT, List_Path TEXT"));
        EXPECT_EQ(columnsOf(c, QStringLiteral("Validations")),
                  QStringLiteral("Version TEXT, URL2Check TEXT, VersionCheck TEXT, DBCheck TEXT, UpgradeVersion TEXT"));

        RecordsetPtr rows;
        ASSERT_FALSE(c.Execute(QStringLiteral("SELECT * FROM Validations"), {}, &rows));
        // The count comes before the values, as the reads below take the current row, which exists
        // only if the table holds one.
        ASSERT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->Value(QStringLiteral("Version")), QVariant(QStringLiteral("1.6.31")));
        EXPECT_EQ(rows->Value(QStringLiteral("UpgradeVersion")), QVariant(QStringLiteral("1.6.31")));
        EXPECT_TRUE(rows->Value(QStringLiteral("URL2Check")).toString().endsWith(u'/'));
        EXPECT_FALSE(rows->Value(QStringLiteral("VersionCheck")).toString().isEmpty());
        EXPECT_FALSE(rows->Value(QStringLiteral("DBCheck")).toString().isEmpty());

        // The ORDER BY makes the expected list independent of the order in which the build stored
        // the queries.
        ASSERT_FALSE(c.Execute(QStringLiteral("SELECT Name FROM SavedQueries ORDER BY Name"), {}, &rows));
        QStringList names;
        for (; !rows->Eof(); rows->MoveNext())
            names.append(rows->Value(0).toString());
        EXPECT_EQ(names, (QStringList{QStringLiteral("AddMP3"), QStringLiteral("Edit1"), QStringLiteral("Edit2"),
                                      QStringLiteral("EditMP3"), QStringLiteral("SEL_ByPath")}));
        // These names are pasted into the statement, since SQL takes no bound value in place of a
        // table after FROM; the name with blanks therefore brings its own brackets. Validations
        // and SavedQueries are left out because they are shipped with rows.
        for (const char *table : {"MP3s", "CDs", "Lists", "[Lists To Print]"}) {
            ASSERT_FALSE(c.Execute(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table), {}, &rows));
            EXPECT_EQ(rows->Value(0).toInt(), 0) << table;
        }
        // The connection is closed first, so that it no longer uses its database when the idle
        // ones are closed, before the next round turns to the other file.
        c.Close();
        closeIdleDatabases();
    }
}

// Asks SQLite for its plan instead of measuring time, then runs the stored lookup for real to see
// that it tells upper from lower case.
TEST_F(Catalogue, APathIsLookedUpThroughItsIndex)
{
    ASSERT_TRUE(testing_support::addRows(file, testing_support::numberedRows(200)));
    Connection c;
    c.ConnectionString = ADO.GetStringConnection();
    ASSERT_FALSE(c.Open());
    RecordsetPtr rows;
    // The text is taken from the catalogue itself, so the plan belongs to the query as shipped and
    // not to a copy kept in the test.
    ASSERT_FALSE(c.Execute(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'SEL_ByPath'"), {}, &rows));
    const QString query = rows->Value(0).toString();
    // EXPLAIN QUERY PLAN returns the steps as rows and does not run the query, so it does not
    // matter whether a row has this path.
    ASSERT_FALSE(c.Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + query,
                           {QStringLiteral("/music/artist 3/song 35.mp3"), QStringLiteral("·")}, &rows));
    QStringList plan;
    for (; !rows->Eof(); rows->MoveNext())
        plan.append(rows->Value(QStringLiteral("detail")).toString());
    // The plan may hold further steps, so the list is searched. A full read of the table would
    // show as a SCAN step, and this line would be missing.
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH MP3s USING INDEX MP3s_Path (Path=?)")))
        << plan.join(u'\n').toStdString();
    // Every query that updates by path, and plain statements by path.
    QStringList steps = {QStringLiteral("SELECT Title FROM MP3s WHERE Path = ?"),
                         QStringLiteral("DELETE * FROM MP3s WHERE Path = ?"),
                         QStringLiteral("UPDATE MP3s SET Title = ?1 WHERE Path = ?2")};
    for (const char *name : {"EditMP3", "Edit1", "Edit2"}) {
        ASSERT_FALSE(c.Execute(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = ?"), {QString::fromLatin1(name)},
                               &rows));
        steps.append(rows->Value(0).toString());
    }
    // Eight values are given to every statement, though the first needs one and the UPDATE above
    // two. The surplus does no harm, and the plan is made for an equality whatever the values are.
    for (const QString &step : steps) {
        ASSERT_FALSE(c.Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + step, QVariantList(8, QStringLiteral("x")),
                               &rows));
        // Here the first step of the plan itself must be the index search. A collation on the
        // column that differed from that of the index would keep SQLite from using it.
        EXPECT_EQ(rows->Value(QStringLiteral("detail")).toString(), QStringLiteral("SEARCH MP3s USING INDEX MP3s_Path (Path=?)"))
            << step.toStdString();
    }
    // The lookup finds the row of exactly that path.
    ASSERT_FALSE(c.Execute(query, {QStringLiteral("/music/Artist 3/Song 35.mp3"), QStringLiteral("·")}, &rows));
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Value(QStringLiteral("Title")), QVariant(QStringLiteral("Song 35")));
    // The same path in capitals finds nothing, because Path compares byte by byte.
    ASSERT_FALSE(c.Execute(query, {QStringLiteral("/MUSIC/ARTIST 3/SONG 35.MP3"), QStringLiteral("·")}, &rows));
    EXPECT_EQ(rows->RecordCount(), 0);
}

TEST(Schema, TextColumnsIgnoreCaseOnlyPathsCompareExactlyAndOnlyThePathIsIndexed)
{
    testing_support::TempHome home;
    const QString file = testing_support::freshCatalogue(home);
    ASSERT_FALSE(file.isEmpty());
    // As any SQLite program sees the file, without our rules.
    sqlite3 *db = nullptr;
    // Opened read-only and without the ado layer, so no collation or function of ours is
    // registered on this handle.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *columns = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                 "WHERE m.type = 'table' AND p.type = 'TEXT' ORDER BY m.name, p.cid",
                                 -1, &columns, nullptr),
              SQLITE_OK);
    QStringList binary, other;
    int nocase = 0;
    while (sqlite3_step(columns) == SQLITE_ROW) {
        // Both pointers belong to the statement and hold until its next step, which comes after
        // the last use in this round.
        const auto *table = reinterpret_cast<const char *>(sqlite3_column_text(columns, 0));
        const auto *column = reinterpret_cast<const char *>(sqlite3_column_text(columns, 1));
        const char *collation = nullptr;
        // The null arguments stand for results that are not wanted; just the collation name is
        // asked for.
        ASSERT_EQ(sqlite3_table_column_metadata(db, nullptr, table, column, nullptr, &collation, nullptr, nullptr,
                                                nullptr),
                  SQLITE_OK);
        const QString name = QString::fromUtf8(table) + u'.' + QString::fromUtf8(column);
        if (qstrcmp(collation, "NOCASE") == 0)
            ++nocase;
        else if (qstrcmp(collation, "BINARY") == 0)
            binary << name;
        else
            other << name + u' ' + QString::fromUtf8(collation);
    }
    // A statement must be finalized before sqlite3_close, which otherwise refuses with
    // SQLITE_BUSY.
    sqlite3_finalize(columns);
    EXPECT_EQ(binary, (QStringList{QStringLiteral("Lists.List_Path"), QStringLiteral("Lists To Print.Path"),
                                   QStringLiteral("MP3s.Path"), QStringLiteral("SavedQueries.SQL")}));
    // A collation of our own would land in this list, and a program that lacks it could not sort
    // or compare the column.
    EXPECT_EQ(other, QStringList());
    // MP3s has eight TEXT columns, less the exact Path makes 7; Lists has two, less List_Path
    // makes 1; SavedQueries keeps its Name. A new TEXT column changes this sum, or the list of
    // exact ones above.
    EXPECT_EQ(nocase, 7 + 7 + 2 + 1 + 5 + 1); // MP3s, Lists To Print, CDs, Lists, Validations, SavedQueries
    // The one index is on the exact Path.
    sqlite3_stmt *indexes = nullptr;
    // group_concat folds the names into one row. An index that SQLite makes by itself for a UNIQUE
    // column would be in it too and break the equality.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'index'", -1, &indexes,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(indexes), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(indexes, 0)), "MP3s_Path");
    sqlite3_finalize(indexes);
    sqlite3_close(db);
}

TEST_F(Catalogue, TheSqliteShellAddsToSortsAndChecksTheBuiltCatalogue)
{
    // A row of ours first, with letters outside ASCII.
    ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert,
                   {QStringLiteral("Durch die Nacht"), QStringLiteral("\u00C4rzte"), QString(), QString(), QString(),
                    QString(), QString(), QStringLiteral("/m/\u00C4.mp3"), QStringLiteral("<NULL>"), 0},
                   QStringLiteral("?"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();

    QProcess shell;
    // The batch option keeps the shell from acting as if a person sat at it, so the output holds
    // results and no prompts.
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    ASSERT_TRUE(shell.waitForStarted(10000)) << "the sqlite3 shell is one of the build's dependencies";
    shell.write("INSERT INTO MP3s (Title, Artist, Album, Year, Comment, Genre, Lyrics, Path, Disk_Label) VALUES\n"
                "  ('b', 'beta', '', '', '', '', '', '/m/b.mp3', NULL),\n"
                "  ('A', 'Alpha', '', '', '', '', '', '/m/A.mp3', NULL),\n"
                "  ('a', 'alpha two', '', '', '', '', '', '/m/a.mp3', NULL);\n"
                "INSERT INTO CDs (CDLabel, CDDescription) VALUES ('Disc', 'Disc');\n"
                "INSERT INTO Lists VALUES ('Mix', '/m/mix.m3u');\n"
                "SELECT Artist FROM MP3s WHERE Artist < 'c' ORDER BY Artist;\n"
                "SELECT count(*) FROM MP3s WHERE Artist = 'ALPHA';\n"
                "SELECT Title FROM MP3s WHERE Path = '/m/a.mp3';\n"
                "PRAGMA integrity_check;\n");
    // The end of the input is what makes the shell quit; without it the wait below would run into
    // its time limit.
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // Ärzte is missing from the first result: NOCASE folds ASCII letters only, so its first byte
    // sorts after "c". The 1 counts 'ALPHA' against Alpha, the "a" is the title at the exact path,
    // and "ok" comes from the integrity check. Our own connection, below, files Ärzte among the
    // words in a.
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("Alpha\nalpha two\nbeta\n1\na\nok\n"));

    // The programs read the tool's rows with their own rules.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT Artist FROM MP3s ORDER BY Artist")),
              QStringLiteral("Alpha|alpha two|\u00C4rzte|beta"));
    // Two rows differ only in the case of their path, /m/A.mp3 and /m/a.mp3, and the exact
    // comparison picks one.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT Title FROM MP3s WHERE Path = '/m/A.mp3'")), QStringLiteral("A"));
    // The shell's INSERT named no ID, so the table numbered its first CD 1 by itself. The label
    // still matches in another case.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ID FROM CDs WHERE CDLabel = 'disc'")), QStringLiteral("1"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT List_Name FROM Lists")), QStringLiteral("Mix"));
}

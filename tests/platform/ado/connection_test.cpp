/*
 * Exercises the ado layer on real catalogue files: connection strings, recordsets, row-by-row
 * reading, errors, bound values, transactions, saved queries and the pool of handles. Connections
 * to one file share a pooled SQLite handle, and with it the transaction state. Close() gives the
 * handle back and closeIdleDatabases() closes it, so the tests call them in that order before a
 * file is replaced or its folder removed. An Error counts as true when something failed, so
 * ASSERT_FALSE around a call means that it succeeded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <cstdio>
#include <functional>

#include "platform/ado/connection.h"
#include "platform/ado/variant.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace ado;
using testing_support::TempHome;

namespace {

// Puts further keys after the file name, the last of them without a value, so each test that uses
// it also checks that Open() copes with such a string.
QString jet(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
        + QStringLiteral(";Persist Security Info=False;Jet OLEDB");
}

// Reads the file apart from the handle under test, which would see its own uncommitted rows. Only
// what has been committed is counted here.
long long outside(const QString &file, const char *sql)
{
    return testing_support::valueFromOutside(file, QString::fromUtf8(sql));
}

class AdoConnection : public testing::Test {
protected:
    void SetUp() override
    {
        file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        conn.ConnectionString = jet(file);
        ASSERT_FALSE(conn.Open());
    }
    // The handle must be idle before closeIdleDatabases() can close it, and closed before the
    // temporary folder goes away. Some tests have closed conn already, so a second Close() must do
    // no harm.
    void TearDown() override
    {
        conn.Close();
        closeIdleDatabases();
    }
    // Declared first and so destroyed last: the folder outlives the connection to the file in it.
    TempHome home;
    QString file;
    Connection conn;
};

} // namespace

TEST(AdoOpen, OnlyJetOpensAndOnlyAnExistingSqliteFile)
{
    TempHome home;
    const QString good = testing_support::freshCatalogue(home);
    const QString text = home.write(QStringLiteral("app/text.mdb"), "Standard Jet DB, really");
    const QString empty = home.write(QStringLiteral("app/empty.mdb"), QByteArray());
    const QString missing = home.appFolder() + QStringLiteral("/missing.mdb");
    QDir().mkpath(home.appFolder() + QStringLiteral("/folder.mdb"));
    const QString folder = home.appFolder() + QStringLiteral("/folder.mdb");
    struct Case { QString connection; long expected; };
    // Key names and the provider are compared without regard to case, blanks around them are
    // ignored and the file name may be quoted. The provider is judged apart from the file: version
    // 5.0 is refused as unknown even with a good file, while a known provider with a bad file is a
    // general failure.
    const Case cases[] = {
        {jet(good), 0},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=") + good
             + QStringLiteral(";Jet OLEDB"), 0},
        {QStringLiteral(" provider = microsoft.jet.oledb.4.0 ; data source = \"") + good + QStringLiteral("\""), 0},
        {jet(missing), kGeneralFailure},
        {jet(text), kGeneralFailure},
        {jet(empty), kGeneralFailure},
        {jet(folder), kGeneralFailure},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="), kGeneralFailure},
        {QStringLiteral("Provider=SQLOLEDB;Integrated Security=SSPI;Initial Catalog=MP3s;Data Source=srv"),
         kProviderNotFound},
        {QStringLiteral("driver={SQL Server};uid=;pwd=;server=;dataBase=MP3s"), kProviderNotFound},
        {QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=dBASE Files;Initial Catalog="),
         kProviderNotFound},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.5.0;Data Source=") + good, kProviderNotFound},
    };
    for (const Case &c : cases) {
        Connection conn;
        conn.ConnectionString = c.connection;
        const Error error = conn.Open();
        EXPECT_EQ(error.Number, c.expected) << c.connection.toStdString() << ": "
                                            << error.Description.toStdString();
        // A failed Open() must leave the connection closed and give a description.
        EXPECT_EQ(conn.State(), c.expected ? adStateClosed : adStateOpen);
        if (c.expected) {
            EXPECT_FALSE(error.Description.isEmpty());
        }
    }
    // Never created, never changed.
    EXPECT_FALSE(QFileInfo::exists(missing));
    // SQLite itself takes an empty file for a new database and would fill it on the first write.
    // Here it has to be refused and stay at zero bytes.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Standard Jet DB, really"));
    closeIdleDatabases();
}

TEST_F(AdoConnection, OpensInWalModeWithABusyTimeout)
{
    RecordsetPtr rows;
    ASSERT_FALSE(conn.Execute(QStringLiteral("PRAGMA journal_mode"), {}, &rows));
    EXPECT_EQ(rows->Value(0).toString(), QStringLiteral("wal"));
    ASSERT_FALSE(conn.Execute(QStringLiteral("PRAGMA busy_timeout"), {}, &rows));
    // The value is in milliseconds: a locked file is waited for at least a second.
    EXPECT_GE(rows->Value(0).toInt(), 1000);
    EXPECT_EQ(conn.DataSource(), file);
}

TEST_F(AdoConnection, RecordsetHoldsItsRowsAndOutlivesTheConnection)
{
    testing_support::Mp3Row a, b;
    a.Title = QStringLiteral("Alpha");
    // A null QString is stored as empty text. NULL is what a field left unset gives, as with b's
    // Disk_Label below.
    a.Comment = QString(); // empty text, not NULL
    a.Disk_Label = 7;
    b.Title = QStringLiteral("beta");
    // Added in the wrong order, so that Alpha can come first only through the ORDER BY.
    ASSERT_TRUE(testing_support::addRows(file, {b, a}));

    RecordsetPtr rows;
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT * FROM MP3s ORDER BY Title"), {}, &rows));
    // From here on neither connection nor handle exists. The rows, names and position must all be
    // held by the recordset itself.
    conn.Close();
    closeIdleDatabases();

    ASSERT_EQ(rows->State(), adStateOpen);
    EXPECT_EQ(rows->RecordCount(), 2);
    ASSERT_EQ(rows->Fields().Count(), 9);
    EXPECT_EQ(rows->Fields().Name(7), QStringLiteral("Path"));
    EXPECT_EQ(rows->Fields().IndexOf(QStringLiteral("disk_label")), 8);
    // An unknown name gives index -1, and its value further down is Empty, which is not the same
    // as the Null of a column without a value.
    EXPECT_EQ(rows->Fields().IndexOf(QStringLiteral("nothing")), -1);
    EXPECT_FALSE(rows->Eof());
    EXPECT_EQ(rows->Value(QStringLiteral("TITLE")), QVariant(QStringLiteral("Alpha")));
    EXPECT_EQ(rows->Value(0), QVariant(QStringLiteral("Alpha")));
    EXPECT_EQ(rows->Value(QStringLiteral("Disk_Label")).toInt(), 7);
    EXPECT_EQ(rows->Value(QStringLiteral("Comment")).typeId(), QMetaType::QString);
    EXPECT_TRUE(rows->Value(QStringLiteral("Comment")).toString().isEmpty());
    EXPECT_TRUE(IsEmpty(rows->Value(QStringLiteral("Nothing"))));
    rows->MoveNext();
    EXPECT_EQ((*rows)(QStringLiteral("title")), QVariant(QStringLiteral("beta")));
    EXPECT_TRUE(IsNull(rows->Value(QStringLiteral("Disk_Label"))));
    rows->MoveNext();
    EXPECT_TRUE(rows->Eof());
    // Past the last row a value is Empty and not an error, so a caller has to ask Eof() to tell
    // the end from an unknown column.
    EXPECT_TRUE(IsEmpty(rows->Value(0)));
    rows->MoveNext(); // stays at the end
    EXPECT_TRUE(rows->Eof());
    rows->MoveFirst();
    EXPECT_EQ(rows->Value(0), QVariant(QStringLiteral("Alpha")));
    // Close() drops rows and fields alike; before it, MoveFirst() could still go back to the
    // start.
    rows->Close();
    EXPECT_EQ(rows->State(), adStateClosed);
    EXPECT_TRUE(rows->Eof());
    EXPECT_EQ(rows->Fields().Count(), 0);
}

TEST_F(AdoConnection, ReadHandsOverRowsOneAtATimeAndStopsWhenTold)
{
    // A new table numbers its rows from 1, so Song 0 has rowid 1 and Song 4 has rowid 5.
    std::vector<testing_support::Mp3Row> rows(5);
    for (int i = 0; i < 5; ++i)
        rows[size_t(i)].Title = QStringLiteral("Song %1").arg(i);
    rows[2].Title = QString(); // empty text, not NULL
    ASSERT_TRUE(testing_support::addRows(file, rows));
    const QString sql = QStringLiteral("SELECT Title, Disk_Label FROM MP3s WHERE rowid >= ? ORDER BY rowid");

    // Every row, with its fields; the reader may run the same statement
    // meanwhile (the cached one), which disturbs nothing.
    QStringList seen;
    ASSERT_FALSE(conn.Read(sql, {1}, [&](const FieldList &fields, const std::vector<QVariant> &row) {
        EXPECT_EQ(fields.IndexOf(QStringLiteral("disk_label")), 1);
        EXPECT_EQ(row.size(), 2u);
        RecordsetPtr inner;
        // Starts at rowid 4 and so finds two rows. It runs in the middle of the outer read with
        // the same text, so the two must not step through one statement.
        EXPECT_FALSE(conn.Execute(sql, {4}, &inner));
        EXPECT_EQ(inner->RecordCount(), 2);
        // NULL would show up as "<null>"; the expected empty string for the third row proves that
        // it came as text.
        seen << row[0].toString() + (IsNull(row[0]) ? QStringLiteral("<null>") : QString());
        return true;
    }));
    EXPECT_EQ(seen, QStringList({"Song 0", "Song 1", "", "Song 3", "Song 4"}));

    // The reader stops it; a bad statement or missing value is an error.
    int count = 0;
    // The callback returns true at count 1 and false at count 2, so two of the five rows are
    // handed over. Stopping this way is no error.
    EXPECT_FALSE(conn.Read(sql, {1}, [&](const FieldList &, const std::vector<QVariant> &) { return ++count < 2; }));
    EXPECT_EQ(count, 2);
    auto none = [](const FieldList &, const std::vector<QVariant> &) { return true; };
    // A wrong column and a missing value must both be reported by Read() itself, though the
    // callback has no part in either.
    EXPECT_TRUE(conn.Read(QStringLiteral("SELECT Nothing FROM MP3s"), {}, none));
    EXPECT_TRUE(conn.Read(sql, {}, none));
    // The same statement afterwards runs as before.
    RecordsetPtr after;
    ASSERT_FALSE(conn.Execute(sql, {1}, &after));
    EXPECT_EQ(after->RecordCount(), 5);
}

TEST_F(AdoConnection, StatementsWithoutRowsGiveAnUnopenedRecordset)
{
    RecordsetPtr rows;
    ASSERT_FALSE(conn.Execute(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"),
                              {QStringLiteral("a"), QStringLiteral("/a.m3u")}, &rows));
    // The pointer is set even when there is nothing to fetch. State() tells a statement without a
    // result, which is closed, from a query that found no rows, which is open and at both ends.
    EXPECT_EQ(rows->State(), adStateClosed);
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT * FROM Lists WHERE List_Name = 'none'"), {}, &rows));
    EXPECT_EQ(rows->State(), adStateOpen);
    EXPECT_EQ(rows->RecordCount(), 0);
    EXPECT_TRUE(rows->Eof());
    EXPECT_TRUE(rows->Bof());
}

TEST_F(AdoConnection, StatementErrorsCarryTheProvidersDescription)
{
    struct Case { const char *sql; QVariantList values; long number; const char *description; };
    // Two parameters with one value is an error of its own kind. A second statement after the
    // first is refused, not ignored, and a list cannot be bound as a value. Descriptions are
    // compared by a part of their text, since SQLite adds details.
    const Case cases[] = {
        {"SELEC * FROM MP3s", {}, kErrorsInCommand, "syntax error"},
        {"SELECT * FROM NoSuchTable", {}, kErrorsInCommand, "no such table"},
        {"SELECT * FROM Lists WHERE List_Name = ? AND List_Path = ?", {QStringLiteral("a")}, kParameterMissing,
         "No value given for one or more required parameters."},
        {"SELECT 1; DELETE FROM MP3s", {}, kErrorsInCommand, "Characters found after end of SQL statement."},
        {"SELECT ?", {QVariant(QVariantList{1, 2})}, kErrorsInCommand, "cannot be stored"},
        {"", {}, kErrorsInCommand, "Invalid SQL statement."},
    };
    for (const Case &c : cases) {
        RecordsetPtr rows;
        const Error error = conn.Execute(QString::fromUtf8(c.sql), c.values, &rows);
        EXPECT_EQ(error.Number, c.number) << c.sql;
        EXPECT_TRUE(error.Description.contains(QString::fromUtf8(c.description)))
            << c.sql << ": " << error.Description.toStdString();
        // Also after a failure the caller gets a recordset, closed, and not a null pointer.
        EXPECT_EQ(rows->State(), adStateClosed);
    }
    // Values beyond the statement's parameters are dropped; the same text
    // runs again from the statement cache with new values.
    RecordsetPtr rows;
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT ?"), {1, 2}, &rows));
    EXPECT_EQ(rows->Value(0).toInt(), 1);
    // First a number, then a text for the same statement: neither the old value nor its type may
    // linger.
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT ?"), {QStringLiteral("x")}, &rows));
    EXPECT_EQ(rows->Value(0), QVariant(QStringLiteral("x")));
}

TEST_F(AdoConnection, ValuesAreBoundWithTheirTypes)
{
    RecordsetPtr rows;
    // An empty QVariant and Null() both become NULL. true is bound as -1, not 1, and false as 0,
    // so SQL comparing with 1 would miss it. A date goes in as text in the form 2003-01-15, and
    // bytes as a blob.
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT typeof(?), typeof(?), ?, typeof(?), ?, ?, typeof(?)"),
                              {QVariant(), Null(), true, 2.5, false, QDate(2003, 1, 15), QByteArray("b")},
                              &rows));
    EXPECT_EQ(rows->Value(0), QVariant(QStringLiteral("null")));
    EXPECT_EQ(rows->Value(1), QVariant(QStringLiteral("null")));
    EXPECT_EQ(rows->Value(2).toInt(), -1);
    EXPECT_EQ(rows->Value(3), QVariant(QStringLiteral("real")));
    EXPECT_EQ(rows->Value(4).toInt(), 0);
    EXPECT_EQ(rows->Value(5), QVariant(QStringLiteral("2003-01-15")));
    EXPECT_EQ(rows->Value(6), QVariant(QStringLiteral("blob")));
}

TEST_F(AdoConnection, ConnectionsToOneFileShareOneHandle)
{
    Connection second;
    second.ConnectionString = jet(file);
    // The link has another name but leads to the same file. The handle must be found by the file
    // and not by the spelling of its path.
    const QString link = home.appFolder() + QStringLiteral("/link.mdb");
    ASSERT_TRUE(QFile::link(file, link));
    Connection third;
    third.ConnectionString = jet(link);
    ASSERT_FALSE(second.Open());
    ASSERT_FALSE(third.Open());

    // Begun on one connection, the transaction is seen by all three, as SQLite keeps it per
    // handle. The insert through second therefore belongs to it and waits for conn to commit.
    ASSERT_FALSE(conn.BeginTrans());
    EXPECT_TRUE(second.InTransaction());
    EXPECT_TRUE(third.InTransaction());
    ASSERT_FALSE(second.Execute(QStringLiteral("INSERT INTO Lists VALUES ('x', 'y')")));
    EXPECT_EQ(outside(file, "SELECT count(*) FROM Lists"), 0); // WAL: readers go on, see no uncommitted row
    // Closing a connection that did not begin the transaction leaves it alone.
    second.Close();
    EXPECT_TRUE(conn.InTransaction());
    ASSERT_FALSE(conn.CommitTrans());
    EXPECT_EQ(outside(file, "SELECT count(*) FROM Lists"), 1);
}

TEST_F(AdoConnection, TransactionsFollowSqlitesState)
{
    ASSERT_FALSE(conn.BeginTrans());
    EXPECT_TRUE(conn.InTransaction());
    // The refused second BeginTrans() must leave the first transaction as it was, so the insert
    // that follows is still undone by the rollback.
    EXPECT_TRUE(conn.BeginTrans()); // SQLite does not nest
    ASSERT_FALSE(conn.Execute(QStringLiteral("INSERT INTO Lists VALUES ('a', 'b')")));
    EXPECT_TRUE(conn.Execute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
    EXPECT_TRUE(conn.InTransaction()); // a failed statement leaves the transaction open
    ASSERT_FALSE(conn.RollbackTrans());
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_FALSE(conn.RollbackTrans()); // nothing to roll back is no failure
    // Unlike a rollback, a commit without a transaction is reported as a failure.
    EXPECT_TRUE(conn.CommitTrans());
    EXPECT_EQ(outside(file, "SELECT count(*) FROM Lists"), 0);

    // A connection closed inside its own transaction rolls it back.
    ASSERT_FALSE(conn.BeginTrans());
    ASSERT_FALSE(conn.Execute(QStringLiteral("INSERT INTO Lists VALUES ('a', 'b')")));
    conn.Close();
    // The rollback has to happen in Close() itself: the handle goes back to the pool and would
    // otherwise hand the open transaction to the next connection.
    EXPECT_EQ(outside(file, "SELECT count(*) FROM Lists"), 0);
    Connection again;
    again.ConnectionString = jet(file);
    ASSERT_FALSE(again.Open());
    EXPECT_FALSE(again.InTransaction());
    EXPECT_EQ(again.BeginTrans().Number, 0);
    // A connection that was never opened gives an error number for the closed object.
    EXPECT_EQ(Connection().BeginTrans().Number, kObjectClosed);
}

TEST_F(AdoConnection, SavedQueriesRunByNameWithTheirValuesInOrder)
{
    ASSERT_FALSE(conn.Execute(QStringLiteral("INSERT INTO SavedQueries VALUES ('TwoLists', "
                                             "'INSERT INTO Lists (List_Name, List_Path) VALUES (?1, ?2)')")));
    Command cmd;
    // The command is given a plain pointer to the connection and uses it in each Execute().
    cmd.ActiveConnection = &conn;
    cmd.CommandType = adCmdStoredProc;
    cmd.CommandText = QStringLiteral("twolists"); // names compare without regard to case
    // Values go in by position, not by name: the first one pushed becomes ?1 and the second ?2.
    // The names given here appear nowhere in the saved SQL.
    cmd.Parameters.push_back(Command::CreateParameter(QStringLiteral("Nombre0"), adVariant, adParamInput, 0,
                                                      QStringLiteral("Name")));
    cmd.Parameters.push_back(Command::CreateParameter(QStringLiteral("Nombre1"), adVariant, adParamInput, 0,
                                                      QStringLiteral("/p.m3u")));
    RecordsetPtr rows;
    ASSERT_FALSE(cmd.Execute(&rows));
    EXPECT_EQ(rows->State(), adStateClosed);
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT List_Name, List_Path FROM Lists"), {}, &rows));
    EXPECT_EQ(rows->Value(0), QVariant(QStringLiteral("Name")));
    EXPECT_EQ(rows->Value(1), QVariant(QStringLiteral("/p.m3u")));

    // A saved query changed through this layer is run as it now reads.
    ASSERT_FALSE(conn.Execute(QStringLiteral("UPDATE SavedQueries SET SQL = 'DELETE FROM Lists WHERE List_Name = ?1' "
                                             "WHERE Name = 'TwoLists'")));
    // The command still has its two values. The new text takes only ?1, "Name", which deletes the
    // one row there is, and the second value is dropped.
    ASSERT_FALSE(cmd.Execute(&rows));
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT count(*) FROM Lists"), {}, &rows));
    EXPECT_EQ(rows->Value(0).toInt(), 0);

    cmd.CommandText = QStringLiteral("NoSuchQuery");
    EXPECT_EQ(cmd.Execute(&rows).Number, kNoSuchQuery);
    cmd.Parameters.clear();
    cmd.CommandText = QStringLiteral("TwoLists");
    // The query is found again but now has no value for ?1, which is told apart from a name that
    // does not exist.
    EXPECT_EQ(cmd.Execute(&rows).Number, kParameterMissing);
    Command unconnected;
    EXPECT_EQ(unconnected.Execute().Number, kObjectClosed);
}

TEST_F(AdoConnection, AReplacedFileIsOpenedAnew)
{
    ASSERT_FALSE(conn.Execute(QStringLiteral("INSERT INTO Lists VALUES ('old', 'x')")));
    conn.Close();
    // The upgrade's swap: another catalogue renamed over this one.
    const QString replacement =
        testing_support::freshCatalogue(home, QStringLiteral("New MP3s.mdb"), QStringLiteral("To Upgrade.mdb"));
    // Closing the last handle also moves the old log into its file and deletes it. A log left
    // behind would lie beside the new file under the matching name.
    closeIdleDatabases();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(replacement, file));
    ASSERT_FALSE(conn.Open());
    RecordsetPtr rows;
    ASSERT_FALSE(conn.Execute(QStringLiteral("SELECT count(*) FROM Lists"), {}, &rows));
    // The old file had one list and the new one has none, so the count tells which of them
    // answered.
    EXPECT_EQ(rows->Value(0).toInt(), 0);
}

TEST(AdoPool, AFileSwappedWhileItsHandleIsPooledIsOpenedAnew)
{
    // The old file's handle stays open in the pool after its path was opened:
    // the next connection must still find what the path names now.
    struct Case {
        const char *what;
        // Puts `replacement` (or nothing) where `file` was.
        std::function<bool(const QString &file, const QString &replacement)> swap;
        // True when the swap leaves nothing at the path, in which case opening has to fail.
        bool gone;
    };
    const Case cases[] = {
        {"another renamed over it",
         [](const QString &file, const QString &replacement) {
             // std::rename puts the new file over an existing one in a single step; QFile::rename
             // would refuse, as the target exists.
             return std::rename(qPrintable(replacement), qPrintable(file)) == 0;
         },
         false},
        {"moved aside, another renamed into its place",
         [](const QString &file, const QString &replacement) {
             return QFile::rename(file, file + QStringLiteral(".bak")) && QFile::rename(replacement, file);
         },
         false},
        {"its folder moved aside, another folder made in its place",
         [](const QString &file, const QString &replacement) {
             const QString folder = QFileInfo(file).absolutePath();
             const QString aside = folder + QStringLiteral(".old");
             // The replacement lay in the same folder and moved aside with it, so it is fetched
             // from there.
             return QDir().rename(folder, aside) && QDir().mkpath(folder)
                 && QFile::rename(aside + u'/' + QFileInfo(replacement).fileName(), file);
         },
         false},
        {"removed", [](const QString &file, const QString &) { return QFile::remove(file); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString file = testing_support::freshCatalogue(home);
        const QString replacement =
            testing_support::freshCatalogue(home, QStringLiteral("New MP3s.mdb"), QStringLiteral("To Upgrade.mdb"));
        // The case that moves the folder relies on both files lying in it.
        ASSERT_EQ(QFileInfo(replacement).absolutePath(), QFileInfo(file).absolutePath());
        // Gives the number of lists, or a negative number for the step that failed: -1 when the
        // file is refused as a general failure, -2 for another error on opening and -3 when the
        // query fails.
        auto listsIn = [&file](Connection &conn) {
            RecordsetPtr rows;
            conn.ConnectionString = jet(file);
            if (const Error error = conn.Open())
                return error.Number == kGeneralFailure ? -1 : -2;
            if (conn.Execute(QStringLiteral("SELECT count(*) FROM Lists"), {}, &rows))
                return -3;
            return rows->Value(0).toInt();
        };
        {
            // The row marks the old file: it counts one list, the replacement none.
            Connection writer;
            writer.ConnectionString = jet(file);
            ASSERT_FALSE(writer.Open());
            ASSERT_FALSE(writer.Execute(QStringLiteral("INSERT INTO Lists VALUES ('old', 'x')")));
        }
        // Copied into the file itself: what the swap leaves beside the file
        // holds nothing of it.
        closeIdleDatabases();
        {
            // Leaves the old file's handle in the pool for the swap. Calling closeIdleDatabases()
            // after this block would take away what is being tested.
            Connection before;
            ASSERT_EQ(listsIn(before), 1);
        }
        ASSERT_TRUE(c.swap(file, replacement));
        Connection after;
        // A count of 1 would mean that the pooled handle of the old file had answered. For the
        // removed file, -1 also shows that no new one was created.
        EXPECT_EQ(listsIn(after), c.gone ? -1 : 0);
        after.Close();
        closeIdleDatabases();
    }
}

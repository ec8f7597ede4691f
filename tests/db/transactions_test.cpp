// Transactions of the database object.
#include <functional>

#include "db_fixture.h"

namespace {
// Checks how transactions on the database object nest, commit, roll back and report. Begins are
// counted, and the rows are stored for good with the commit that brings the level back to 0. Most
// checks compare two views of the same file: ADO sees its own pending rows, while outside sees
// what has been committed. The shared INSERT has one marker for the list name and a fixed path.
const QString kAddList = QStringLiteral("INSERT INTO Lists VALUES (?, 'p')");
}

class Transactions : public Catalogue {
protected:
    // An ASSERT that fails here leaves this helper but not the test that called it, so the test
    // goes on with the failure recorded.
    void addList(const QString &name)
    {
        ADO.ExecuteSQL(kAddList, SQLInsert, name, QStringLiteral("?"));
        ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    }
    // Counts through the outside view, so rows of an open transaction are not in it.
    long long committedLists() { return outside(QStringLiteral("SELECT count(*) FROM Lists")); }
};

TEST_F(Transactions, NestedBeginsCommitWithTheLastCommit)
{
    ASSERT_TRUE(ADO.BeginTrans());
    ASSERT_TRUE(ADO.BeginTrans());
    EXPECT_EQ(ADO.TransactionLevel(), 2);
    addList(QStringLiteral("a"));
    // The inner commit only lowers the level from 2 to 1: it reports success, yet the row is still
    // unseen outside.
    EXPECT_TRUE(ADO.CommitTrans());
    EXPECT_TRUE(ADO.InTransaction());
    EXPECT_EQ(committedLists(), 0);
    EXPECT_TRUE(ADO.CommitTrans());
    EXPECT_FALSE(ADO.InTransaction());
    EXPECT_EQ(committedLists(), 1);
}

TEST_F(Transactions, TheCatalogueWindowsCdDeletion)
{
    testing_support::Mp3Row row;
    // Ties the song to the first CD, which the table numbers 1.
    row.Disk_Label = 1;
    ASSERT_TRUE(testing_support::addRows(file, {row}));
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES(¹, ¹)"), SQLInsert,
                   {QStringLiteral("CD1"), QStringLiteral("CD1")}, QStringLiteral("¹"));

    // The second DELETE fails: both are rolled back.
    ASSERT_TRUE(ADO.BeginTrans());
    ADO.ExecuteSQL(QStringLiteral("DELETE * FROM MP3s WHERE Disk_Label = 1"), SQLDelete);
    ASSERT_TRUE(ADO.SQLSucceded);
    // The misspelt table name makes this statement fail after the first DELETE has already worked.
    ADO.ExecuteSQL(QStringLiteral("DELETE * FROM CDz WHERE ID = 1"), SQLDelete);
    ASSERT_FALSE(ADO.SQLSucceded);
    EXPECT_TRUE(ADO.RollBack());
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s")), 1);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM CDs")), 1);

    ASSERT_TRUE(ADO.BeginTrans());
    ADO.ExecuteSQL(QStringLiteral("DELETE * FROM MP3s WHERE Disk_Label = 1"), SQLDelete);
    ADO.ExecuteSQL(QStringLiteral("DELETE * FROM CDs WHERE ID = 1"), SQLDelete);
    ASSERT_TRUE(ADO.SQLSucceded);
    // The CD is deleted inside the transaction but still there for others until the commit.
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM CDs")), 1);
    EXPECT_TRUE(ADO.CommitTrans());
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s")), 0);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM CDs")), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Transactions, ASavedQueryTakesPartInTheTransaction)
{
    ASSERT_TRUE(ADO.BeginTrans());
    ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert,
                   {QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("y"), QString(),
                    QString(), QString(), QStringLiteral("/p.mp3"), QStringLiteral("<NULL>"), 0},
                   QStringLiteral("?"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // The saved query runs inside the same transaction, so it finds the row that the outside count
    // below does not yet see.
    EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                             {QStringLiteral("/p.mp3"), QStringLiteral("·")}, QStringLiteral("?"))
                  .recordset()
                  ->RecordCount(),
              1);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s")), 0);
    EXPECT_TRUE(ADO.RollBack());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM MP3s")), QStringLiteral("0"));
}

TEST_F(Transactions, BeginAfterAFailedStatementInsideATransactionWorks)
{
    ASSERT_TRUE(ADO.BeginTrans());
    addList(QStringLiteral("before"));
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), SQLInsert);
    ASSERT_FALSE(ADO.SQLSucceded);
    EXPECT_TRUE(ADO.InTransaction()); // SQLite keeps the transaction open
    // The level is now 2, as the failed INSERT did not end the transaction; hence the two commits
    // below.
    EXPECT_TRUE(ADO.BeginTrans());
    addList(QStringLiteral("after"));
    EXPECT_TRUE(ADO.CommitTrans());
    EXPECT_TRUE(ADO.CommitTrans());
    EXPECT_EQ(committedLists(), 2);

    // After a roll-back the next begin starts afresh.
    ASSERT_TRUE(ADO.BeginTrans());
    addList(QStringLiteral("dropped"));
    EXPECT_TRUE(ADO.RollBack());
    EXPECT_FALSE(ADO.InTransaction());
    ASSERT_TRUE(ADO.BeginTrans());
    // A level left over from the rolled back transaction would make this 2, and the single commit
    // below would then store nothing.
    EXPECT_EQ(ADO.TransactionLevel(), 1);
    addList(QStringLiteral("kept"));
    EXPECT_TRUE(ADO.CommitTrans());
    // The two rows from before plus "kept"; "dropped" went with the roll-back.
    EXPECT_EQ(committedLists(), 3);
}

TEST_F(Transactions, RollBackWithoutATransactionSaysSo)
{
    // The answer is queued beforehand because RollBack opens a message box.
    dialogs.answer(platform::vbOK);
    EXPECT_FALSE(ADO.RollBack());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("No hay una Transacción abierta")});
    addList(QStringLiteral("a"));
    // With no transaction open, a statement is committed at once.
    EXPECT_EQ(committedLists(), 1);
    // A commit with nothing begun stores nothing and says so.
    EXPECT_FALSE(ADO.CommitTrans());
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_FALSE(ADO.RollBackTrans()); // no connection at all
}

TEST_F(Transactions, StatementsInsideATransactionStayUnseenUntilTheCommit)
{
    ASSERT_TRUE(ADO.BeginTrans());
    for (int i = 0; i < 3; ++i)
        addList(QString::number(i));
    EXPECT_EQ(committedLists(), 0);
    // The object's own view already holds the three rows that the outside count above left out.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM Lists")), QStringLiteral("3"));
    EXPECT_TRUE(ADO.CommitTrans());
    EXPECT_EQ(committedLists(), 3);
}

TEST_F(Transactions, AnUnfinishedTransactionIsRolledBackWithItsObject)
{
    {
        // The inner block ends the life of this second object while its transaction is still open,
        // with no commit or roll-back called.
        ADOclass other;
        SetADOFields(other);
        ASSERT_TRUE(other.BeginTrans());
        other.ExecuteSQL(kAddList, SQLInsert, QStringLiteral("lost"), QStringLiteral("?"));
        ASSERT_TRUE(other.SQLSucceded);
    }
    EXPECT_EQ(committedLists(), 0);
    ASSERT_TRUE(ADO.BeginTrans()); // the file is free again
    EXPECT_TRUE(ADO.CommitTrans());
}

TEST_F(Transactions, AMissingCatalogueCannotBeginOne)
{
    QFile::remove(file);
    // Drops databases kept open from earlier use, so that the begin has to look for the file
    // itself.
    ado::closeIdleDatabases();
    EXPECT_FALSE(ADO.BeginTrans());
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.Reason, QStringLiteral("Not ValidDataBase"));
    EXPECT_FALSE(ADO.InTransaction());
}

TEST_F(Transactions, EachSuccessClearsTheReasonOfAnEarlierFailure)
{
    // Sets a failure before every step, so that a cleared reason can come only from the step that
    // follows.
    auto fail = [this] {
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), SQLInsert);
        ASSERT_FALSE(ADO.SQLSucceded);
        ASSERT_FALSE(ADO.Reason.isEmpty());
    };
    struct Step { const char *what; std::function<bool()> run; };
    // The order matters, as each step builds on the one before: the level goes 1, 2, 1, 0, 1, 0.
    // The failing INSERT in between leaves it unchanged.
    const Step steps[] = {
        {"begin", [this] { return ADO.BeginTrans(); }},
        {"nested begin", [this] { return ADO.BeginTrans(); }},
        {"inner commit", [this] { return ADO.CommitTrans(); }},
        {"last commit", [this] { return ADO.CommitTrans(); }},
        {"begin again", [this] { return ADO.BeginTrans(); }},
        {"roll back", [this] { return ADO.RollBackTrans(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        fail();
        EXPECT_TRUE(step.run());
        EXPECT_TRUE(ADO.SQLSucceded);
        EXPECT_EQ(ADO.Reason, QString());
    }
}

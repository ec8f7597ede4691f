// A connection opened read-only: its own handle, every write refused, the file never written.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/ado/connection.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace ado;

namespace {

QString jet(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
}

class ReadOnlyConnection : public testing::Test {
protected:
    void SetUp() override
    {
        file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(testing_support::addRows(file, testing_support::numberedRows(3)));
    }
    void TearDown() override { closeIdleDatabases(); }
    testing_support::TempHome home;
    QString file;
};

TEST_F(ReadOnlyConnection, ReadsButRefusesEveryWrite)
{
    Connection reader;
    reader.ConnectionString = jet(file);
    reader.Mode = adModeRead;
    ASSERT_FALSE(reader.Open());
    RecordsetPtr rows;
    ASSERT_FALSE(reader.Execute(QStringLiteral("SELECT COUNT(*) AS n FROM MP3s"), {}, &rows));
    EXPECT_EQ(rows->Value(0).toInt(), 3);

    const QString writes[] = {
        QStringLiteral("INSERT INTO MP3s (Title, Path) VALUES ('x', '/x.mp3')"),
        QStringLiteral("UPDATE MP3s SET Title = 'changed'"),
        QStringLiteral("DELETE * FROM MP3s"),
        QStringLiteral("CREATE TABLE Extra (a TEXT)"),
    };
    for (const QString &sql : writes)
        EXPECT_TRUE(reader.Execute(sql)) << sql.toStdString();

    // A read-write connection of the same process keeps its own handle and writes.
    Connection writer;
    writer.ConnectionString = jet(file);
    ASSERT_FALSE(writer.Open());
    EXPECT_FALSE(writer.Execute(QStringLiteral("INSERT INTO MP3s (Title, Path) VALUES ('new', '/new.mp3')")));
    // What was committed is what the reader sees.
    ASSERT_FALSE(reader.Execute(QStringLiteral("SELECT COUNT(*) AS n FROM MP3s"), {}, &rows));
    EXPECT_EQ(rows->Value(0).toInt(), 4);
    EXPECT_EQ(testing_support::valueFromOutside(file, QStringLiteral("SELECT COUNT(*) FROM MP3s WHERE Title = 'changed'")), 0);
}

TEST_F(ReadOnlyConnection, LeavesTheFileAsItFoundIt)
{
    // A tool turned the catalogue's journal back to DELETE: a read-write
    // handle would make it WAL again, a read-only one reads it as it is.
    const QString journalIsDelete = QStringLiteral("SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'delete'");
    closeIdleDatabases();
    ASSERT_EQ(testing_support::valueFromOutside(file, QStringLiteral("PRAGMA journal_mode=DELETE")), 0);
    ASSERT_EQ(testing_support::valueFromOutside(file, journalIsDelete), 1);
    Connection reader;
    reader.ConnectionString = jet(file);
    reader.Mode = adModeRead;
    ASSERT_FALSE(reader.Open());
    RecordsetPtr rows;
    ASSERT_FALSE(reader.Execute(QStringLiteral("SELECT COUNT(*) AS n FROM MP3s"), {}, &rows));
    EXPECT_EQ(rows->Value(0).toInt(), 3);
    reader.Close();
    closeIdleDatabases();
    EXPECT_EQ(testing_support::valueFromOutside(file, journalIsDelete), 1);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
}

} // namespace

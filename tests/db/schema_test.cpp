// The catalogue files the build makes.
#include <QFile>

#include "db_fixture.h"
#include "platform/ado/connection.h"

using namespace ado;

namespace {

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
    for (const QString &name : {QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = testing_support::freshCatalogue(home, name, name);
        ASSERT_FALSE(file.isEmpty());
        Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        ASSERT_FALSE(c.Open());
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
        ASSERT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->Value(QStringLiteral("Version")), QVariant(QStringLiteral("1.6.31")));
        EXPECT_EQ(rows->Value(QStringLiteral("UpgradeVersion")), QVariant(QStringLiteral("1.6.31")));
        EXPECT_TRUE(rows->Value(QStringLiteral("URL2Check")).toString().endsWith(u'/'));
        EXPECT_FALSE(rows->Value(QStringLiteral("VersionCheck")).toString().isEmpty());
        EXPECT_FALSE(rows->Value(QStringLiteral("DBCheck")).toString().isEmpty());

        ASSERT_FALSE(c.Execute(QStringLiteral("SELECT Name FROM SavedQueries ORDER BY Name"), {}, &rows));
        QStringList names;
        for (; !rows->Eof(); rows->MoveNext())
            names.append(rows->Value(0).toString());
        EXPECT_EQ(names, (QStringList{QStringLiteral("AddMP3"), QStringLiteral("Edit1"), QStringLiteral("Edit2"),
                                      QStringLiteral("EditMP3"), QStringLiteral("SEL_ByPath")}));
        for (const char *table : {"MP3s", "CDs", "Lists", "[Lists To Print]"}) {
            ASSERT_FALSE(c.Execute(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table), {}, &rows));
            EXPECT_EQ(rows->Value(0).toInt(), 0) << table;
        }
        c.Close();
        closeIdleDatabases();
    }
}

TEST_F(Catalogue, APathIsLookedUpThroughItsIndex)
{
    ASSERT_TRUE(testing_support::addRows(file, testing_support::numberedRows(200)));
    Connection c;
    c.ConnectionString = ADO.GetStringConnection();
    ASSERT_FALSE(c.Open());
    RecordsetPtr rows;
    ASSERT_FALSE(c.Execute(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'SEL_ByPath'"), {}, &rows));
    const QString query = rows->Value(0).toString();
    ASSERT_FALSE(c.Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + query,
                           {QStringLiteral("/music/artist 3/song 35.mp3"), QStringLiteral("·")}, &rows));
    QStringList plan;
    for (; !rows->Eof(); rows->MoveNext())
        plan.append(rows->Value(QStringLiteral("detail")).toString());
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
    for (const QString &step : steps) {
        ASSERT_FALSE(c.Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + step, QVariantList(8, QStringLiteral("x")),
                               &rows));
        EXPECT_EQ(rows->Value(QStringLiteral("detail")).toString(), QStringLiteral("SEARCH MP3s USING INDEX MP3s_Path (Path=?)"))
            << step.toStdString();
    }
    // The lookup finds the row of exactly that path.
    ASSERT_FALSE(c.Execute(query, {QStringLiteral("/music/Artist 3/Song 35.mp3"), QStringLiteral("·")}, &rows));
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Value(QStringLiteral("Title")), QVariant(QStringLiteral("Song 35")));
    ASSERT_FALSE(c.Execute(query, {QStringLiteral("/MUSIC/ARTIST 3/SONG 35.MP3"), QStringLiteral("·")}, &rows));
    EXPECT_EQ(rows->RecordCount(), 0);
}

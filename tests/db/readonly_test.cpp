// The database object of a program that only reads the catalogue.
#include <gtest/gtest.h>

#include "db/adoclass.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/temp_home.h"

namespace {

// Each test gets a catalogue of its own with three rows in it. If an ASSERT in SetUp fails,
// googletest skips the test body but still runs TearDown.
class ReadOnlyConnection : public testing::Test {
protected:
    void SetUp() override
    {
        file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(testing_support::addRows(file, testing_support::numberedRows(3)));
    }
    // TearDown runs before the members are destroyed, so idle connections are closed while home
    // still exists.
    void TearDown() override { ado::closeIdleDatabases(); }
    testing_support::TempHome home;
    QString file;
};

TEST_F(ReadOnlyConnection, StatementsReadAndWritesFail)
{
    ADOclass ado;
    ado.setDirBase(home.appFolder() + u'/');
    ado.setDataBaseName(QStringLiteral("MP3s"));
    ado.setTableName(QStringLiteral("MP3s"));
    ado.setTipoLectura(LecturaJet40);
    ado.setReadOnly(true);
    const SQLResult rows = ado.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s WHERE Title LIKE ?"), SQLSelect,
                                          Parametros(QStringLiteral("Song%")), QStringLiteral("?"));
    EXPECT_TRUE(ado.SQLSucceded);
    ASSERT_TRUE(rows.recordset());
    EXPECT_EQ(rows.recordset()->RecordCount(), 3);
    // The select above has already worked on this object, so a failure here belongs to the write.
    // The check on Reason then tells a read-only refusal from, say, a syntax error.
    ado.ExecuteSQL(QStringLiteral("DELETE * FROM MP3s"), SQLDelete);
    EXPECT_FALSE(ado.SQLSucceded);
    EXPECT_TRUE(ado.Reason.contains(QStringLiteral("readonly"), Qt::CaseInsensitive)) << ado.Reason.toStdString();
    // A saved query runs read-only too.
    ado.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                   Parametros(QVariantList{QStringLiteral("/music/%"), QStringLiteral("/music/%/%/%")}));
    EXPECT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
    // Counted without going through ado: the three rows from SetUp are still there.
    EXPECT_EQ(testing_support::valueFromOutside(file, QStringLiteral("SELECT COUNT(*) FROM MP3s")), 3);
}

} // namespace

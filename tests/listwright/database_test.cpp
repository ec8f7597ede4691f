#include <QFile>
#include <gtest/gtest.h>

#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "platform/ado/connection.h"
#include "support/permission_checks.h"
#include "support/printers.h"

namespace {

class DatabaseTest : public ListwrightTest {};

const QString kCorrupted = QStringLiteral("You're database is corrupted. Download the last version\n"
                                          "of 'To Upgrade.mdb' and run the 'Upgrade'. Would you like to go to\n"
                                          "the download page now?");

// A catalogue that is no database at all gets the question, and the
// download page only on Yes; nothing is written either way.
TEST_F(DatabaseTest, AGarbageCatalogueOffersTheDownloadPage)
{
    for (const int answer : {platform::vbYes, platform::vbNo}) {
        ado::closeIdleDatabases();
        write(QStringLiteral("MP3s.mdb"), QByteArray(4096, '\x5A'));
        dialogs.answer(answer);
        EXPECT_EQ(run(QStringLiteral("/a")), ExitFailed);
        ASSERT_FALSE(dialogs.prompts().empty());
        const auto &question = dialogs.prompts().back();
        EXPECT_EQ(question.text, kCorrupted);
        EXPECT_EQ(question.title, QStringLiteral("Corrupted file"));
        EXPECT_EQ(question.style & 7, platform::vbYesNo);
        EXPECT_EQ(listFiles(), QStringList());
    }
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl(QStringLiteral("https://tunekit.example.org/Tunedeck/downloadfiles-index.htm")));
    EXPECT_EQ(bytes(QStringLiteral("MP3s.mdb")), QByteArray(4096, '\x5A'));
}

TEST_F(DatabaseTest, AnyOtherFailureIsTold)
{
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + catalogue;
    ASSERT_FALSE(c.Open());
    ASSERT_FALSE(c.Execute(QStringLiteral("DROP TABLE MP3s"), {}));
    c.Close();
    dialogs.answer(platform::vbOK);
    EXPECT_EQ(run(QStringLiteral("/a")), ExitFailed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QLatin1String("The list could not be retrieved from the database.")));
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("MP3s"))) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(dialogs.prompts().back().title, QStringLiteral("Listwright"));
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_EQ(listFiles(), QStringList());
}

// Nothing to list: no file, no message, and a prepared selection stays.
TEST_F(DatabaseTest, AnEmptyListingWritesNothing)
{
    addCatalogueRows({{QStringLiteral("Artist"), QStringLiteral("Song")}});
    setFormats(true, true);
    dialogs.type(QStringLiteral("Rock"));
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitDone);
    EXPECT_EQ(listFiles(), QStringList());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    ado::closeIdleDatabases();
    QFile::remove(catalogue);
    catalogue = testing_support::freshCatalogue(home);
    EXPECT_EQ(run(QStringLiteral("/a")), ExitDone);
    EXPECT_EQ(listFiles(), QStringList());
}

// A listing of the catalogue only reads it: a catalogue this user may not
// write is listed all the same, and nothing is left beside it.
TEST_F(DatabaseTest, ACatalogueThatCannotBeWrittenIsListedAndLeftAsItWas)
{
    testing_support::PermissionChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    addCatalogueRows(eightRows());
    ado::closeIdleDatabases();
    ASSERT_TRUE(QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytes(QStringLiteral("MP3s.mdb"));

    EXPECT_EQ(run(QStringLiteral("/auto")), ExitDone) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(bytes(QStringLiteral("Listwright.txt")).contains("Waterloo"));
    ado::closeIdleDatabases();
    EXPECT_EQ(listFiles(), QStringList{QStringLiteral("Listwright.txt")});
    EXPECT_FALSE(QFile::exists(catalogue + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(catalogue + QStringLiteral("-shm")));
    EXPECT_EQ(bytes(QStringLiteral("MP3s.mdb")), before);
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

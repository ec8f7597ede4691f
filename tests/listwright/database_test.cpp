/*
 * Runs the listing against catalogues in different states (no database at all, a missing table, no
 * rows, read-only) and checks the exit code, the prompts and the files left in the folder. Most
 * tests call the run inside the test process; the last starts the built program, because what
 * remains after a normal exit can only be seen from outside. Idle connections are closed before a
 * catalogue is replaced or its log files are looked for, since an open connection would keep the
 * old file in use or its -wal and -shm files in place.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "platform/ado/connection.h"
#include "support/permission_checks.h"
#include "support/printers.h"
#include "support/temp_home.h"

namespace {

class DatabaseTest : public ListwrightTest {};

// Compared as a whole, line breaks included, so the program's wording and this text must change
// together.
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
        // Stops here if nothing was asked, as back() on an empty list is undefined.
        ASSERT_FALSE(dialogs.prompts().empty());
        const auto &question = dialogs.prompts().back();
        EXPECT_EQ(question.text, kCorrupted);
        EXPECT_EQ(question.title, QStringLiteral("Corrupted file"));
        // The low bits of the style hold the set of buttons; the mask drops the icon and
        // default-button bits above them.
        EXPECT_EQ(question.style & 7, platform::vbYesNo);
        EXPECT_EQ(listFiles(), QStringList());
    }
    // Counted after both answers: a single call means that Yes opened the page and No did not.
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl(QStringLiteral("https://tunekit.example.org/Tunedeck/downloadfiles-index.htm")));
    EXPECT_EQ(bytes(QStringLiteral("MP3s.mdb")), QByteArray(4096, '\x5A'));
}

// Dropping a table leaves a sound database whose query fails, so the run must report the error
// itself and neither ask the corruption question nor open the download page.
TEST_F(DatabaseTest, AnyOtherFailureIsTold)
{
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + catalogue;
    // Open and Execute give back something that is true on failure, hence ASSERT_FALSE for steps
    // that must succeed.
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
    // The row goes into the catalogue only. ListsToPrint reads the selection, which is empty, so
    // there is nothing to list although the catalogue has a song.
    addCatalogueRows({{QStringLiteral("Artist"), QStringLiteral("Song")}});
    setFormats(true, true);
    dialogs.type(QStringLiteral("Rock"));
    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitDone);
    EXPECT_EQ(listFiles(), QStringList());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // The second half empties the other source: a fresh catalogue without rows, listed with "/a".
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
    // Lives until the end of the test, so that the file mode set below counts during the run even
    // for root, who could otherwise write anyway.
    testing_support::PermissionChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    // The rows must go in before the file is made read-only, and the connection that wrote them
    // must be closed before the bytes are recorded for comparison.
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

// The program run as the desktop runs it, in a process of its own that ends
// normally: it leaves nothing of its own beside the catalogue, log files
// included, whether it listed rows or had nothing to list.
TEST_F(DatabaseTest, ARunThatEndsLeavesNoLogFilesBesideTheCatalogue)
{
    const QString binary = testing_support::shippedFile(QStringLiteral("Listwright"));
    ASSERT_TRUE(QFile::exists(binary));
    struct Case {
        const char *what;
        bool rows;
    };
    const Case cases[] = {{"a listing", true}, {"nothing to list", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ado::closeIdleDatabases();
        // Clears what the previous case left. Otherwise the Listwright.txt of "a listing" would
        // still be there when "nothing to list" expects none.
        for (const QString &name : QDir(home.appFolder()).entryList({QStringLiteral("MP3s.mdb*"), QStringLiteral("Listwright.*")}, QDir::Files))
            QFile::remove(app(name));
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        if (c.rows)
            addCatalogueRows(eightRows());
        // The test must hold no connection while the program runs: SQLite removes the log files
        // when the last connection closes, and that has to be the program's own.
        ado::closeIdleDatabases();
        ASSERT_FALSE(QFile::exists(catalogue + QStringLiteral("-wal")));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program start on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // In a build with the address sanitizer, a leak report at exit would change the exit code
        // checked below.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program.setProcessEnvironment(env);
        program.start(binary, {QStringLiteral("/auto")});
        const bool ended = program.waitForFinished(60000);
        // A program that hangs is ended before the assertion, which leaves the test at once.
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), ExitDone) << program.readAllStandardError().toStdString();
        EXPECT_EQ(QFile::exists(app(QStringLiteral("Listwright.txt"))), c.rows);
        // The pattern also matches names with a suffix, such as MP3s.mdb-wal, so equality with the
        // single name shows that no log file stayed.
        EXPECT_EQ(QDir(home.appFolder()).entryList({QStringLiteral("MP3s.mdb*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("MP3s.mdb")});
    }
}

} // namespace

/*
 * Checks how Listwright.ini shapes the connection text that an ADOclass object hands out.
 * SetADOFields prepares the object, a test may then change its folder or name, and
 * GetStringConnection fills the tags or falls back to the built-in text. The order matters,
 * because the text is settled at an object's first request. The last test follows the result
 * through a whole run.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "db/adoclass.h"
#include "listwright/frm_list.h"
#include "listwright/ini_connection.h"
#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "support/printers.h"

namespace {

class IniConnectionTest : public ListwrightTest {
protected:
    // The text used when the file gives none. Folder and name are joined directly, so `folder`
    // must end with a slash.
    QString builtIn(const QString &folder, const QString &name = QStringLiteral("MP3s")) const
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder + name
             + QStringLiteral(".mdb;Persist Security Info=False;Jet OLEDB");
    }
    // `sistema` is the body of the section, and each of its lines brings its own line end.
    void writeIni(const QByteArray &sistema) const
    {
        write(QStringLiteral("Listwright.ini"), "[Sistema]\r\n" + sistema);
    }
};

TEST_F(IniConnectionTest, TheFileFillsTheConnectionText)
{
    const QString folder = home.appFolder() + u'/';
    struct Case {
        const char *what;
        std::optional<QByteArray> ini; // nullopt: no file at all
        QString dirBase;               // "" keeps SetADOFields' folder
        QString dataBaseName;
        QString expected;
        // The object's name after the call: a name taken from the file is kept in the object.
        QString nameAfter;
    };
    // Tags match in either case, and a missing slash is added: "/srv/music" with "MP3s" gives
    // "/srv/music/MP3s.mdb". DatabaseName counts only while the object has no name, so "Other" is
    // used for an empty name but loses to "MP3s".
    const Case cases[] = {
        {"no file", std::nullopt, {}, QStringLiteral("MP3s"), builtIn(folder), QStringLiteral("MP3s")},
        {"no key", QByteArray("Other=1\r\n"), {}, QStringLiteral("MP3s"), builtIn(folder), QStringLiteral("MP3s")},
        {"an empty key", QByteArray("ConnectionString=\r\n"), {}, QStringLiteral("MP3s"), builtIn(folder),
         QStringLiteral("MP3s")},
        {"tags in lower case", QByteArray("ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=[dirbase][nombrebase].mdb\r\n"),
         {}, QStringLiteral("MP3s"), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder + QStringLiteral("MP3s.mdb"),
         QStringLiteral("MP3s")},
        {"a folder without its slash", QByteArray("ConnectionString=Data Source=[DIRBASE][NOMBREBASE].mdb\r\n"),
         QStringLiteral("/srv/music"), QStringLiteral("MP3s"), QStringLiteral("Data Source=/srv/music/MP3s.mdb"),
         QStringLiteral("MP3s")},
        {"the name from the file", QByteArray("ConnectionString=Data Source=[DIRBASE][NOMBREBASE].mdb\r\nDatabaseName=Other\r\n"),
         {}, QString(), QStringLiteral("Data Source=") + folder + QStringLiteral("Other.mdb"), QStringLiteral("Other")},
        {"a name the object has wins", QByteArray("ConnectionString=Data Source=[DIRBASE][NOMBREBASE].mdb\r\nDatabaseName=Other\r\n"),
         {}, QStringLiteral("MP3s"), QStringLiteral("Data Source=") + folder + QStringLiteral("MP3s.mdb"),
         QStringLiteral("MP3s")},
    };
    for (const Case &c : cases) {
        // Clears the file of the previous case, so that "no file" holds wherever it stands in the
        // table.
        QFile::remove(app(QStringLiteral("Listwright.ini")));
        if (c.ini)
            writeIni(*c.ini);
        // A new object for each case, since one that has read the file keeps its text.
        ADOclass ADO;
        frmList::SetADOFields(ADO);
        if (!c.dirBase.isEmpty())
            ADO.setDirBase(c.dirBase);
        // Set after SetADOFields and before the text is requested. An empty string here lets the
        // name in the file count.
        ADO.setDataBaseName(c.dataBaseName);
        EXPECT_EQ(ADO.GetStringConnection(), c.expected) << c.what;
        EXPECT_EQ(ADO.DataBaseName(), c.nameAfter) << c.what;
    }
    // None of these cases may warn, not even those without a usable key.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(IniConnectionTest, ANameTagWithoutANameFallsBackToTheBuiltInText)
{
    // Neither the file nor the object has a name, so [NOMBREBASE] can't be filled.
    writeIni("ConnectionString=Data Source=[DIRBASE][NOMBREBASE].mdb\r\n");
    // The answer to the warning has to be ready before GetStringConnection shows it.
    dialogs.answer(platform::vbOK);
    ADOclass ADO;
    frmList::SetADOFields(ADO);
    ADO.setDataBaseName(QString());
    // With an empty name the built-in text ends its path in "/.mdb".
    EXPECT_EQ(ADO.GetStringConnection(), builtIn(home.appFolder() + u'/', QString()));
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("No se determinó el nombre de la base de datos")});
}

TEST_F(IniConnectionTest, TheFileIsReadOncePerObject)
{
    writeIni("ConnectionString=Data Source=[DIRBASE]First.mdb\r\n");
    ADOclass ADO;
    frmList::SetADOFields(ADO);
    const QString first = ADO.GetStringConnection();
    writeIni("ConnectionString=Data Source=[DIRBASE]Second.mdb\r\n");
    // The file has changed by now, but this object still gives the first text; only a new object
    // sees the second.
    EXPECT_EQ(ADO.GetStringConnection(), first);
    ADOclass another;
    frmList::SetADOFields(another);
    EXPECT_TRUE(another.GetStringConnection().endsWith(QLatin1String("Second.mdb")));
}

// A whole run against the database the file names: the rows come from it,
// and its selection is the one emptied.
TEST_F(IniConnectionTest, ARunListsTheDatabaseTheFileNames)
{
    // This row goes to the default database and must outlive the run.
    addSelectionRows({{QStringLiteral("Main"), QStringLiteral("Main song")}});
    const QString other = testing_support::freshCatalogue(home, QStringLiteral("Other.mdb"));
    const QString saved = catalogue;
    // The fixture's row and count helpers work on `catalogue`, so pointing it at the other file
    // redirects them. The run itself finds that file through the ini.
    catalogue = other;
    addSelectionRows({{QStringLiteral("Other"), QStringLiteral("Other song")}});
    writeIni("ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=[DIRBASE]Other.mdb\r\n");
    // Answers the prompt for the list's name, hence Rock.txt below.
    dialogs.type(QStringLiteral("Rock"));

    EXPECT_EQ(run(QStringLiteral("ListsToPrint")), ExitDone);
    EXPECT_EQ(bytes(QStringLiteral("Rock.txt")), "Other\r\n    Other song\r\n");
    EXPECT_EQ(selectionCount(), 0);
    // Back to the first database, whose single row shows that the run emptied only the other
    // selection.
    catalogue = saved;
    EXPECT_EQ(selectionCount(), 1);
}

} // namespace

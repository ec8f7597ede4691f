// Configuration, connection texts and opening.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db_fixture.h"
#include "platform/appfolder.h"
#include "platform/ini.h"

using testing_support::TempHome;

// Checks how the database object's settings become a connection text, and what callers get when
// that text can or cannot be opened. The tests on the Catalogue fixture run statements against a
// real temporary file; the others build a bare object beside a temporary home and look at its
// settings, tags and ini helpers. The kind set by setTipoLectura decides the form of the text,
// whether an empty folder is filled in, and which failure a statement reports. Failures show up in
// SQLSucceded and Reason, and in some cases also as a message that the dialogs double records.
TEST_F(Catalogue, SetADOFieldsPointsAtTheCatalogueInTheProgramFolder)
{
    // The folder must end in a separator, because the connection text joins it directly to the
    // file name.
    const QString folder = home.appFolder() + u'/';
    EXPECT_EQ(ADO.DirBase(), folder);
    EXPECT_EQ(ADO.DataBaseName(), QStringLiteral("MP3s"));
    EXPECT_EQ(ADO.TableName(), QStringLiteral("MP3s"));
    EXPECT_EQ(ADO.TipoLectura(), LecturaJet40);
    EXPECT_EQ(ADO.tLectura, 1);
    EXPECT_EQ(ADO.GetStringConnection(), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder
                                             + QStringLiteral("MP3s.mdb;Persist Security Info=False;Jet OLEDB"));
    EXPECT_EQ(ADO.GetProviderAndDataSource(),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder + QStringLiteral("MP3s.mdb"));

    // The text names Jet, yet the file behind it is an SQLite database, so a statement is run to
    // show that the object really opens it.
    ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLSelect);
    EXPECT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
}

TEST(ADOclassConfiguration, ConnectionTextOfEachKind)
{
    TempHome home;
    ADOclass ADO;
    ADO.setDirBase(QStringLiteral("/data/"));
    ADO.setDataBaseName(QStringLiteral("MP3s"));
    ADO.setSQLServerName(QStringLiteral("srv"));
    ADO.setSQLUserID(QStringLiteral("me"));
    ADO.setSQLPass(QStringLiteral("pw"));
    struct Case { int kind; bool integrated; const char *text; };
    // The integrated flag matters for kind 2, where it replaces the user and password with SSPI.
    // Kind 4 points at the folder alone, without a database name, and kinds with no provider give
    // an empty text.
    const Case cases[] = {
        {0, false, "Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=/data/MP3s.mdb;Jet OLEDB"},
        {1, false, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/MP3s.mdb;Persist Security Info=False;Jet OLEDB"},
        {2, true, "Provider=SQLOLEDB;Integrated Security=SSPI;Initial Catalog=MP3s;Data Source=srv"},
        {2, false, "driver={SQL Server};uid=me;pwd=pw;server=srv;dataBase=MP3s"},
        {3, false, ""},
        {4, false, "Provider=MSDASQL.1;Persist Security Info=False;Data Source=dBASE Files;Initial Catalog=/data/"},
        {7, false, ""},
        {-1, false, ""},
    };
    for (const Case &c : cases) {
        ADO.setTipoLectura(c.kind);
        // One object serves all the cases, so the flag is set every round; otherwise the true of
        // one case would carry over into the next.
        ADO.setSQLIntegratedSecurity(c.integrated);
        EXPECT_EQ(ADO.GetStringConnection(), QString::fromUtf8(c.text)) << c.kind;
    }
    ADO.setSQLIntegratedSecurity(false);
    ADO.setSQLServerName({});
    ADO.setSQLUserID({});
    ADO.setSQLPass({});
    ADO.setTipoLectura(LecturaSQLServer);
    // Empty settings leave their keys in the text with nothing after the equals sign, rather than
    // dropping them.
    EXPECT_EQ(ADO.GetStringConnection(), QStringLiteral("driver={SQL Server};uid=;pwd=;server=;dataBase=MP3s"));
    EXPECT_EQ(ADO.GetProviderAndDataSource(), QStringLiteral("driver={SQL Server};"));
}

TEST(ADOclassConfiguration, AnEmptyDirBaseBecomesTheProgramFolder)
{
    TempHome home;
    // The two Jet kinds need a folder to find their file, so Initialize fills an empty one in.
    for (int kind : {0, 1}) {
        ADOclass ADO;
        ADO.setTipoLectura(kind);
        EXPECT_TRUE(ADO.Initialize().isNull());
        EXPECT_EQ(ADO.DirBase(), home.appFolder() + u'/');
    }
    // The other kinds keep the folder empty, even kind 4, whose text uses it.
    for (int kind : {2, 3, 4}) {
        ADOclass ADO;
        ADO.setTipoLectura(kind);
        ADO.Initialize();
        EXPECT_EQ(ADO.DirBase(), QString()) << kind;
    }
    // A program folder at the root gives a single separator.
    qputenv("TUNEKIT_HOME", "/");
    ADOclass root;
    root.setTipoLectura(LecturaJet40);
    root.Initialize();
    EXPECT_EQ(root.DirBase(), QStringLiteral("/"));
    EXPECT_EQ(ADOclassPeer::GetAppDir(root), QStringLiteral("/"));
    SetADOFields(root);
    EXPECT_EQ(root.DirBase(), QStringLiteral("/"));
}

TEST(ADOclassConfiguration, ResetEmptiesTheListsAndTableOnly)
{
    TempHome home;
    testing_support::ScriptedDialogs dialogs;
    ADOclass ADO;
    SetADOFields(ADO);
    ADO.AddCampo(QStringLiteral("Title"), ado::vbString);
    ADO.AddCampoClave(QStringLiteral("Path"), ado::vbString);
    ADO.Reset();
    EXPECT_EQ(ADO.TableName(), QString());
    EXPECT_EQ(ADO.DataBaseName(), QStringLiteral("MP3s"));
    EXPECT_EQ(ADO.DirBase(), home.appFolder() + u'/');
    EXPECT_EQ(ADO.TipoLectura(), LecturaJet40);
    // Each of the next two setters shows a message for which no answer is scripted, so unscripted
    // messages are let through first.
    dialogs.allowUnscriptedMessages();
    // Setting a name that is in neither list shows a message and adds nothing, which proves that
    // Reset emptied both lists. Fields and keys have messages of their own.
    ADO.SetCampo(QStringLiteral("Title"), QStringLiteral("x"));
    ADO.SetCampoClave(QStringLiteral("Path"), QStringLiteral("x"));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("Campo no encontrado."), QStringLiteral("Campo clave no encontrado.")}));
}

TEST(ADOclassConfiguration, ExpandConnectionTagsAndGetBaseName)
{
    TempHome home;
    testing_support::ScriptedDialogs dialogs;
    ADOclass ADO;
    // With no folder set, the tag takes the program folder and a separator. Tags match in any
    // case.
    EXPECT_EQ(ADOclassPeer::ExpandConnectionTags(ADO, QStringLiteral("Data Source=[dirbase]x")).toString(),
              QStringLiteral("Data Source=") + home.appFolder() + QStringLiteral("/x"));
    ADO.setDirBase(QStringLiteral("/db"));
    ADO.setDataBaseName(QStringLiteral("MP3s"));
    // A separator is added to a folder that lacks one: /db, then /, then MP3s and .mdb give
    // /db/MP3s.mdb.
    EXPECT_EQ(ADOclassPeer::ExpandConnectionTags(ADO, QStringLiteral("[DIRBASE][NombreBase].mdb")).toString(),
              QStringLiteral("/db/MP3s.mdb"));
    EXPECT_EQ(ADOclassPeer::ExpandConnectionTags(ADO, QStringLiteral("no tags")).toString(),
              QStringLiteral("no tags"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ADO.setDataBaseName({});
    // The answer has to be queued before the call, since the message appears while the tag is
    // being expanded.
    dialogs.answer(platform::vbOK);
    // A missing database name empties the whole result instead of leaving a bare .mdb behind.
    EXPECT_EQ(ADOclassPeer::ExpandConnectionTags(ADO, QStringLiteral("[NOMBREBASE].mdb")).toString(), QString());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("No se determinó el nombre de la base de datos")});

    ADO.setDataBaseName(QStringLiteral("MP3s"));
    ADO.setDirBase(QStringLiteral("/db/"));
    ADO.setTipoLectura(LecturaJet40);
    // The name matches in any case, but the result uses the configured spelling. Jet adds the
    // extension and a semicolon; SQL Server below adds neither.
    EXPECT_EQ(ADO.GetBaseName(QStringLiteral("mp3s")), QStringLiteral("/db/MP3s.mdb;"));
    ADO.setTipoLectura(LecturaSQLServer);
    EXPECT_EQ(ADO.GetBaseName(QStringLiteral("MP3s")), QStringLiteral("/db/MP3s"));
    // A text that is not the database's name, such as a whole statement, gives an empty string.
    EXPECT_EQ(ADO.GetBaseName(QStringLiteral("SELECT * FROM MP3s")), QString());
}

TEST(ADOclassConfiguration, IniFilesReadAsThePrivateProfileCallsDid)
{
    TempHome home;
    ADOclass ADO;
    const QString file = home.write(QStringLiteral("t.ini"),
                                    "[Main]\r\nName=Tunedeck\r\nEmpty=\r\nLong=" + QByteArray(6000, 'x') + "\r\n");
    const QString main = QStringLiteral("Main");
    EXPECT_EQ(ADO.GetIniStr(file, main, QStringLiteral("name"), QStringLiteral("d")), QVariant(QStringLiteral("Tunedeck")));
    EXPECT_EQ(ADO.GetIniStr(file, main, QStringLiteral("Missing"), QStringLiteral("d")), QVariant(QStringLiteral("d")));
    // The default stands in for a missing key or file, not for a key that is present with an empty
    // value: that gives an invalid variant.
    EXPECT_FALSE(ADO.GetIniStr(file, main, QStringLiteral("Empty"), QStringLiteral("d")).isValid());
    EXPECT_FALSE(ADO.GetIniStr(file, main, QStringLiteral("Missing"), QString()).isValid());
    EXPECT_EQ(ADO.GetIniStr(home.file(QStringLiteral("none.ini")), main, QStringLiteral("Name"), QStringLiteral("d")),
              QVariant(QStringLiteral("d")));
    // The default buffer holds 5000 characters with one kept for the terminator, so 4999 of the
    // 6000 come back.
    EXPECT_EQ(ADO.GetIniStr(file, main, QStringLiteral("Long"), QString()).toString().size(), 4999);
    int length = 1;
    // A buffer of one has room for the terminator alone, so nothing is read and the length is left
    // as it was.
    EXPECT_FALSE(ADO.GetIniStr(file, main, QStringLiteral("Name"), QString(), &length).isValid());
    EXPECT_EQ(length, 1);
    length = 20;
    EXPECT_EQ(ADO.GetIniStr(file, main, QStringLiteral("Name"), QString(), &length), QVariant(QStringLiteral("Tunedeck")));
    // After a successful read the length comes back as 5000, not as the 8 characters of the value.
    // A caller that wants a limit must set it before each call.
    EXPECT_EQ(length, 5000);

    // Success is an invalid variant here as well, so the write is confirmed by reading the key
    // back by another route. The older key must survive it.
    EXPECT_FALSE(ADO.PutIniStr(file, main, QStringLiteral("New"), QStringLiteral("v")).isValid());
    EXPECT_EQ(platform::ini::read(file, main, QStringLiteral("New")), std::optional<QString>(QStringLiteral("v")));
    EXPECT_EQ(ADO.GetIniStr(file, main, QStringLiteral("Name"), QString()), QVariant(QStringLiteral("Tunedeck")));

    const QChar nul(u'\0');
    struct Case { QString in, out; };
    // Trailing nulls are cut, but one between other characters stays; a text of nothing but nulls
    // becomes empty.
    const Case cases[] = {
        {QStringLiteral("abc") + nul + nul, QStringLiteral("abc")},
        {QStringLiteral("a") + nul + QStringLiteral("b"), QStringLiteral("a") + nul + QStringLiteral("b")},
        {QString(3, nul), QString()},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADO.Trim0(c.in).toString(), c.out);
}

TEST_F(Catalogue, AMissingOrForeignFileIsNotValidDataBaseAndIsNeverCreated)
{
    // The length is given because the bytes contain nulls: without it the array would end after
    // the 15 characters of the first words.
    const QByteArray notADatabase("Standard Jet DB\0\0\0 and more", 28);
    // The rounds are no file at all, a file of another format, and an empty file.
    for (int variant = 0; variant < 3; ++variant) {
        QFile::remove(file);
        if (variant == 1)
            home.write(QStringLiteral("app/MP3s.mdb"), notADatabase);
        if (variant == 2)
            home.write(QStringLiteral("app/MP3s.mdb"), QByteArray());
        // A database still held from an earlier statement could answer in place of the file just
        // put there, so idle ones are closed first.
        ado::closeIdleDatabases();
        const SQLResult r = ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLSelect);
        EXPECT_FALSE(ADO.SQLSucceded);
        EXPECT_EQ(ADO.Reason, QStringLiteral("Not ValidDataBase"));
        // A failed SELECT still hands back a recordset, closed and without fields, so callers can
        // ask its state without a null check.
        ASSERT_TRUE(r.recordset());
        EXPECT_EQ(r.recordset()->State(), ado::adStateClosed);
        EXPECT_EQ(r.recordset()->Fields().Count(), 0);
        // In round 0 the file must still be missing: opening does not create it.
        EXPECT_EQ(QFileInfo::exists(file), variant != 0);
        // Each kind of result as a failed statement gives it.
        EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("DELETE FROM Lists"), SQLDelete).value(), QVariant(false));
        EXPECT_TRUE(ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES ('a', 'b')"), SQLInsert).IsEmpty());
        EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("PRAGMA user_version"), SQLOther).value(), QVariant(0));
        EXPECT_EQ(ADO.Reason, QStringLiteral("Not ValidDataBase"));
    }
    // A bad file is reported through Reason alone, unlike the missing provider in the next test,
    // which also shows a message.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file of the last round is still zero bytes long, so the attempts to open it wrote no
    // database header into it.
    EXPECT_EQ(f.size(), 0);
}

TEST_F(Catalogue, OtherProvidersFailWithAReasonAndAMessage)
{
    ADO.setTipoLectura(LecturaSQLServer);
    // Queued beforehand because the failed connection shows a message during the statement.
    dialogs.answer(platform::vbOK);
    const SQLResult r = ADO.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s"), SQLSelect);
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.Reason, QStringLiteral("Error: Provider cannot be found. It may not be properly installed."));
    EXPECT_EQ(r.recordset()->State(), ado::adStateClosed);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Couldn't connect.")});

    // No data source at all (kind 3, or any unknown kind): nothing opened, no
    // message, and the statement reports that it did not run.
    for (int kind : {3, 7}) {
        ADO.setTipoLectura(kind);
        ADO.ExecuteSQL(QStringLiteral("DELETE FROM Lists"), SQLDelete);
        EXPECT_FALSE(ADO.SQLSucceded);
        EXPECT_EQ(ADO.Reason, QStringLiteral("No data source."));
    }
    // Still the one message from the SQL Server attempt: the kinds without a data source added
    // none.
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM Lists")), 0);
}

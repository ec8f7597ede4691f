/*
 * Sets up a main window over a small catalogue whose rows point at song files really on disk, so
 * commands can change both and a test can check both. SetUp writes the files, then their rows and
 * the CDs over a connection of its own, and only then opens the window and lists every song. Tests
 * select rows by key, run a command, and compare the list, the database, the folder and the
 * recorded calls. TearDown destroys the window before it closes the idle databases.
 */
#pragma once
// A catalogue window over real song files in a temp folder: MP3 files with an
// ID3v2 tag, with an ID3v1 block alone, on a CD and on a fixed disk, their
// catalogue rows (one file catalogued twice), three CDs, and a recorder of
// what the commands ask of the player and the tag editor.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/ui/browsing.h"
#include "catalogue/ui/catalogue_files.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/list_view_fill.h"
#include "catalogue/ui/song_actions.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/ui/keyed_list.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "support/catalogue_fixture.h"
#include "support/mp3_builder.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

namespace file_commands_fixture {

struct SongCall {
    QString what; // "Play", "Add", "Edit"
    QString path;
    // The list the command came from; stays null for "Edit", which is given no list.
    const platform::KeyedListView *list = nullptr;
    bool operator==(const SongCall &) const = default;
};

class RecordingSongs final : public SongActions {
public:
    void PlayMP3(const QString &File, platform::KeyedListView &list) override { calls.push_back({"Play", File, &list}); }
    void AddToPlayList(const QString &File, platform::KeyedListView &list) override
    {
        calls.push_back({"Add", File, &list});
    }
    void OpenTagEditor(const QString &File) override { calls.push_back({"Edit", File, nullptr}); }
    // Kept in the order of the calls, so a test can compare the whole sequence.
    std::vector<SongCall> calls;
};

// The tag stands before the audio, which is four frames of 417 bytes. Lyrics and padding are
// included, so a rewrite of the tag has more than plain text fields to keep.
inline QByteArray v2Song(const QString &title, const QString &artist)
{
    using namespace testing_support;
    return ID3v2TagBuilder(3).text("TIT2", title).text("TPE1", artist).text("TALB", QStringLiteral("Album"))
               .text("TCON", QStringLiteral("(17)")).lyrics(QString(), QStringLiteral("la la")).padding(64).bytes()
           + mpegFrames(mpegHeader(), 417, 4);
}

// The block comes after the audio because ID3v1 data is read from the end of a file.
inline QByteArray v1Song(const QByteArray &title, const QByteArray &artist)
{
    using namespace testing_support;
    return mpegFrames(mpegHeader(), 417, 4)
           + id3v1Block({.title = title, .artist = artist, .album = "Old Album", .year = "1999", .track = 3, .genre = 9});
}

class FileCommandsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        music = home.path() + QStringLiteral("/music");
        yellow = home.write(QStringLiteral("music/Coldplay/Yellow.mp3"), v2Song(QStringLiteral("Yellow"), QStringLiteral("Coldplay")));
        clocks = home.write(QStringLiteral("music/Coldplay/Clocks.mp3"), v1Song("Clocks", "Coldplay"));
        waterloo = home.write(QStringLiteral("music/Abba/Waterloo.mp3"), v2Song(QStringLiteral("Waterloo"), QStringLiteral("ABBA")));
        std::vector<testing_support::Mp3Row> rows(4);
        rows[0] = {QStringLiteral("Yellow"), QStringLiteral("Coldplay"), {}, {}, {}, {}, {}, yellow, 1};
        // The null CD marks a file that belongs to no CD; the last value of the other rows is a CD
        // ID.
        rows[1] = {QStringLiteral("Clocks"), QStringLiteral("Coldplay"), {}, {}, {}, {}, {}, clocks, QVariant::fromValue(nullptr)};
        rows[2] = {QStringLiteral("Waterloo"), QStringLiteral("ABBA"), {}, {}, {}, {}, {}, waterloo, 2};
        rows[3] = rows[0]; // a duplicated entry of Yellow
        // Path and CD stay the same and only the artist differs, so the catalogue has four rows
        // for three files.
        rows[3].Artist = QStringLiteral("Chris Martin");
        ASSERT_TRUE(testing_support::addRows(catalogue, rows));
        ado::Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + catalogue;
        ASSERT_FALSE(c.Open());
        // The insertion order gives the IDs 1, 2 and 3 that tests use in row keys such as "(1".
        // The label is the same for all three, so only the description tells them apart.
        for (const char *cd : {"Coldplay CD", "Abba Gold", "Empty CD"})
            ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES (?, ?)"),
                                   {QStringLiteral("LABEL"), QString::fromUtf8(cd)}));
        c.Close();

        SetADOFields(ado);
        settings = ReadAppSettings();
        // The window is built on ado and the settings, so both must be ready by now, and the
        // recorder below can be set only once the window exists.
        window = std::make_unique<frmMain>(ado, settings);
        window->LoadTreeView(QString());
        files().setSongActions(&songs);
        listAll();
    }
    void TearDown() override
    {
        window.reset();
        SetLanguageFilePath(QString());
        ado::closeIdleDatabases();
    }

    FileCommands &files() { return window->Files().files; }
    platform::KeyedListView &LV() { return *window->LV; }

    // Every catalogue row in `list`, by path.
    void listAll(platform::KeyedListView *list = nullptr)
    {
        const SQLResult rows = ado.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s ORDER BY Path"), SQLSelect);
        ASSERT_TRUE(rows.recordset());
        qint32 fills = 0;
        FillListView(list ? *list : LV(), rows.recordset().get(), fills);
    }
    // The CD rows of the "By CD" grouping in LV, as a click on its node lists them.
    void listCDs()
    {
        ASSERT_TRUE(window->TV->selectNode(QStringLiteral("ByCD")));
        window->Browse().activation.TV_NodeClick(QStringLiteral("ByCD"));
        // Stops here if CD 1 is not listed, so a later select does not fail for a less obvious
        // reason.
        ASSERT_GE(LV().rows().findRow(QStringLiteral("(1")), 0);
    }
    void select(const QString &key, platform::KeyedListView *list = nullptr)
    {
        platform::KeyedListView &l = list ? *list : LV();
        const int row = l.rows().findRow(key);
        ASSERT_GE(row, 0) << key.toStdString();
        l.selectOnly(row);
    }
    void selectFile(const QString &path, platform::KeyedListView *list = nullptr) { select(QStringLiteral("/") + path, list); }
    // Reads by the catalogue's file path instead of through ado, so the result does not rest on
    // the connection under test.
    long long count(const QString &sql) { return testing_support::valueFromOutside(catalogue, sql); }
    QStringList pathsInCatalogue()
    {
        QStringList out;
        const SQLResult rows = ado.ExecuteSQL(QStringLiteral("SELECT Path FROM MP3s ORDER BY Path"), SQLSelect);
        // A failed query gives no recordset, and the loop then leaves the list empty.
        for (auto &rs = rows.recordset(); rs && !rs->Eof(); rs->MoveNext())
            out << rs->Value(0).toString();
        return out;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives "<missing>", so it is not mistaken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QStringList entries(const QString &folder)
    {
        // Hidden and system files are included so that leftovers of a file operation show up, and
        // sorting by name keeps comparisons stable.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
    QString catalogue, music, yellow, clocks, waterloo;
    ADOclass ado;
    AppSettings settings;
    // The recorder is declared after the window and would be destroyed before it, so TearDown
    // resets the window while the recorder still exists.
    std::unique_ptr<frmMain> window;
    RecordingSongs songs;
};

} // namespace file_commands_fixture

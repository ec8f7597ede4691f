#pragma once
// A catalogue to browse: a fresh copy of the shipped catalogue in a temp
// program folder, filled with rows that try the groupings (letter case and
// blank variants, empty and missing values, accents, one album under two
// artists, nested folders and folders that differ only in case, a CD without
// files and a CD that is gone, a title holding "%" and "_", a duplicated
// entry), with playlists in each line-end style, and the windows' pictures.
#include <QIcon>
#include <QPixmap>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/models/keyed_tree_model.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

namespace browse_fixture {

inline QVariant null() { return QVariant::fromValue(nullptr); }

struct Row {
    QVariant Title, Artist, Album, Year, Comment, Genre, Path, Disk_Label;
};

inline std::vector<Row> catalogueRows()
{
    const QVariant none = null();
    auto s = [](const char *text) { return QVariant(QString::fromUtf8(text)); };
    return {
        {s("Yesterday"), s("The Beatles"), s("Help!"), s("1965"), s(""), s("Pop"), s("/music/Beatles/Yesterday.mp3"), none},
        {s("Help"), s("The Beatles"), s("Help!"), s("1965"), s(""), s("Pop"), s("/music/Beatles/Help.mp3"), none},
        // A duplicated entry: the same file twice in the catalogue.
        {s("Help"), s("The Beatles"), s("Help!"), s("1965"), s(""), s("Pop"), s("/music/Beatles/Help.mp3"), none},
        // Letter case and blank variants of a title and an artist, in a folder
        // that differs from the one above only in case.
        {s("yesterday "), s(" the beatles "), s("help!"), s("1965"), s(""), s("Pop"), s("/music/beatles/yesterday.mp3"), none},
        {s("Help (live)"), s("The Beatles"), s("Live"), s("1966"), s("bootleg"), s("Pop"), s("/music/Beatles/Live/Help (live).mp3"), none},
        {s("Yellow"), s("Coldplay"), s("Parachutes"), s("2000"), s("debut"), s("Rock"), s("/music/Coldplay/Yellow.mp3"), 1},
        // One album under two artists.
        {s("100% _Pure_"), s("Zed"), s("Greatest Hits"), s("1999"), s(""), s("Rock"), s("/music/Zed/100% _Pure_.mp3"), none},
        {s("100 XPure!"), s("Zed"), s("Greatest Hits"), s("1999"), s(""), s("Rock"), s("/music/Zed/100 XPure!.mp3"), none},
        {s("Dancing Queen"), s("ABBA"), s("Greatest Hits"), s("1976"), s(""), s("Pop"), s("/music/Abba/Dancing Queen.mp3"), 2},
        {s("A"), s("ABBA"), s("Arrival"), s("1976"), s(""), s("Pop"), s("/music/Abba/A.mp3"), 2},
        {s("Été"), s("Édith Piaf"), s("La Vie en rose"), s("1947"), s(""), s("Chanson"), s("/music/Édith/Été.mp3"), none},
        {s("Eden"), s("Eagles"), s("Hotel"), s("1976"), s(""), s("Rock"), s("/music/Eagles/Eden.mp3"), none},
        {s(""), s(""), s(""), s(""), s(""), s(""), s("/music/Unknown/track01.mp3"), none},
        {none, none, none, none, none, none, s("/music/Unknown/track02.mp3"), none},
        // A row whose CD is no longer in the CD collection.
        {s("Lost"), s("Nobody"), s(""), s(""), s(""), s(""), s("/media/cdrom/Lost.mp3"), 99},
    };
}

// Pictures of every key the tree, list, pane and bar use.
inline platform::ImageMap pictures()
{
    platform::ImageMap images;
    const char *keys[] = {"closed", "open", "MP3", "M3U", "CD"};
    int hue = 0;
    for (const char *key : keys) {
        QPixmap p(32, 32);
        p.fill(QColor::fromHsv(hue, 200, 200));
        hue += 60;
        images.insert(QString::fromLatin1(key), QIcon(p));
    }
    return images;
}

// The rows of catalogueRows() and three CDs, two with files and one without
// (IDs 1 to 3), into the open catalogue.
inline void addRowsAndCDs(ado::Connection &c)
{
    for (const Row &r : catalogueRows()) {
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO MP3s (Title, Artist, Album, Year, Comment, Genre, "
                                              "Lyrics, Path, Disk_Label) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)"),
                               {r.Title, r.Artist, r.Album, r.Year, r.Comment, r.Genre, r.Path, r.Disk_Label}));
    }
    for (const char *cd : {"Coldplay CD", "Abba Gold", "Empty CD"})
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES (?, ?)"),
                               {QStringLiteral("LABEL"), QString::fromUtf8(cd)}));
}

class BrowseCatalogue : public testing::Test {
protected:
    void SetUp() override
    {
        file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        SetADOFields(ADO);
        ado::Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        ASSERT_FALSE(c.Open());
        addRowsAndCDs(c);
        // Playlists: extended with CR LF, plain with LF, extended with CR alone,
        // Windows-1252, empty, missing; one name differing from another in case.
        const QString here = home.path() + QStringLiteral("/music/");
        playlist(c, QStringLiteral("Mix"), QStringLiteral("lists/mix.m3u"),
                 "#EXTM3U\r\n#EXTINF:123,The Beatles - Yesterday\r\n" + (here + QStringLiteral("Beatles/Yesterday.mp3")).toUtf8()
                     + "\r\n#EXTINF:200,Coldplay - Yellow\r\n../music/Coldplay/Yellow.mp3\r\n");
        playlist(c, QStringLiteral("Plain"), QStringLiteral("lists/plain.m3u"),
                 "sub/One.mp3\nfile:///music/Caf%C3%A9/Two.mp3\n/abs/Three.MP3\n");
        playlist(c, QStringLiteral("Old Mac"), QStringLiteral("lists/old.m3u"),
                 "#EXTM3U\r#EXTINF:5,Caf\xc3\xa9\rcafe.mp3\r");
        playlist(c, QStringLiteral("latin"), QStringLiteral("lists/latin.m3u"), "#EXTM3U\n#EXTINF:1,Caf\xe9\nCaf\xe9.mp3\n");
        playlist(c, QStringLiteral("mix"), QStringLiteral("lists/other mix.m3u"), "x.mp3\r\n");
        playlist(c, QStringLiteral("Empty"), QStringLiteral("lists/empty.m3u"), "");
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"),
                               {QStringLiteral("Gone"), home.path() + QStringLiteral("/lists/gone.m3u")}));
    }
    void TearDown() override { ado::closeIdleDatabases(); }

    void playlist(ado::Connection &c, const QString &name, const QString &relative, const QByteArray &bytes)
    {
        const QString path = home.write(relative, bytes);
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"), {name, path}));
    }

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    QString file;
    ADOclass ADO;
    platform::ImageMap images = pictures();
};

} // namespace browse_fixture

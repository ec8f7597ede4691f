#pragma once
// What the tests of the shipped files share: the files as the build put them
// into the program folder, and a small catalogue to show them against.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "catalogue/browse_fixture.h"
#include "platform/ado/connection.h"
#include "platform/player/player.h"
#include "shell/translation.h"
#include "support/catalogue_fixture.h"
#include "support/fake_player.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

namespace shipped_testing {

// A file of the built program folder.
inline QString shipped(const QString &name)
{
    return QStringLiteral(TUNEKIT_BIN_DIR "/") + name;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program folder of `home` with a catalogue of the browsing fixture's
// rows, its three CDs and a playlist: every grouping has nodes.
inline void fillCatalogue(const testing_support::TempHome &home)
{
    const QString file = testing_support::freshCatalogue(home);
    ASSERT_FALSE(file.isEmpty());
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ASSERT_FALSE(c.Open());
    browse_fixture::addRowsAndCDs(c);
    for (const char *name : {"Mix", "Road"}) {
        const QString list = home.write(QStringLiteral("lists/%1.m3u").arg(QLatin1String(name)),
                                        "#EXTM3U\r\n#EXTINF:123,The Beatles - Yesterday\r\n/music/Beatles/Yesterday.mp3\r\n");
        ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"),
                               {QString::fromLatin1(name), list}));
    }
    c.Close();
}

// The shipped Spanish language file's name in the program folder.
inline const QString kSpanish = QStringLiteral("Espa\u00f1ol.wlg");

// A program folder with the browsing catalogue and the shipped Spanish file,
// dialogs that answer every message, and a player that is not running.
class ShippedSpanishTest : public testing::Test {
protected:
    void SetUp() override
    {
        fillCatalogue(home);
        const QByteArray spanish = bytesOf(shipped(kSpanish));
        ASSERT_FALSE(spanish.isEmpty()) << "no " << kSpanish.toStdString() << " in the program folder";
        home.write(QStringLiteral("app/") + kSpanish, spanish);
        dialogs.allowUnscriptedMessages();
        player.running = false;
    }
    void TearDown() override
    {
        SetLanguageFilePath(QString());
        ado::closeIdleDatabases();
    }

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    testing_support::FakePlayer player;
    platform::player::PlayerScope playerScope{player};
};

} // namespace shipped_testing

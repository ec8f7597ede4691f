#pragma once
// The catalogue window's player over a scripted player: a fresh catalogue, the
// catalogue window (offscreen), the dialogs double, the shell double, a fake
// clock for the wait on a
// starting player, songs written as MP3 files, and a list whose selected row
// has the cells a test gives it; or songs catalogued and listed in the
// window's own list.
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/ui/activation.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/catalogue_player.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/played_list.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/player/player.h"
#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "platform/ui/keyed_list.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "support/catalogue_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

namespace player_fixture {

// The selected row of a list, by its cells.
class ListDouble final : public PlayedList {
public:
    QHash<QString, QString> cells;
    int paneShows = 0;

    std::optional<QString> SelectedCell(const QString &key) const override
    {
        const auto it = cells.constFind(key);
        return it == cells.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void ShowWebInfo() override { ++paneShows; }
};

class PlayerFixture : public testing::Test {
protected:
    void SetUp() override
    {
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        SetADOFields(ado);
        settings = ReadAppSettings();
        playerFolder = home.path() + QStringLiteral("/player/");
        ASSERT_TRUE(platform::registry::setValue(platform::registry::Hive::ClassesRoot,
                                                 QString::fromUtf16(platform::player::kPlayCommandKey), {},
                                                 u'"' + playerFolder + QStringLiteral("audacious\" \"%1\"")));
        window = std::make_unique<frmMain>(ado, settings);
        player = std::make_unique<CataloguePlayer>(*window, clock);
    }
    void TearDown() override
    {
        player.reset();
        window.reset();
        ado::closeIdleDatabases();
        SetLanguageFilePath(QString());
    }

    // An MP3 file with these ID3v2 texts (none when all are empty).
    QString song(const QString &name, const QString &artist, const QString &title, const QString &lyrics = {})
    {
        QByteArray tag;
        if (!artist.isEmpty() || !title.isEmpty() || !lyrics.isEmpty()) {
            testing_support::ID3v2TagBuilder builder(3);
            builder.text("TPE1", artist).text("TIT2", title);
            if (!lyrics.isEmpty())
                builder.lyrics({}, lyrics);
            tag = builder.bytes();
        }
        return home.write(QStringLiteral("music/") + name,
                          tag + testing_support::mpegFrames(testing_support::mpegHeader(), 417, 4));
    }
    // Lists these songs (catalogued under artist "W", titled by their file
    // names) in the window's list, shown; returns the list.
    platform::KeyedListView &listed(const QStringList &files)
    {
        std::vector<testing_support::Mp3Row> rows;
        for (const QString &file : files) {
            testing_support::Mp3Row row;
            row.Artist = QStringLiteral("W");
            row.Title = QFileInfo(file).completeBaseName();
            row.Path = file;
            rows.push_back(row);
        }
        EXPECT_TRUE(testing_support::addRows(catalogue, rows));
        window->resize(900, 600);
        window->show();
        window->LoadTreeView(QString());
        window->Browse().activation.OpenNode(QStringLiteral("#W"));
        return *window->LV;
    }
    // Double-clicks the list's row of `file`.
    void doubleClick(platform::KeyedListView &lv, const QString &file)
    {
        for (int row = 0; row < lv.rows().count(); ++row) {
            if (lv.rows().cell(row, QStringLiteral("Path")) != file)
                continue;
            const QRect at = lv.visualRect(lv.rows().index(row, 1));
            QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, at.center());
            QTest::mouseDClick(lv.viewport(), Qt::LeftButton, {}, at.center());
            return;
        }
        ADD_FAILURE() << "not listed: " << file.toStdString();
    }
    QString panel(const char *key) const { return window->Panel(QLatin1String(key))->text(); }
    // The programs started, in order.
    QStringList started() const
    {
        QStringList programs;
        for (const testing_support::ShellCall &call : shell.calls())
            if (call.kind == testing_support::ShellCall::StartProgram)
                programs << call.program;
        return programs;
    }
    QString playlistFile() const { return playerFolder + QStringLiteral("WINAMP.m3u"); }

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    testing_support::FakeClock clock;
    testing_support::FakePlayer fake;
    platform::player::PlayerScope playerScope{fake};
    testing_support::RecordingShell shell;
    QString catalogue;
    QString playerFolder;
    ADOclass ado;
    AppSettings settings;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<CataloguePlayer> player;
    ListDouble list;
};

} // namespace player_fixture

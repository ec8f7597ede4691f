#pragma once
// What the catalogue-row, tag-writer and lyrics tests share: the database
// tests' fresh catalogue with the dialogs double (every message box allowed
// and recorded), a fake clock, fake volumes, a progress recorder, a fake
// player (installed, not running unless a test starts it) and the writer's
// setup.
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include "db/db_fixture.h"
#include "platform/clock.h"
#include "platform/player/player.h"
#include "platform/progress.h"
#include "support/fake_clock.h"
#include "support/fake_player.h"
#include "support/fake_volumes.h"
#include "support/catalogue_fixture.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "tags/catalogue_row.h"
#include "tags/tag_writer.h"

namespace testing_support {

class ProgressRecorder final : public platform::ProgressSink {
public:
    QStringList texts;
    void setProgressText(const QString &text) override { texts << text; }
};

class RowsTest : public Catalogue {
protected:
    void SetUp() override
    {
        player.running = false;
        Catalogue::SetUp();
        dialogs.allowUnscriptedMessages();
        setup.BackUpFiles = false;
        setup.Progress = &progress;
        setup.Clock = &clock;
    }

    // A file in the temp folder's music folder.
    QString music(const QString &relative, const QByteArray &bytes) const
    {
        return home.write(QStringLiteral("music/") + relative, bytes);
    }
    QByteArray bytesOf(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts a row for `path` into the catalogue, the other columns as the row builder fills them.
    void catalogueRow(const QString &path, const QString &title = QStringLiteral("Title"),
                      const QString &artist = QStringLiteral("Artist"))
    {
        Mp3Row row;
        row.Path = path;
        row.Title = title;
        row.Artist = artist;
        ASSERT_TRUE(addRows(file, {row}));
    }

    FakeClock clock;
    FakeVolumes volumes;
    ProgressRecorder progress;
    FakePlayer player;
    platform::player::PlayerScope playerScope{player};
    // The writer's setup: no backup, the catalogue updated, steps recorded, the fake clock.
    TagWriterSetup setup;
};

} // namespace testing_support

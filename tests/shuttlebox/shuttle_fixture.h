#pragma once
// A source and a target folder of generated MP3 files, Tunedeck's MP3 folder
// set to the target, a registered player (a scripted one unless a test puts
// its own in place), the dialogs and shell doubles and a progress recorder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/player/player.h"
#include "support/fake_clock.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/recording_progress.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

namespace shuttle_testing {

// A small MP3 file: an ID3v2.3 tag with artist and title (when given), about
// `seconds` of 128 kbit/s frames, and an ID3v1 block when `v1` is given.
QByteArray mp3(const QString &artist, const QString &title, int seconds = 2,
               const std::optional<testing_support::ID3v1Fields> &v1 = std::nullopt);
// Bytes that differ from file to file.
QByteArray songBytes(const QString &name);
QByteArray bytesOf(const QString &path);
// The names in a folder, hidden ones too, sorted.
QStringList namesIn(const QString &folder);

class ShuttleTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes `bytes` (or songBytes(name)) to folder + name.
    QString put(const QString &folder, const QString &name, const QByteArray &bytes = {});
    // The player folder the registered play command points into (with "/").
    QString playerFolder() const { return home.path() + QStringLiteral("/player/"); }
    void setMP3Directory(const QString &folder);

    testing_support::TempHome home;
    testing_support::ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
    testing_support::RecordingProgress view;
    testing_support::FakeClock clock;
    testing_support::FakePlayer player;
    platform::player::PlayerScope playerScope{player};
    QString source; // with "/"
    QString target; // with "/"
};

} // namespace shuttle_testing

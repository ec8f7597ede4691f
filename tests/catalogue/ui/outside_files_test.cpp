// Files that come from outside the programs are read only when they are
// regular files: a pipe (which no one may ever write) or a device in the
// place of a report, a playlist, the player's playlist, a song, a history,
// the tips or a settings file is refused at once with what it is, and nothing waits on it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "catalogue/integrity_report.h"
#include "catalogue/m3u_reader.h"
#include "platform/ini.h"
#include "platform/locked_file.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmTip.h"
#include "shell/winamp.h"
#include "support/child_process.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "tags/mp3info.h"

using namespace Qt::StringLiterals;

TEST(OutsideFiles, APipeOrADeviceIsRefusedAtOnceWithWhatItIs)
{
    testing_support::TempHome home;
    const QString pipe = home.file(u"in the way"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

    // Each reader in turn; the child ends with the number of the first that
    // took the pipe for a file, 0 when none did. One that waits on the pipe
    // keeps the child from ending.
    frmTip tips;
    // The player's playlist file is read from its folder: a pipe of its name
    // there, or a link of its name to the device.
    const QString pipeFolder = home.path() + u"/player-pipe/"_s, deviceFolder = home.path() + u"/player-device/"_s;
    QDir().mkpath(pipeFolder);
    QDir().mkpath(deviceFolder);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeFolder + u"WINAMP.m3u"_s).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, deviceFolder + u"WINAMP.m3u"_s));
    testing_support::ChildProcess readers([&](const std::function<void()> &) {
        for (const QString &path : {pipe, u"/dev/zero"_s}) {
            const QString what = path == pipe ? u"It is a pipe, not a file"_s : u"It is a device, not a file"_s;
            ReportContents report;
            QString why;
            if (ReadReportFile(path, &report, &why) != ReportFileStatus::Unreadable || why != what)
                return 1;
            if (!ReadPlaylistFile(path).isEmpty())
                return 2;
            if (ReadMP3Info(path, false).ReadError != what)
                return 3;
            if (!ReadHistoryFile(path).isEmpty())
                return 4;
            if (platform::readSmallFile(path))
                return 5;
            if (tips.LoadTips(path))
                return 7;
            QString text;
            if (WinampReadPlaylistFile(path == pipe ? pipeFolder : deviceFolder, &text))
                return 8;
            // Never written over what could not be read.
            if (path == pipe && platform::ini::write(path, u"Preferences"_s, u"Skin"_s, u"Blue"_s))
                return 6;
        }
        return 0;
    });
    ASSERT_TRUE(readers.started());
    const std::optional<int> status = readers.wait(120000);
    ASSERT_TRUE(status.has_value()) << "a reader waited on the pipe";
    EXPECT_EQ(*status, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

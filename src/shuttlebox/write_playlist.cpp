#include "shuttlebox/write_playlist.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/files.h"
#include "platform/player/player.h"
#include "platform/player/player_folder.h"
#include "platform/shell.h"
#include "shell/winamp.h"
#include "shuttlebox/shuttle_files.h"
#include "shuttlebox/shuttlebox_settings.h"
#include "tags/mp3info.h"

namespace {

const QString kCaption = QStringLiteral("Creating the new Winamp's Playlist file...");
const QString kEol = QStringLiteral("\r\n");
// Files after the 30th get their path line only.
constexpr int kTitledFiles = 30;
constexpr int kPlayerPollMs = 250;

// A tag's text as the tag codec reads it: cut at the first NUL, blanks trimmed,
// and on one line, as a playlist line must be.
QString field(const QString &text)
{
    QString t = text.left(text.indexOf(QChar(u'\0'))).trimmed();
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

// The title line of a tagged file; empty for a file without tags.
QString titleLine(const QString &path, int playerSeconds)
{
    const TagRead read = ReadMP3Info(path, false);
    QString artist, title;
    if (read.HasV2) {
        artist = read.V2.Artist;
        title = read.V2.Title;
    } else if (read.HasV1) {
        artist = read.V1.Artist;
        title = read.V1.Title;
    } else {
        return {};
    }
    // The player's length where it knows one, else the frame header's.
    const int seconds = playerSeconds > 0 ? playerSeconds : read.Header.Duration;
    return QStringLiteral("#EXTINF:") + QString::number(seconds) + u',' + field(artist) + QStringLiteral(" - ")
           + field(title) + kEol;
}

// Whether the player runs, started where it does not; else why not.
QString playerNotRunning(platform::MonotonicClock &clock)
{
    if (FindWinamp())
        return {};
    // Started once, then looked for until the player layer's bound runs out. A
    // player that could not even be started (its program is gone) is not
    // waited for.
    const QString program = WinampExePath();
    if (!platform::shell().startProgram(program, {}))
        return QStringLiteral("the player \"%1\" could not be started; its lengths are the files' own").arg(program);
    if (platform::waitUntil(clock, platform::player::kStartWaitMs, kPlayerPollMs, [] { return FindWinamp(); }))
        return {};
    return QStringLiteral("the player did not start within %1 seconds; its lengths are the files' own")
        .arg(platform::player::kStartWaitMs / 1000);
}

} // namespace

QStringList WritePlaylist(platform::ProgressWindow &view, platform::MonotonicClock &clock)
{
    const QString what = QStringLiteral("The player's playlist: ");
    QString playerFolder = WinampFolder();
    QString folder = shuttle::TunedeckMP3Directory();
    view.setProgressText(kCaption);
    view.yield();
    if (!QFileInfo(folder).isDir())
        return {what + QStringLiteral("not rewritten, as the MP3 folder \"%1\" does not exist").arg(folder)};
    if (playerFolder.isEmpty())
        return {what + QStringLiteral("not rewritten, as no player is registered")};
    AddBackslash(folder);
    AddBackslash(playerFolder);

    const QStringList files = FilesWithExtension(folder, QStringLiteral("mp3"));
    view.setProgressValue(0);
    view.setProgressMaximum(int(qMax<qsizetype>(files.size(), 1)));
    QStringList failures;
    const QString notRunning = playerNotRunning(clock);
    const bool running = notRunning.isEmpty();
    if (!running)
        failures << what + notRunning;

    QString text = QStringLiteral("#EXTM3U") + kEol;
    int refused = 0;
    int counter = 1;
    for (const QString &f : files) {
        const QString path = folder + f;
        int entry = -1;
        if (running) {
            if (WinampEnqueue(path) == 1)
                entry = WinampListLength() - 1;
            else
                ++refused;
        }
        if (counter <= kTitledFiles)
            text += titleLine(path, entry >= 0 ? WinampEntryLength(entry) : -1);
        text += path + kEol;
        ++counter;
        view.setProgressValue(counter - 1);
        view.yield();
    }
    if (refused > 0)
        failures << what + QStringLiteral("the player did not take %1 of the %2 files").arg(refused).arg(files.size());

    const QString file = playerFolder + QString::fromUtf16(platform::player::kPlaylistFileName);
    QDir().mkpath(playerFolder);
    QSaveFile out(file);
    QString error;
    if (!out.open(QIODevice::WriteOnly) || !platform::writeAll(out, text.toUtf8(), error)
        || !platform::flushAll(out, error) || !out.commit())
        failures << what + QStringLiteral("writing %1: ").arg(file) + (error.isEmpty() ? out.errorString() : error);
    return failures;
}

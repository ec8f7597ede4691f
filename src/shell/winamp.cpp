#include "shell/winamp.h"

#include <QFile>
#include <QStringList>

#include "platform/files.h"
#include "platform/player/player.h"
#include "platform/player/player_folder.h"
#include "platform/textcodec.h"
#include "shell/paths.h"

namespace {

using platform::player::PlayState;
using platform::player::player;

const QString kCrLf = QStringLiteral("\r\n");

int answer(bool done)
{
    return done ? 1 : 0;
}

QString playlistFile(const QString &folder)
{
    return folder + QString::fromUtf16(platform::player::kPlaylistFileName);
}

// The player's playlist file is never larger than this (a path line for each
// of a million entries).
constexpr qint64 kMaxPlaylistBytes = 256LL * 1024 * 1024;

// The player is there and has just written its playlist file.
bool playlistWritten(const QString &folder)
{
    return !folder.isEmpty() && FindWinamp() && WinampWritePlaylist() != -1;
}

QStringList pathLines(const QString &stripped)
{
    QStringList lines = stripped.split(kCrLf);
    // The text ends in CR LF, which leaves one empty part after the last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool FindWinamp()
{
    return player().find();
}

int WinampPlayState()
{
    switch (player().state().value_or(PlayState::Stopped)) {
    case PlayState::Playing:
        return 1;
    case PlayState::Paused:
        return 3;
    case PlayState::Stopped:
        break;
    }
    return 0;
}

double WinampPosition()
{
    return double(player().positionMs().value_or(0));
}

int WinampTrackLength()
{
    return player().trackSeconds().value_or(0);
}

int WinampJumpTo(int seconds, int milliseconds)
{
    return answer(player().seekMs(qint64(seconds) * 1000 + milliseconds));
}

int WinampWritePlaylist()
{
    const QString folder = WinampFolder();
    if (folder.isEmpty())
        return -1;
    const std::optional<QList<platform::player::PlaylistEntry>> entries = player().playlist();
    if (!entries)
        return -1;
    return platform::player::writePlaylistFile(playlistFile(folder), *entries) ? 1 : -1;
}

int WinampSetListPos(int index)
{
    return answer(player().setListPosition(index));
}

int WinampListLength()
{
    return player().listLength().value_or(0);
}

int WinampEntryLength(int index)
{
    if (index < 0)
        return -1;
    const std::optional<QList<platform::player::PlaylistEntry>> entries = player().playlist();
    if (!entries || index >= entries->size())
        return -1;
    return entries->at(index).seconds;
}

int WinampListPos()
{
    return player().listPosition().value_or(-1);
}

int WinampEnqueue(const QString &path)
{
    return answer(player().enqueue(path));
}

int WinampPrevious() { return answer(player().previous()); }
int WinampPlay() { return answer(player().play()); }
int WinampPause() { return answer(player().pause()); }
int WinampStop() { return answer(player().stop()); }
int WinampNext() { return answer(player().next()); }

bool WinampShuffle()
{
    return player().toggleShuffle();
}

QString RegReadString(platform::registry::Hive root, const QString &subKey, const QString &valueName)
{
    return platform::registry::value(root, subKey, valueName).value_or(QString());
}

QString WinampExePath()
{
    // A user without a registered player gets Audacious when it is installed.
    platform::player::registerPlayCommand();
    const QString command = RegReadString(platform::registry::Hive::ClassesRoot,
                                          QString::fromUtf16(platform::player::kPlayCommandKey), {});
    // The command is the quoted executable, a blank and the quoted "%1".
    if (command.size() < 8)
        return {};
    return command.mid(1, command.size() - 7);
}

QString WinampFolder()
{
    return GetFolder(WinampExePath());
}

QString StripExtInf(QString &text)
{
    QString normal = text;
    normal.replace(kCrLf, QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    // A text that ends with a line end leaves one empty part after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty() && lines.first().trimmed() == QLatin1String("#EXTM3U"))
        lines.removeFirst();
    QString result;
    for (const QString &line : std::as_const(lines)) {
        if (!line.startsWith(QLatin1String("#EXTINF")))
            result += line + kCrLf;
    }
    text = result;
    return result;
}

QString WinampCurrentFile()
{
    const int pos = WinampListPos();
    if (pos < 0)
        return {};
    // The entry alone: the poll asks four times a second, and writing the
    // whole playlist for it would cost in proportion to the list's length.
    return player().entryPath(pos).value_or(QString());
}

bool WinampReadPlaylistFile(const QString &folder, QString *text)
{
    QFile file(playlistFile(folder));
    if (!platform::openRegularFile(file) || file.size() > kMaxPlaylistBytes)
        return false;
    *text = platform::decodeTextFile(file.read(kMaxPlaylistBytes));
    return true;
}

int WinampIndexOf(const QString &path)
{
    const int length = WinampListLength();
    const QString folder = WinampFolder();
    if (!playlistWritten(folder))
        return -1;
    QString text;
    if (!WinampReadPlaylistFile(folder, &text))
        return -1;
    const QStringList lines = pathLines(StripExtInf(text));
    const qsizetype last = std::min<qsizetype>(length, lines.size());
    for (qsizetype i = 0; i < last; ++i) {
        // Entries are paths: two that differ only in case are two files.
        if (lines.at(i) == path)
            return int(i);
    }
    return -1;
}

bool WinampHasFile(const QString &path)
{
    return WinampIndexOf(path) >= 0;
}

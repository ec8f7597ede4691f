#pragma once
// The player folder plays the part of the player's install folder: the
// registered play command names a launcher in it (a link to the real player's
// executable), so the folder of the player's executable is this folder, and
// the playlist file, the player's settings file and its Skins folder live here.
#include <QList>
#include <QString>

#include "platform/player/player.h"

namespace platform::player {

// The file the player writes its playlist into when asked, in the player folder.
inline constexpr char16_t kPlaylistFileName[] = u"WINAMP.m3u";
// The registry key (under HKEY_CLASSES_ROOT) whose default value is the play command.
inline constexpr char16_t kPlayCommandKey[] = u"WinAmp.File\\shell\\play\\command";

// $XDG_DATA_HOME/tunekit/player, without a trailing "/".
QString playerFolder();

// Registers the play command when none is registered and Audacious is
// installed: a link "audacious" in the player folder to the executable found
// on PATH, and the command `"<link>" "%1"`. True when a command is registered
// afterwards. `executable` overrides the search on PATH.
bool registerPlayCommand(const QString &executable = {});

// The playlist as an extended M3U text: "#EXTM3U", then per entry an "#EXTINF"
// line with the seconds and the title, and the path line; CR LF after every
// line, the last one included.
QString renderPlaylist(const QList<PlaylistEntry> &entries);
// Writes renderPlaylist() as UTF-8 into `file`, beside it first, then renamed over.
bool writePlaylistFile(const QString &file, const QList<PlaylistEntry> &entries);

// A local path as the "file://" address a player takes, every character that
// needs it percent-encoded; and back, also from an address a player was
// handed with characters left unescaped ("file:///music/a b.mp3"). An
// address that is not a local file, and a plain path, are returned as they are.
QString fileUri(const QString &path);
QString pathFromUri(const QString &uri);
// Whether two local paths name the same place, as the player may tidy a path
// it is given ("a//b", "a/./b").
bool samePath(const QString &a, const QString &b);

} // namespace platform::player

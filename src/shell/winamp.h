#pragma once
// The one channel to the outside media player, with the operations and
// answers the programs have always used: play states 1 playing, 3 paused and
// 0 stopped; positions in milliseconds, lengths in seconds, playlist indexes
// from 0. The player itself is the platform's player stand-in
// (platform/player), bound by the last FindWinamp; a player that is not
// running, has quit since, or does not answer within about a second answers
// like a window that is gone: 0 from the commands, -1 from the list position,
// the playlist file and the index, an empty text or false from the readers.
#include <QString>

#include "platform/registry.h"

// Looks for the running player and keeps it for every operation below.
bool FindWinamp();

// 1 playing, 3 paused, 0 stopped (or no player).
int WinampPlayState();
// The playing position in milliseconds.
double WinampPosition();
// The current song's length in whole seconds.
int WinampTrackLength();
// Moves playback to seconds * 1000 + milliseconds; 1 when done, else 0.
int WinampJumpTo(int seconds, int milliseconds);
// Has the player write its playlist file "WINAMP.m3u" into WinampFolder();
// 1 once the file is written, -1 when it could not be.
int WinampWritePlaylist();
// Makes the entry at `index` the current one; 1 when done, else 0.
int WinampSetListPos(int index);
// The number of playlist entries; 0 without a player.
int WinampListLength();
// The length in whole seconds of the playlist entry at `index`, read without
// making the entry current (which would play it); -1 when the player does not
// know it (yet), there is no such entry or no player.
int WinampEntryLength(int index);
// The index of the current entry; -1 when there is none or no player.
int WinampListPos();
// Appends the file to the playlist; 1 once it is the playlist's last entry,
// else 0 (a file that cannot be found is not handed to the player).
int WinampEnqueue(const QString &path);
// The transport commands; 1 when the player took the command, else 0.
int WinampPrevious();
int WinampPlay();
int WinampPause();
int WinampStop();
int WinampNext();
// Toggles the player's shuffle mode through the player's own call.
bool WinampShuffle();

// The player's executable as the registered play command names it (the
// launcher in the player folder by default); empty when none is registered.
QString WinampExePath();
// The folder of WinampExePath() with its trailing "/"; empty when none.
QString WinampFolder();

// The path of the current playlist entry, asked of the player for that entry
// alone (the playlist file is not written); empty when there is none.
QString WinampCurrentFile();
// The index of the first playlist entry whose path equals `path` exactly,
// letter case included; -1 when none does.
int WinampIndexOf(const QString &path);
// Exactly when WinampIndexOf finds the entry.
bool WinampHasFile(const QString &path);
// The text of the player's playlist file in `folder` (with its trailing "/"),
// as WinampIndexOf reads it after the player wrote it; false when it cannot be
// read: only a regular file within the limit is (a pipe of that name would
// keep the read waiting, a device give bytes without end).
bool WinampReadPlaylistFile(const QString &folder, QString *text);
// The playlist text without its "#EXTM3U" header line and its "#EXTINF" lines:
// one path line per entry, each ending in CR LF. Lines may end in CR LF, LF or
// CR. `text` is given the same value.
QString StripExtInf(QString &text);

// One text value from the registry; empty when the key or the value is missing.
QString RegReadString(platform::registry::Hive root, const QString &subKey, const QString &valueName);

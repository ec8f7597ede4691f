#pragma once
// The player's playlist file rebuilt from the catalogue's MP3 folder.
#include <QStringList>

#include "platform/clock.h"
#include "platform/progress.h"

// Writes "WINAMP.m3u" in the player folder: "#EXTM3U", then for each MP3 file
// of Tunedeck's MP3 folder (sorted) its path, the first 30 tagged files with
// an "#EXTINF" line before it (the file's length, artist " - " title). Each
// file is handed to the player, which is started once when it is not running.
// UTF-8, CR LF after every line; written beside the old file and renamed over
// it. Returns the failures, one line each; without an MP3 folder or a
// registered player nothing is written (which is one of them).
QStringList WritePlaylist(platform::ProgressWindow &view, platform::MonotonicClock &clock);

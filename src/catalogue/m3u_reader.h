#pragma once
// M3U playlists as media players write them: extended ("#EXTM3U", an
// "#EXTINF:seconds,title" line before each entry) or plain (one entry a line),
// lines ended by CR LF, LF or CR, UTF-8 or (older files) Windows-1252.
// Entries are absolute paths, paths relative to the playlist's folder, or
// file:// addresses; they are listed whether or not the file is there.
#include <QByteArray>
#include <QList>
#include <QString>

struct PlaylistEntry {
    QString title; // the "#EXTINF" title; a plain entry's path without its extension
    QString path;  // the entry's file, resolved against the playlist's folder
    bool operator==(const PlaylistEntry &) const = default;
};

// A playlist file larger than this is not read.
inline constexpr qint64 kMaxPlaylistBytes = 64 * 1024 * 1024;
// A line longer than this (in characters) names no file: the longest path,
// 4096 bytes, written as a file address with every byte percent-encoded
// takes three times as many, and an "#EXTINF" line's title is as short as a
// song's name. Such a line is passed over (an "#EXTINF" title before it goes
// with it), so that no list row, and no work done per entry, is as long.
inline constexpr qsizetype kMaxPlaylistLine = 16 * 1024;

// The entries of a playlist's bytes; `playlistPath` is the file they came
// from, whose folder relative entries are resolved against. Linear in the
// bytes, whatever their lines.
QList<PlaylistEntry> ParsePlaylist(const QByteArray &bytes, const QString &playlistPath);

// The whole file; empty when it is missing, unreadable, empty or larger than
// kMaxPlaylistBytes.
QByteArray ReadPlaylistFile(const QString &path);

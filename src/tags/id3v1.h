#pragma once
// The ID3v1 block: the last 128 bytes of a file, fixed-width Latin-1 fields.
// Read as ID3v1.1 (a track in byte 126) only when byte 125 is 0; always
// written as ID3v1.1.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

constexpr qsizetype kID3v1Size = 128;

struct ID3v1Info {
    QString Tag;       // not filled by the reader
    QString Title;     // 30 characters, blank-filled
    QString Artist;    // 30
    QString Album;     // 30
    QString Year;      // 4
    QString Comment;   // 29 in an ID3v1.1 block (its separating NUL included), else 30
    qint16 Genre = -1; // the genre byte 0 to 255; -1 when the file has no ID3v1 block
    quint8 Track = 0;
};

// Whether `block` (the file's last 128 bytes) is an ID3v1 block.
bool IsID3v1Block(QByteArrayView block);
// The fields of an ID3v1 block: each text trimmed of blanks (NULs stay) and
// blank-filled to its width.
ID3v1Info ParseID3v1Block(QByteArrayView block);
// The 128-byte ID3v1.1 block of `v1`: texts trimmed of blanks and NUL-filled,
// a 28-byte comment, a 0 byte, the track and the genre. A Genre of -1 is first
// set to 255 in `v1`. A genre outside 0 to 255 is refused: nullopt, with the
// reason in `reason`.
std::optional<QByteArray> BuildID3v1Tag(ID3v1Info &v1, QString *reason = nullptr);

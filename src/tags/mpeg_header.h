#pragma once
// The first MPEG audio frame header of a file, decoded into the texts and
// flags the tag editor shows, with the frame length, frame count and playing
// time estimated as if the whole file had the first frame's bitrate.
#include <QByteArrayView>
#include <QString>
#include <array>

struct MPEGInfo {
    qint64 FileSize = 0;   // the file's length in bytes
    qint64 HeaderPos = 0;  // offset of the header; -1 when none was found and the file has no ID3v2 tag
    qint16 Duration = 0;   // estimated seconds; 0 when unknown or beyond 16 bits
    QString Version;       // "MPEG-1", "MPEG-2", "MPEG-2.5" or "reserved"
    QString Layer;         // "Layer 1", "Layer 2", "Layer 3" or "Not defined"
    QString Frequency;     // "44100 Hz"
    QString Mode;          // "Stereo", "Joint Stereo", "Dual channel" or "Mono"
    QString Emphasis;      // "None", "50/15ms", "reserved" or "CCITT j.17"
    bool Padding = false;
    qint32 FrameLength = 0;
    qint32 Frames = 0;
    bool Copyright = false;
    bool Original = false;
    QString Bitrate;       // "128kbit" or "Not defined"
    bool CRC = false;      // the frame is protected by a CRC
};

// The header search looks at offsets below this one only, so it stays cheap
// for every file of a catalogue scan.
constexpr qint64 kMPEGSearchLimit = 5000;

// The offset of the first MPEG-1 Layer 3 frame sync (FF FA or FF FB) in
// `window`, whose first byte lies at file offset `windowStart`, among offsets
// below kMPEGSearchLimit; -1 when there is none.
qint64 FindMPEGHeader(QByteArrayView window, qint64 windowStart);

// Decodes the header bytes found at `headerPos` (-1: no header, the bytes are
// zero) of a file of `fileSize` bytes.
MPEGInfo DecodeMPEGHeader(const std::array<quint8, 4> &bytes, qint64 fileSize, qint64 headerPos);

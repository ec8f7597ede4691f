#pragma once
// ID3v2 tags: reading versions 2.2, 2.3 and 2.4 into the values the suite
// uses, and building ID3v2.3 tags from them. A body is the tag without its
// 10-byte header; a frame list is a body without tag-level
// unsynchronisation and extended header.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

struct ID3v2Info {
    QString Tag;     // not filled by the reader
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    // The comment with an empty descriptor in English, the language the
    // suite writes it in; without one, the first with an empty descriptor.
    QString Comment;
    // A genre number in brackets comes as the number's text, names are kept,
    // an empty genre frame gives "255"; "-1" when the tag has no genre frame.
    QString Genre = QStringLiteral("-1");
    qint16 Track = 0;
    // The unsynchronised lyrics with an empty descriptor and no language, as
    // the suite writes them; without such, the first (not in ID3v2.2).
    QString Lyrics;
};

constexpr qsizetype kID3v2HeaderSize = 10;
// A syncsafe size has 28 bits: a tag body of this size or more cannot be written.
constexpr qint64 kID3v2SizeLimit = qint64(1) << 28;

// The number that the first four bytes of `digits` write in base `base`
// (128 for tag sizes, 256 for frame sizes), most significant first. Each byte
// counts with its value 0 to 255: bytes of 128 or more are not masked in base
// 128. -1 when fewer than four bytes are given.
qint64 DecodeSize(QByteArrayView digits, int base);
// Four bytes: `number` in base `base`, most significant first. nullopt when
// four digits cannot hold it (base^4 or more, or negative), so that a size
// the format cannot hold is never written wrong.
std::optional<QByteArray> EncodeSize(qint64 number, int base);
// a - Int(a / b) * b, Int rounding down: the remainder EncodeSize uses; 0 for b 0.
qint16 DoubleMod(double a, qint16 b);

// Fills `v2` from the body of a tag of version `major` with header flags
// `flags`. A field whose frame is absent, compressed, encrypted or cut short
// keeps what `v2` held. Versions other than 2, 3 and 4 leave `v2` as it is.
void ParseID3v2(const QByteArray &body, ID3v2Info &v2, quint8 major, quint8 flags = 0);
// Whether the frame whose header begins at offset `pos` of a frame list is
// marked compressed or encrypted (ID3v2.3 and 2.4; never for ID3v2.2).
bool IsFrameSkipped(QByteArrayView frames, qsizetype pos, quint8 major);

// The body of a tag of version `major` with header flags `flags` as an
// ID3v2.3 frame list, ready for RemoveID3v2Frame and BuildID3v2Tag:
// unsynchronisation undone and an extended header dropped; ID3v2.2 and 2.4
// frames converted to their ID3v2.3 form, or dropped where 2.3 has none; a
// frame cut off by the end of the body dropped; the padding kept, as zeros.
// The body of a clean ID3v2.3 tag comes back byte for byte.
QByteArray ConvertToID3v23(const QByteArray &body, quint8 major, quint8 flags = 0);

// Appends one ID3v2.3 frame with id `id` (four bytes) to `frameText`: header,
// encoding byte, `language` as given (the three bytes a comment or lyrics
// frame starts with), then `content`, whose NUL characters separate its
// strings. The text is ISO-8859-1 when that can hold it, else UTF-16 with a
// byte-order mark. false (nothing appended) when `id` is not four bytes or
// the frame would be too large for its size field.
bool MakeID3v2Frame(QByteArray &frameText, QByteArrayView id, const QString &content,
                    QByteArrayView language = {});
// Cuts frames with id `id` out of the frame list `body` of version `major`
// and returns it: for a comment ("COMM", "COM") or lyrics ("USLT", "ULT")
// the frames whose value the reader takes (the suite's own, or the one that
// stands in for it; a comment or lyrics in another language beside the
// suite's, or one with a descriptor, stays), for any other id every frame
// with that id. Frames are found by walking the list, never by searching
// its bytes.
QByteArray &RemoveID3v2Frame(QByteArray &body, QByteArrayView id, quint8 major = 3);
// The whole ID3v2.3 tag, header included: the frames of the non-empty fields
// of `v2`, the genre frame and the track frame, then `oldBody` (an ID3v2.3
// frame list, as ConvertToID3v23 gives it) without the frames these replace.
// Frames of empty fields stay as they were; a track frame that reads as
// `v2.Track` stays as it was, and so does a comment or lyrics frame of
// another language that stands in for the suite's and holds `v2`'s value.
// A Genre of "-1" is first set to "255" in `v2`.
// A tag of kID3v2SizeLimit bytes or more is refused: nullopt, with the reason
// in `reason`.
std::optional<QByteArray> BuildID3v2Tag(const QByteArray &oldBody, ID3v2Info &v2,
                                        QString *reason = nullptr);

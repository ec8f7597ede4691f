#pragma once
// Builders for MP3 test files: ID3v1 and ID3v1.1 blocks, ID3v2.2, 2.3 and 2.4
// tags with any frames, text encodings, flags, padding, extended header and
// unsynchronisation, MPEG frame headers and audio bytes. A test joins the
// pieces and writes them with TempHome::write:
//
//   const QByteArray file = ID3v2TagBuilder(3).text("TIT2", QStringLiteral("Song")).padding(100).bytes()
//                         + mpegFrames(mpegHeader(), 417, 4)
//                         + id3v1Block({.title = "Song", .track = 7});
//
// Everything is built from the bytes the formats lay down, independently of
// the codec under test.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace testing_support {

// How an ID3v2 frame holds its text. The first four are the encoding bytes
// 0 to 3; Utf16BigEndianBom writes encoding byte 1 with a big-endian mark,
// Utf16NoBom encoding byte 1 without any mark (little-endian).
enum class Id3Encoding { Latin1, Utf16, Utf16BE, Utf8, Utf16BigEndianBom, Utf16NoBom };

// The encoding byte a frame carries for `encoding`.
char encodingByte(Id3Encoding encoding);
// `text` in `encoding`; NUL characters separate strings, and each UTF-16
// string gets its own byte-order mark. `terminate` adds the terminator
// (one 0 byte, two for UTF-16).
QByteArray id3Text(Id3Encoding encoding, const QString &text, bool terminate = false);
QByteArray id3Terminator(Id3Encoding encoding);

// Number fields of the tag formats.
QByteArray bigEndian(quint32 value, int bytes = 4);
QByteArray syncsafe(quint32 value);        // 4 bytes of 7 bits each
QByteArray unsynchronise(const QByteArray &bytes); // FF followed by 00 or E0..FF gets a 00 after the FF

// An ID3v1 block of 128 bytes. Texts are raw bytes, cut to their width and
// filled up with `fill`. With a track the block is ID3v1.1 (byte 125 is 0 and
// byte 126 the track, the comment 28 bytes); without, the comment has 30.
struct ID3v1Fields {
    QByteArray title = {};
    QByteArray artist = {};
    QByteArray album = {};
    QByteArray year = {};
    QByteArray comment = {};
    std::optional<quint8> track = {};
    quint8 genre = 255;
    char fill = '\0';
};
QByteArray id3v1Block(const ID3v1Fields &fields);

// One ID3v2 frame: the header of version `major` (6 bytes for 2.2, 10 for 2.3
// and 2.4, sizes syncsafe in 2.4) and `data`. `flags` are the two flag bytes
// (status << 8 | format); ID3v2.2 frames have none.
QByteArray id3v2Frame(quint8 major, const QByteArray &id, const QByteArray &data, quint16 flags = 0);

// An ID3v2 tag of version 2, 3 or 4, built up frame by frame in order.
class ID3v2TagBuilder {
public:
    explicit ID3v2TagBuilder(quint8 major = 3) : major_(major) {}

    // A frame with raw data and flag bytes (status << 8 | format).
    ID3v2TagBuilder &frame(const QByteArray &id, const QByteArray &data, quint16 flags = 0);
    // A text frame: encoding byte and text.
    ID3v2TagBuilder &text(const QByteArray &id, const QString &text,
                          Id3Encoding encoding = Id3Encoding::Latin1, bool terminate = false);
    // A comment ("COMM", "COM" in 2.2) or lyrics frame ("USLT", "ULT"):
    // encoding byte, 3-byte language, descriptor and its terminator, text.
    ID3v2TagBuilder &comment(const QString &descriptor, const QString &text,
                             Id3Encoding encoding = Id3Encoding::Latin1,
                             const QByteArray &language = "eng");
    ID3v2TagBuilder &lyrics(const QString &descriptor, const QString &text,
                            Id3Encoding encoding = Id3Encoding::Latin1,
                            const QByteArray &language = "eng");
    // Bytes put into the body as they are (a broken frame, garbage).
    ID3v2TagBuilder &raw(const QByteArray &bytes);
    // Zero bytes after the frames.
    ID3v2TagBuilder &padding(int bytes);
    // An extended header in the version's form (2.3 and 2.4), before the frames.
    ID3v2TagBuilder &extendedHeader();
    // Unsynchronisation: of the whole body in 2.2 and 2.3; of every frame
    // (each marked so) in 2.4. The header flag is set.
    ID3v2TagBuilder &unsynchronised();
    // A 2.4 footer after the body (not counted in the size).
    ID3v2TagBuilder &footer();
    // Header flag bits ORed into what the builder sets.
    ID3v2TagBuilder &flags(quint8 bits);
    ID3v2TagBuilder &revision(quint8 revision);
    // The size field claims `size` instead of the body's real length.
    ID3v2TagBuilder &sizeField(quint32 size);

    // The body: what follows the 10-byte header (and precedes any footer).
    QByteArray body() const;
    // The whole tag.
    QByteArray bytes() const;

private:
    struct Part {
        QByteArray id;    // empty for raw bytes
        QByteArray data;
        quint16 flags = 0;
    };
    quint8 major_;
    quint8 revision_ = 0;
    quint8 flags_ = 0;
    bool extended_ = false;
    bool unsync_ = false;
    bool footer_ = false;
    std::optional<quint32> sizeField_;
    QList<Part> parts_;
};

// The four header bytes FF b1 b2 b3; the defaults are an MPEG-1 Layer 3 frame
// of 128 kbit/s at 44100 Hz, joint stereo, original, without CRC.
QByteArray mpegHeader(quint8 b1 = 0xFB, quint8 b2 = 0x90, quint8 b3 = 0x64);
// `count` frames: the header, then frameLength - 4 bytes of audio.
QByteArray mpegFrames(const QByteArray &header, int frameLength, int count);
// `size` bytes of noise without any FF byte, so that no frame sync hides in
// it; the same seed gives the same bytes.
QByteArray audioBytes(qsizetype size, quint32 seed = 1);

} // namespace testing_support

#pragma once
// The building blocks shared by the ID3v2 reader and builders: the frame walk,
// frame contents, unsynchronisation and the text encodings of frames.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace tags {

enum TextEncoding : quint8 { kLatin1 = 0, kUtf16 = 1, kUtf16BE = 2, kUtf8 = 3 };

// One frame of a frame list, as its header describes it.
struct ID3v2Frame {
    QByteArrayView id;         // 3 bytes (ID3v2.2) or 4
    qsizetype pos = 0;         // offset of the header in the frame list
    qsizetype headerSize = 0;  // 6 (ID3v2.2) or 10
    qsizetype dataSize = 0;    // the size the header gives, or what is left of the list
    bool truncated = false;    // the end of the list cuts the frame off
    quint8 status = 0;         // status flags (ID3v2.3 and 2.4)
    quint8 format = 0;         // format flags (ID3v2.3 and 2.4)
    qsizetype end() const { return pos + headerSize + dataSize; }
};

struct FrameList {
    QList<ID3v2Frame> frames;
    // The end of the last whole frame, where padding (or bytes that are no
    // whole frame) begins.
    qsizetype end = 0;
};

// The frames of a frame list (a tag body without tag-level unsynchronisation
// or extended header), walked header by header. The walk stops at padding, at
// an id that is not upper-case letters and digits, and after a frame that the
// end of the list cuts off (that frame comes last, marked truncated, its data
// what is there; `end` is where it begins).
FrameList walkFrames(QByteArrayView list, quint8 major);

// A tag body made ready for the walk: tag-level unsynchronisation undone
// (ID3v2.2 and 2.3) and an extended header skipped. An ID3v2.4 tag marks its
// unsynchronisation on every frame, so it is undone frame by frame.
struct FrameBody {
    QByteArray list;
    quint8 major = 0;
    bool unsyncFrames = false;  // ID3v2.4: every frame is unsynchronised
};
// Versions other than 2, 3 and 4, and an ID3v2.2 tag marked compressed, give
// an empty list.
FrameBody prepareBody(const QByteArray &body, quint8 major, quint8 flags);

// The frame's data as its flags say to read it: unsynchronisation undone and
// grouping byte and data-length indicator passed over. nullopt for a frame
// marked compressed or encrypted. The data is seen in place in `body`, or in
// `held` when it had to be rebuilt (unsynchronisation undone).
std::optional<QByteArrayView> frameContent(const FrameBody &body, const ID3v2Frame &frame, QByteArray &held);
bool isCompressedOrEncrypted(const ID3v2Frame &frame, quint8 major);

QByteArray undoUnsynchronisation(QByteArrayView bytes);

// Text in encoding `encoding`, without its terminating NULs. Strings of a list
// stay separated by a NUL character. An unknown encoding byte is read as
// ISO-8859-1.
QString decodeText(quint8 encoding, QByteArrayView bytes);
// A decoded text up to its first terminator: what an ID3v2.2 or 2.3 frame
// holds after it is padding or debris, never part of the text.
QString firstString(const QString &text);
// The strings of a decoded ID3v2.4 list (several artists, several genres)
// joined by "/", as ID3v2.3 writes several values; empty strings are passed over.
QString joinedStrings(const QString &text);
// Where the terminator of the string that starts at `from` begins, and its
// length (1, or 2 for UTF-16); pos -1 when the string runs to the end.
struct Terminator { qsizetype pos = -1; qsizetype size = 1; };
Terminator findTerminator(quint8 encoding, QByteArrayView bytes, qsizetype from);

// Text as a frame holds it: ISO-8859-1 when that can hold every character,
// else UTF-16 with a byte-order mark before every string of the list (NUL
// characters separate strings).
struct EncodedText {
    quint8 encoding = kLatin1;
    QByteArray bytes;
};
EncodedText encodeText(const QString &text);
QByteArray terminatorBytes(quint8 encoding);

// The track number a track frame's text gives: "3", " 3 ", "03" and "3/12"
// are 3, a fraction rounds to the nearest whole number (halves to even);
// nullopt for a text that is no number or beyond 16 bits.
std::optional<qint16> trackNumber(const QString &text);

// The text of a text frame (encoding byte, then the text): in ID3v2.2 and 2.3
// the text up to its terminator, in ID3v2.4 its strings joined by "/";
// nullopt when the frame is compressed, encrypted or empty.
std::optional<QString> frameText(const FrameBody &body, const ID3v2Frame &frame);

// For a comment or lyrics frame (encoding byte, language, descriptor, text):
// its language, whether its descriptor is empty, and its text up to its
// terminator.
struct DescribedText {
    char language[3] = {};
    bool emptyDescriptor = false;
    QString text;
    bool inLanguage(QByteArrayView code) const { return code == QByteArrayView(language, 3); }
};
std::optional<DescribedText> describedText(const FrameBody &body, const ID3v2Frame &frame);

// The comment frames ("COMM", "COM") or lyrics frames ("USLT", "ULT") of
// `list` that hold the comment or the lyrics the suite shows and writes:
// every one with an empty descriptor in the language the suite writes such a
// frame in ("eng" for a comment, the empty language for lyrics). When there
// is none, the first one that could be the suite's stands in for it: the
// first comment with an empty descriptor, or the first lyrics, whatever
// their language. The others (a comment in another language beside the
// suite's, one with a descriptor) belong to other programs and are never
// shown, replaced or removed. A frame whose content cannot be read (it is
// compressed or encrypted) is never one of them.
struct SuiteFrames {
    QList<qsizetype> frames; // indexes into the list's frames, in order
    bool standIn = false;    // none is in the suite's language: the one frame stands in
    QString text;            // the first one's text: what the suite shows
};
SuiteFrames suiteFrames(const FrameBody &body, const FrameList &list, QByteArrayView id);
// Whether frames of `id` are those suiteFrames picks among.
bool isDescribedTextId(QByteArrayView id);

} // namespace tags

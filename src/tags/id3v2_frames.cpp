/*
 * Turns the raw body of an ID3v2 tag into frames and text, and text back into frame bytes. A body
 * is first prepared, then walked into frames that hold only offsets and views. A frame's content
 * is then fetched from that same prepared list and decoded. No state is kept between calls, but
 * frame ids and contents point into the list's bytes, so the list must outlive them unchanged.
 * Encoding goes the other way and picks the narrowest form that holds the text.
 */
#include "tags/id3v2_frames.h"

#include "tags/id3v2.h"

#include <QStringList>
#include <algorithm>

namespace tags {
namespace {

bool isIdByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Reads `count` bytes from `pos`, which the caller must know to be there: 00 00 02 01 gives 2 *
// 256 + 1 = 513. The cast to quint8 matters where char is signed, since a byte of 0x80 or more
// would otherwise set all the higher bits.
qsizetype bigEndian(QByteArrayView b, qsizetype pos, int count)
{
    qsizetype n = 0;
    for (int i = 0; i < count; ++i)
        n = (n << 8) | static_cast<quint8>(b[pos + i]);
    return n;
}

QString decodeUtf16(QByteArrayView b, bool withBom)
{
    QString out;
    out.reserve(b.size() / 2);
    // Each string of a list carries its own byte-order mark; a string without
    // one keeps the order of the string before it (little-endian at first, the
    // order of the writers that leave it out).
    bool little = withBom;
    bool stringStart = true;
    // An odd last byte is half a unit and is dropped.
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
        const auto b0 = static_cast<quint8>(b[i]);
        const auto b1 = static_cast<quint8>(b[i + 1]);
        // Only the first unit of a string can be a byte-order mark; later in the string the same
        // bytes are kept as a character. FF FE 41 00 00 00 FE FF 00 42 thus decodes to "A", NUL,
        // "B", with the order switching at the second string.
        if (withBom && stringStart) {
            stringStart = false;
            if (b0 == 0xFF && b1 == 0xFE) {
                little = true;
                continue;
            }
            if (b0 == 0xFE && b1 == 0xFF) {
                little = false;
                continue;
            }
        }
        const char16_t unit = little ? char16_t(b0 | (b1 << 8)) : char16_t((b0 << 8) | b1);
        if (unit == 0)
            stringStart = true;
        out.append(QChar(unit));
    }
    return out;
}

// The mark is written even for an empty text, and the units follow low byte first to match it.
void appendUtf16(QByteArray &out, QStringView text)
{
    out.append("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
}

} // namespace

FrameList walkFrames(QByteArrayView list, quint8 major)
{
    FrameList result;
    if (major < 2 || major > 4)
        return result;
    const qsizetype headerSize = major == 2 ? 6 : 10;
    const qsizetype idSize = major == 2 ? 3 : 4;
    // A usual tag has about a dozen frames: room for them at once, rather
    // than growing the list for each (a scan walks every file's tag).
    result.frames.reserve(16);
    qsizetype pos = 0;
    // Every step moves on by a whole header at least, so the walk ends.
    while (pos + headerSize <= list.size()) {
        const QByteArrayView id = list.sliced(pos, idSize);
        bool valid = true;
        for (char c : id)
            valid = valid && isIdByte(c);
        // Padding ends the walk here, since a zero byte is no id byte.
        if (!valid)
            break;
        ID3v2Frame frame;
        frame.id = id;
        frame.pos = pos;
        frame.headerSize = headerSize;
        if (major == 2) {
            frame.dataSize = bigEndian(list, pos + 3, 3);
        } else {
            frame.dataSize = major == 3 ? bigEndian(list, pos + 4, 4)
                                        : DecodeSize(list.sliced(pos + 4, 4), 128);
            frame.status = static_cast<quint8>(list[pos + 8]);
            frame.format = static_cast<quint8>(list[pos + 9]);
        }
        // The loop condition keeps the right-hand side from going negative, and comparing with
        // what is left avoids adding a huge size to `pos`. With 30 bytes, a frame at 10 and a
        // 10-byte header, 10 bytes are left: a size of 11 is cut to 10 and `end` stays 10.
        if (frame.dataSize > list.size() - pos - headerSize) {
            frame.dataSize = list.size() - pos - headerSize;
            frame.truncated = true;
            result.frames.append(frame);
            break;
        }
        result.frames.append(frame);
        pos = frame.end();
    }
    result.end = pos;
    return result;
}

// Drops one zero after each FF: FF 00 00 becomes FF 00, so a zero that belonged to the data
// survives. An FF at the very end stays as it is.
QByteArray undoUnsynchronisation(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (static_cast<quint8>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

FrameBody prepareBody(const QByteArray &body, quint8 major, quint8 flags)
{
    FrameBody prepared;
    prepared.major = major;
    const bool unsync = flags & 0x80;
    const bool extended = flags & 0x40;
    switch (major) {
    case 2:
        // Bit 6 of an ID3v2.2 header marks a compressed tag, for which the
        // version defines no scheme: nothing in it can be read.
        if (!extended)
            prepared.list = unsync ? undoUnsynchronisation(body) : body;
        break;
    case 3:
        // Unsynchronisation comes off first, because the extended header's size has to be read
        // from, and counted in, the restored bytes.
        prepared.list = unsync ? undoUnsynchronisation(body) : body;
        if (extended) {
            // The size counts the bytes after the size field.
            const qint64 size = prepared.list.size() >= 4
                ? static_cast<qint64>(bigEndian(prepared.list, 0, 4)) + 4
                : prepared.list.size();
            // A size field of 6 removes 10 bytes; one larger than the body empties it.
            prepared.list.remove(0, std::min<qint64>(size, prepared.list.size()));
        }
        break;
    case 4:
        prepared.list = body;
        prepared.unsyncFrames = unsync;
        if (extended) {
            // The size counts the whole extended header, its size field included.
            const qint64 size = prepared.list.size() >= 4 ? DecodeSize(prepared.list.first(4), 128)
                                                          : prepared.list.size();
            // A size of 6 removes 6 bytes here. At least the four bytes of the size field go, even
            // when it holds less.
            prepared.list.remove(0, std::min<qint64>(std::max<qint64>(size, 4), prepared.list.size()));
        }
        break;
    default:
        break;
    }
    return prepared;
}

// The masks differ because the two versions place these flags in different bits of the format
// byte; ID3v2.2 frames have no flags.
bool isCompressedOrEncrypted(const ID3v2Frame &frame, quint8 major)
{
    if (major == 3)
        return frame.format & 0xC0;
    if (major == 4)
        return frame.format & 0x0C;
    return false;
}

// `frame` must come from a walk over `body.list`, or the slice may fall outside it. The result is
// valid only while `body` and `held` live unchanged.
std::optional<QByteArrayView> frameContent(const FrameBody &body, const ID3v2Frame &frame, QByteArray &held)
{
    if (isCompressedOrEncrypted(frame, body.major))
        return std::nullopt;
    QByteArrayView data = QByteArrayView(body.list).sliced(frame.pos + frame.headerSize, frame.dataSize);
    // Data shorter than the count becomes empty rather than being sliced past its end.
    auto passOver = [&data](qsizetype count) { data = data.sliced(std::min(count, data.size())); };
    if (body.major == 3) {
        if (frame.format & 0x20) // group identifier
            passOver(1);
    } else if (body.major == 4) {
        // This has to precede the skipping below: a group byte of FF may be stored as FF 00, and
        // skipping one byte first would leave the 00 in the data.
        if ((frame.format & 0x02) || body.unsyncFrames) {
            held = undoUnsynchronisation(data);
            data = held;
        }
        if (frame.format & 0x40) // group identifier
            passOver(1);
        if (frame.format & 0x01) // data-length indicator
            passOver(4);
    }
    return data;
}

QString decodeText(quint8 encoding, QByteArrayView bytes)
{
    QString text;
    switch (encoding) {
    case kUtf16:
        text = decodeUtf16(bytes, true);
        break;
    case kUtf16BE:
        text = decodeUtf16(bytes, false);
        break;
    case kUtf8:
        text = QString::fromUtf8(bytes);
        break;
    default:
        text = QString::fromLatin1(bytes);
        break;
    }
    // Only NULs at the end go: "A", NUL, "B", NUL, NUL keeps the one between A and B, which later
    // splits the list.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QChar(u'\0'))
        --end;
    text.truncate(end);
    return text;
}

QString firstString(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString joinedStrings(const QString &text)
{
    if (!text.contains(QChar(u'\0')))
        return text;
    // "A", NUL, NUL, "B" gives "A/B", not "A//B".
    QStringList strings = text.split(QChar(u'\0'), Qt::SkipEmptyParts);
    return strings.join(u'/');
}

Terminator findTerminator(quint8 encoding, QByteArrayView bytes, qsizetype from)
{
    Terminator t;
    if (encoding == kUtf16 || encoding == kUtf16BE) {
        t.size = 2;
        // Steps by whole units from `from`, because two zero bytes can also straddle two
        // characters: little-endian "A" and U+0100 are 41 00 00 01, which hold no terminator.
        for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
                t.pos = i;
                break;
            }
        }
    } else {
        t.pos = from < bytes.size() ? bytes.indexOf('\0', from) : -1;
    }
    return t;
}

// One character above U+00FF puts the whole list in UTF-16. NUL itself fits Latin-1, so there the
// separators pass through as single zero bytes. The last string gets no terminator; a caller that
// puts more data after it must add one.
EncodedText encodeText(const QString &text)
{
    EncodedText encoded;
    bool latin1 = true;
    for (QChar c : text)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1) {
        encoded.bytes = text.toLatin1();
        return encoded;
    }
    encoded.encoding = kUtf16;
    qsizetype start = 0;
    // Each pass writes one string, and the one without a following NUL is the last. U+0416, NUL,
    // "A" becomes FF FE 16 04, 00 00, FF FE 41 00.
    for (;;) {
        const qsizetype nul = text.indexOf(QChar(u'\0'), start);
        appendUtf16(encoded.bytes, QStringView(text).sliced(start, (nul < 0 ? text.size() : nul) - start));
        if (nul < 0)
            break;
        encoded.bytes.append("\0\0", 2);
        start = nul + 1;
    }
    return encoded;
}

// The lengths agree with the sizes findTerminator reports, so a field closed with these bytes is
// found again.
QByteArray terminatorBytes(quint8 encoding)
{
    return encoding == kUtf16 || encoding == kUtf16BE ? QByteArray(2, '\0') : QByteArray(1, '\0');
}

} // namespace tags

/*
 * Builds tags and audio as plain byte arrays, from number and text encoders up to whole frames and
 * tags. ID3v2TagBuilder only records parts and switches; body() turns them into bytes, and bytes()
 * puts the header before them and any footer behind. The order of parts is kept, while switches
 * such as unsynchronised() work the same wherever they are called in the chain. Ids, languages and
 * sizes are not checked, so broken tags can be built as well.
 */
#include "support/mp3_builder.h"

namespace testing_support {
namespace {

void appendUtf16(QByteArray &out, QStringView text, bool little)
{
    // Works on UTF-16 code units, so a character outside the basic plane comes out as its two
    // surrogates, each in the chosen byte order.
    for (QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        out.append(little ? lo : hi);
        out.append(little ? hi : lo);
    }
}

QByteArray encodeOne(Id3Encoding encoding, QStringView text)
{
    QByteArray out;
    switch (encoding) {
    case Id3Encoding::Latin1:
        // Only for text within Latin-1; other characters do not survive the conversion.
        return text.toLatin1();
    case Id3Encoding::Utf8:
        return text.toUtf8();
    case Id3Encoding::Utf16:
        out.append("\xFF\xFE", 2);
        appendUtf16(out, text, true);
        break;
    case Id3Encoding::Utf16BigEndianBom:
        out.append("\xFE\xFF", 2);
        appendUtf16(out, text, false);
        break;
    case Id3Encoding::Utf16BE:
        appendUtf16(out, text, false);
        break;
    case Id3Encoding::Utf16NoBom:
        appendUtf16(out, text, true);
        break;
    }
    return out;
}

QByteArray fixed(const QByteArray &text, int width, char fill)
{
    // Cutting first keeps the fill count from going negative; a text of full width gets no fill
    // and no terminator.
    QByteArray out = text.left(width);
    out.append(width - out.size(), fill);
    return out;
}

} // namespace

char encodingByte(Id3Encoding encoding)
{
    switch (encoding) {
    case Id3Encoding::Latin1:
        return 0;
    case Id3Encoding::Utf16BE:
        return 2;
    case Id3Encoding::Utf8:
        return 3;
    // Three encodings share byte 1: both with a mark and the one without. Only the text bytes tell
    // them apart.
    default:
        return 1;
    }
}

QByteArray id3Terminator(Id3Encoding encoding)
{
    return encoding == Id3Encoding::Latin1 || encoding == Id3Encoding::Utf8 ? QByteArray(1, '\0')
                                                                            : QByteArray(2, '\0');
}

QByteArray id3Text(Id3Encoding encoding, const QString &text, bool terminate)
{
    QByteArray out;
    const QList<QStringView> strings = QStringView(text).split(QChar(u'\0'));
    for (qsizetype i = 0; i < strings.size(); ++i) {
        // Separators stand between strings, not after the last. "a", NUL, "b" in Utf16 gives FF FE
        // 61 00, 00 00, FF FE 62 00.
        if (i > 0)
            out.append(id3Terminator(encoding));
        out.append(encodeOne(encoding, strings[i]));
    }
    if (terminate)
        out.append(id3Terminator(encoding));
    return out;
}

QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    // Highest byte first; bits beyond `bytes` are dropped. 0x012345 in 3 bytes gives 01 23 45.
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray syncsafe(quint32 value)
{
    QByteArray out;
    // Seven bits a byte, so 300 becomes 00 00 02 2C (2 * 128 + 44). Only 28 bits fit; higher ones
    // are lost.
    for (int i = 3; i >= 0; --i)
        out.append(static_cast<char>((value >> (7 * i)) & 0x7F));
    return out;
}

QByteArray unsynchronise(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        // Each FF is judged by the original byte after it, so FF FF E0 becomes FF 00 FF 00 E0,
        // while FF 41 stays as it is.
        if (static_cast<quint8>(bytes[i]) != 0xFF)
            continue;
        // A following 00 or E0..FF (or the end) would read as a sync or be
        // lost on undoing, so a 00 goes in between.
        if (i + 1 == bytes.size() || bytes[i + 1] == '\0' || (static_cast<quint8>(bytes[i + 1]) & 0xE0) == 0xE0)
            out.append('\0');
    }
    return out;
}

QByteArray id3v1Block(const ID3v1Fields &f)
{
    QByteArray block("TAG");
    block += fixed(f.title, 30, f.fill);
    block += fixed(f.artist, 30, f.fill);
    block += fixed(f.album, 30, f.fill);
    block += fixed(f.year, 4, f.fill);
    // Whether a track is set decides, not its value: track 0 still gives the 28-byte comment. Both
    // branches add 30 bytes, which keeps the genre at byte 127.
    if (f.track) {
        block += fixed(f.comment, 28, f.fill);
        block += '\0';
        block += static_cast<char>(*f.track);
    } else {
        block += fixed(f.comment, 30, f.fill);
    }
    block += static_cast<char>(f.genre);
    return block;
}

QByteArray id3v2Frame(quint8 major, const QByteArray &id, const QByteArray &data, quint16 flags)
{
    if (major == 2)
        return id + bigEndian(data.size(), 3) + data;
    // The size counts the data without the frame header. 200 bytes are 00 00 01 48 in version 4
    // and 00 00 00 C8 in version 3.
    const QByteArray size = major == 4 ? syncsafe(data.size()) : bigEndian(data.size());
    return id + size + bigEndian(flags, 2) + data;
}

ID3v2TagBuilder &ID3v2TagBuilder::frame(const QByteArray &id, const QByteArray &data, quint16 flags)
{
    parts_.append({id, data, flags});
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::text(const QByteArray &id, const QString &text, Id3Encoding encoding,
                                       bool terminate)
{
    return frame(id, encodingByte(encoding) + id3Text(encoding, text, terminate));
}

ID3v2TagBuilder &ID3v2TagBuilder::comment(const QString &descriptor, const QString &text,
                                          Id3Encoding encoding, const QByteArray &language)
{
    const QByteArray id = major_ == 2 ? "COM" : "COMM";
    // The descriptor is terminated even when empty, as a reader finds the start of the text by it;
    // the text runs to the frame's end and needs no terminator.
    return frame(id, encodingByte(encoding) + language + id3Text(encoding, descriptor, true)
                         + id3Text(encoding, text));
}

ID3v2TagBuilder &ID3v2TagBuilder::lyrics(const QString &descriptor, const QString &text,
                                         Id3Encoding encoding, const QByteArray &language)
{
    const QByteArray id = major_ == 2 ? "ULT" : "USLT";
    return frame(id, encodingByte(encoding) + language + id3Text(encoding, descriptor, true)
                         + id3Text(encoding, text));
}

ID3v2TagBuilder &ID3v2TagBuilder::raw(const QByteArray &bytes)
{
    // The empty id is what marks raw bytes for body(), which then writes no frame header.
    parts_.append({QByteArray(), bytes, 0});
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::padding(int bytes)
{
    // Added as a part like the others, so frames appended later come after the zeros.
    return raw(QByteArray(bytes, '\0'));
}

ID3v2TagBuilder &ID3v2TagBuilder::extendedHeader()
{
    extended_ = true;
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::unsynchronised()
{
    unsync_ = true;
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::footer()
{
    footer_ = true;
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::flags(quint8 bits)
{
    flags_ |= bits;
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::revision(quint8 revision)
{
    revision_ = revision;
    return *this;
}

ID3v2TagBuilder &ID3v2TagBuilder::sizeField(quint32 size)
{
    sizeField_ = size;
    return *this;
}

QByteArray ID3v2TagBuilder::body() const
{
    QByteArray body;
    // The two forms count differently: in 2.3 the size 6 leaves out its own four bytes (10 in
    // all), in 2.4 it includes them (6 in all, with one flag byte).
    if (extended_ && major_ == 3)
        body += bigEndian(6) + bigEndian(0, 2) + bigEndian(0);
    else if (extended_ && major_ == 4)
        body += syncsafe(6) + '\x01' + '\0';
    for (const Part &part : parts_) {
        if (part.id.isEmpty()) {
            body += part.data;
        } else if (unsync_ && major_ == 4) {
            // The data is changed before the frame is built, so the frame's size counts the
            // inserted zeros: FF E0 is stored with size 3. Bit 0x02 tells readers to undo it. Raw
            // parts stay untouched in this version.
            body += id3v2Frame(major_, part.id, unsynchronise(part.data), part.flags | 0x02);
        } else {
            body += id3v2Frame(major_, part.id, part.data, part.flags);
        }
    }
    // Done once on the joined body, frame headers and extended header included, so an FF at the
    // end of one part is judged by the first byte of the next.
    if (unsync_ && major_ != 4)
        body = unsynchronise(body);
    return body;
}

QByteArray ID3v2TagBuilder::bytes() const
{
    const QByteArray content = body();
    quint8 flags = flags_;
    if (unsync_)
        flags |= 0x80;
    if (extended_)
        flags |= 0x40;
    if (footer_)
        flags |= 0x10;
    // Taken from the finished body, so zeros from unsynchronisation and padding count, but not the
    // header or footer.
    const QByteArray size = syncsafe(sizeField_.value_or(content.size()));
    QByteArray header = "ID3" + QByteArray(1, static_cast<char>(major_)) + static_cast<char>(revision_)
                      + static_cast<char>(flags) + size;
    QByteArray tag = header + content;
    // The footer repeats the header's version, flags and size under its own mark, so a false size
    // field shows up in both.
    if (footer_)
        tag += "3DI" + header.mid(3);
    return tag;
}

QByteArray mpegHeader(quint8 b1, quint8 b2, quint8 b3)
{
    QByteArray header(1, '\xFF');
    header += static_cast<char>(b1);
    header += static_cast<char>(b2);
    header += static_cast<char>(b3);
    return header;
}

QByteArray mpegFrames(const QByteArray &header, int frameLength, int count)
{
    QByteArray out;
    // The seed changes from frame to frame, so the audio differs between frames but is the same on
    // each run. `frameLength` is not worked out from the header and must match it: 144 * 128000 /
    // 44100 gives 417 for the default one.
    for (int i = 0; i < count; ++i)
        out += header + audioBytes(frameLength - header.size(), i + 1);
    return out;
}

QByteArray audioBytes(qsizetype size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 state = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The top byte is
        // used because the low bits of such a generator repeat after short cycles.
        state = state * 1664525u + 1013904223u;
        out[i] = static_cast<char>((state >> 24) % 0xFF); // 0..254: never FF
    }
    return out;
}

} // namespace testing_support

/*
 * Recognises a text file's encoding from its bytes, decodes it, and encodes text again in the form
 * it was found in. decodeTextFileAs tries byte-order marks, then strict UTF-8, then Windows-1252,
 * which accepts every byte and so has to come last. The encoding it reports is what encodeTextFile
 * takes for a rewrite. The functions share no state apart from the constant Windows-1252 table.
 */
#include "platform/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five codes it leaves undefined,
// which decode to the C1 control of the same number as Windows itself does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Qt's UTF-16 decoder lets a surrogate without its other half through: such
// a text is no Unicode (SQLite refuses to store it). It reads as U+FFFD, as
// malformed UTF-8 does.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A whole pair is stepped over, so its low half is not met alone: D83D DE00 stays, while
        // D83D 0041 becomes FFFD 0041.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy result; storing it in a QString runs the decoding, without which
    // hasError() would have nothing to report.
    QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        // Byte 0x93 takes entry 19, U+201C; bytes outside this range equal their code point.
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0)
            u = kCp1252High[b - 0x80];
        *out++ = QChar(u);
    }
    return text;
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char out = '?';
        // The table's zeros cannot match here, because U+0000 was already handled above. U+20AC is
        // entry 0 and gives 0x80.
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        }
        // The five undefined codes go back to their own byte, so U+0081 gives 0x81. U+0080 stays
        // '?', since byte 0x80 means the euro sign.
        if (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] == 0)
            out = static_cast<char>(u);
        bytes.append(out);
    }
    return bytes;
}

DecodedTextFile decodeTextFileAs(const QByteArray &bytes)
{
    DecodedTextFile decoded;
    const auto utf16 = [&](QStringDecoder::Encoding encoding, TextFileEncoding as) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        decoded.text = withoutLoneSurrogates(decoder.decode(QByteArrayView(bytes).sliced(2)));
        decoded.encoding = as;
    };
    // The marks are tested first because FF and FE never occur in UTF-8 and would end up as
    // Windows-1252 letters.
    if (bytes.startsWith("\xFF\xFE")) {
        utf16(QStringDecoder::Utf16LE, TextFileEncoding::Utf16LE);
    } else if (bytes.startsWith("\xFE\xFF")) {
        utf16(QStringDecoder::Utf16BE, TextFileEncoding::Utf16BE);
    } else if (isValidUtf8(bytes)) {
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        decoded.text = QString::fromUtf8(QByteArrayView(bytes).sliced(bom ? 3 : 0));
        decoded.encoding = bom ? TextFileEncoding::Utf8WithBom : TextFileEncoding::Utf8;
    } else {
        decoded.text = fromWindows1252(bytes);
        decoded.encoding = TextFileEncoding::Windows1252;
    }
    decoded.binary = decoded.text.contains(QChar(u'\0'));
    return decoded;
}

QString decodeTextFile(const QByteArray &bytes)
{
    return decodeTextFileAs(bytes).text;
}

QByteArray encodeTextFile(const QString &text, TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::Utf16LE:
    case TextFileEncoding::Utf16BE: {
        const bool little = encoding == TextFileEncoding::Utf16LE;
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // The encoder writes no mark by default, so it is put in front by hand.
        return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF", 2) + QByteArray(encoder.encode(text));
    }
    case TextFileEncoding::Utf8WithBom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Windows1252:
        break;
    }
    return text.toUtf8();
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one line end. "a\r\nb\n\nc" gives a, b, an empty line and c.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last line end is added here, so empty text gives no lines at all.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace platform

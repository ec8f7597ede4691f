#include "tags/id3v1.h"

namespace {

QString blankFilled(QByteArrayView raw)
{
    qsizetype start = 0, end = raw.size();
    while (start < end && raw[start] == ' ')
        ++start;
    while (end > start && raw[end - 1] == ' ')
        --end;
    return QString::fromLatin1(raw.sliced(start, end - start)).leftJustified(raw.size(), u' ');
}

// The first `width` characters, trimmed of blanks and NUL-filled. A character
// Latin-1 cannot hold becomes '?', the one choice a single byte leaves.
QByteArray nulFilled(const QString &text, qsizetype width)
{
    QStringView part = QStringView(text).left(width);
    while (!part.isEmpty() && part.front() == u' ')
        part = part.sliced(1);
    while (!part.isEmpty() && part.back() == u' ')
        part.chop(1);
    QByteArray bytes = part.toLatin1();
    bytes.append(width - bytes.size(), '\0');
    return bytes;
}

} // namespace

bool IsID3v1Block(QByteArrayView block)
{
    return block.size() == kID3v1Size && block.startsWith("TAG");
}

ID3v1Info ParseID3v1Block(QByteArrayView block)
{
    ID3v1Info v1;
    if (!IsID3v1Block(block))
        return v1;
    v1.Title = blankFilled(block.sliced(3, 30));
    v1.Artist = blankFilled(block.sliced(33, 30));
    v1.Album = blankFilled(block.sliced(63, 30));
    v1.Year = blankFilled(block.sliced(93, 4));
    // Byte 126 holds a track only behind the NUL of an ID3v1.1 block; in an
    // ID3v1.0 block it is the comment's last character.
    if (block[125] == '\0') {
        v1.Comment = blankFilled(block.sliced(97, 29));
        v1.Track = static_cast<quint8>(block[126]);
    } else {
        v1.Comment = blankFilled(block.sliced(97, 30));
    }
    v1.Genre = static_cast<quint8>(block[127]);
    return v1;
}

std::optional<QByteArray> BuildID3v1Tag(ID3v1Info &v1, QString *reason)
{
    if (v1.Genre == -1)
        v1.Genre = 255;
    if (v1.Genre < 0 || v1.Genre > 255) {
        if (reason)
            *reason = QStringLiteral("The genre number %1 does not fit an ID3v1 tag.").arg(v1.Genre);
        return std::nullopt;
    }
    QByteArray block("TAG");
    block.reserve(kID3v1Size);
    block += nulFilled(v1.Title, 30);
    block += nulFilled(v1.Artist, 30);
    block += nulFilled(v1.Album, 30);
    block += nulFilled(v1.Year, 4);
    block += nulFilled(v1.Comment, 28);
    block += '\0';
    block += static_cast<char>(v1.Track);
    block += static_cast<char>(v1.Genre);
    return block;
}

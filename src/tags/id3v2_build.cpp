#include "tags/id3v2.h"

#include "tags/genres.h"
#include "tags/id3v2_frames.h"
#include "tags/number_text.h"

#include <algorithm>
#include <cmath>

using namespace tags;

qint16 DoubleMod(double a, qint16 b)
{
    if (b == 0)
        return 0;
    return static_cast<qint16>(a - std::floor(a / b) * b);
}

std::optional<QByteArray> EncodeSize(qint64 number, int base)
{
    if (base < 2 || base > 256 || number < 0)
        return std::nullopt;
    const qint64 limit = qint64(base) * base * base * base;
    if (number >= limit)
        return std::nullopt;
    QByteArray digits(4, '\0');
    double n = static_cast<double>(number);
    for (int i = 3; i >= 1; --i) {
        digits[i] = static_cast<char>(DoubleMod(n, static_cast<qint16>(base)));
        n = std::floor(n / base);
    }
    digits[0] = static_cast<char>(static_cast<int>(n));
    return digits;
}

bool MakeID3v2Frame(QByteArray &frameText, QByteArrayView id, const QString &content,
                    QByteArrayView language)
{
    if (id.size() != 4)
        return false;
    const EncodedText text = encodeText(content);
    const std::optional<QByteArray> size = EncodeSize(1 + language.size() + text.bytes.size(), 256);
    if (!size)
        return false;
    frameText.append(id);
    frameText.append(*size);
    frameText.append("\0\0", 2);
    frameText.append(static_cast<char>(text.encoding));
    frameText.append(language);
    frameText.append(text.bytes);
    return true;
}

QByteArray &RemoveID3v2Frame(QByteArray &body, QByteArrayView id, quint8 major)
{
    FrameBody list;
    list.list = body;
    list.major = major;
    const FrameList walked = walkFrames(body, major);
    QList<qsizetype> cut;
    if (isDescribedTextId(id)) {
        // Only the suite's own comment or lyrics go: one with a descriptor or
        // in another language beside it belongs to another program.
        cut = suiteFrames(list, walked, id).frames;
    } else {
        // Every copy goes, so that a field written anew leaves no older value
        // for players to show.
        for (qsizetype i = 0; i < walked.frames.size(); ++i) {
            if (walked.frames[i].id == id)
                cut.append(i);
        }
    }
    for (auto it = cut.crbegin(); it != cut.crend(); ++it) {
        const ID3v2Frame &frame = walked.frames[*it];
        body.remove(frame.pos, frame.headerSize + frame.dataSize);
    }
    return body;
}

namespace {

// Whether the comment or lyrics `value` is to be written as a frame of `id`
// into `body`, an ID3v2.3 frame list: not when a frame of another language
// stands in for the suite's and already holds it, for that frame is what the
// user saw and left as it was.
bool writesAnew(const QByteArray &body, QByteArrayView id, const QString &value)
{
    if (value.isEmpty())
        return false;
    FrameBody list;
    list.list = body;
    list.major = 3;
    const SuiteFrames own = suiteFrames(list, walkFrames(body, 3), id);
    return !(own.standIn && own.text == value);
}

} // namespace

std::optional<QByteArray> BuildID3v2Tag(const QByteArray &oldBody, ID3v2Info &v2, QString *reason)
{
    // A body that is not a clean frame list would make the new tag invalid.
    QByteArray body = ConvertToID3v23(oldBody, 3);

    if (!v2.Title.isEmpty())
        RemoveID3v2Frame(body, "TIT2");
    if (!v2.Artist.isEmpty())
        RemoveID3v2Frame(body, "TPE1");
    if (!v2.Album.isEmpty())
        RemoveID3v2Frame(body, "TALB");
    if (!v2.Year.isEmpty())
        RemoveID3v2Frame(body, "TYER");
    if (leadingNumber(v2.Genre) == -1)
        v2.Genre = QStringLiteral("255");
    RemoveID3v2Frame(body, "TCON");
    const bool writeLyrics = writesAnew(body, "USLT", v2.Lyrics);
    if (writeLyrics)
        RemoveID3v2Frame(body, "USLT");

    // A track the user did not change keeps its frame as it was ("3/12"
    // stays "3/12", not "3").
    bool writeTrack = v2.Track > -1;
    if (writeTrack) {
        FrameBody list;
        list.list = body;
        list.major = 3;
        for (const ID3v2Frame &frame : walkFrames(body, 3).frames) {
            if (frame.id != QByteArrayView("TRCK"))
                continue;
            qint16 oldTrack = 0;
            if (std::optional<QString> text = frameText(list, frame)) {
                if (std::optional<qint16> number = trackNumber(*text))
                    oldTrack = *number;
            }
            writeTrack = oldTrack != v2.Track;
            break;
        }
        if (writeTrack)
            RemoveID3v2Frame(body, "TRCK");
    }
    const bool writeComment = writesAnew(body, "COMM", v2.Comment);
    if (writeComment)
        RemoveID3v2Frame(body, "COMM");

    QByteArray frames;
    bool made = true;
    if (writeComment)
        made = made && MakeID3v2Frame(frames, "COMM", QChar(u'\0') + v2.Comment, "eng");
    if (!v2.Title.isEmpty())
        made = made && MakeID3v2Frame(frames, "TIT2", v2.Title);
    if (!v2.Artist.isEmpty())
        made = made && MakeID3v2Frame(frames, "TPE1", v2.Artist);
    if (!v2.Album.isEmpty())
        made = made && MakeID3v2Frame(frames, "TALB", v2.Album);
    if (!v2.Year.isEmpty())
        made = made && MakeID3v2Frame(frames, "TYER", v2.Year);
    const QString name = GenreName(v2.Genre);
    made = made && MakeID3v2Frame(frames, "TCON",
                                  QChar(u'(') + QString::number(GenreIndex(name)) + QChar(u')') + name);
    if (writeLyrics)
        made = made && MakeID3v2Frame(frames, "USLT", QChar(u'\0') + v2.Lyrics,
                                      QByteArrayView("\0\0\0", 3));
    if (writeTrack)
        made = made && MakeID3v2Frame(frames, "TRCK", QString::number(v2.Track));

    const qint64 size = qint64(frames.size()) + body.size();
    const std::optional<QByteArray> sizeField = made ? EncodeSize(size, 128) : std::nullopt;
    if (!sizeField) {
        if (reason)
            *reason = QStringLiteral("The ID3v2 tag would be %1 bytes long; a tag holds less than %2 bytes.")
                          .arg(size)
                          .arg(kID3v2SizeLimit);
        return std::nullopt;
    }
    QByteArray tag;
    tag.reserve(kID3v2HeaderSize + size);
    tag.append("ID3\x03\x00\x00", 6);
    tag.append(*sizeField);
    tag.append(frames);
    tag.append(body);
    return tag;
}

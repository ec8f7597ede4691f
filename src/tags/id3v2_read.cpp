#include "tags/id3v2.h"

#include "tags/genres.h"
#include "tags/id3v2_frames.h"
#include "tags/number_text.h"

#include <algorithm>
#include <cmath>

namespace tags {

std::optional<qint16> trackNumber(const QString &text)
{
    // "3/12" is track 3 of 12.
    const qsizetype slash = text.indexOf(u'/');
    return toInteger16(slash < 0 ? QStringView(text) : QStringView(text).left(slash));
}

std::optional<QString> frameText(const FrameBody &body, const ID3v2Frame &frame)
{
    QByteArray held;
    const std::optional<QByteArrayView> content = frameContent(body, frame, held);
    if (!content || content->isEmpty())
        return std::nullopt;
    const QString text = decodeText(static_cast<quint8>(content->at(0)), content->sliced(1));
    return body.major == 4 ? joinedStrings(text) : firstString(text);
}

std::optional<DescribedText> describedText(const FrameBody &body, const ID3v2Frame &frame)
{
    QByteArray held;
    const std::optional<QByteArrayView> content = frameContent(body, frame, held);
    if (!content || content->size() < 4)
        return std::nullopt;
    const auto encoding = static_cast<quint8>(content->at(0));
    const QByteArrayView data = *content;
    DescribedText result;
    std::copy_n(data.data() + 1, 3, result.language);
    const Terminator t = findTerminator(encoding, data, 4);
    if (t.pos < 0) {
        // No terminator: all of it is the descriptor, and there is no text.
        result.emptyDescriptor = decodeText(encoding, data.sliced(4)).isEmpty();
        return result;
    }
    result.emptyDescriptor = decodeText(encoding, data.sliced(4, t.pos - 4)).isEmpty();
    result.text = firstString(decodeText(encoding, data.sliced(t.pos + t.size)));
    return result;
}

bool isDescribedTextId(QByteArrayView id)
{
    return id == QByteArrayView("COMM") || id == QByteArrayView("COM") || id == QByteArrayView("USLT")
           || id == QByteArrayView("ULT");
}

SuiteFrames suiteFrames(const FrameBody &body, const FrameList &list, QByteArrayView id)
{
    const bool comment = id == QByteArrayView("COMM") || id == QByteArrayView("COM");
    // The language the suite writes the frame in.
    const QByteArrayView own = comment ? QByteArrayView("eng") : QByteArrayView("\0\0\0", 3);
    SuiteFrames result;
    std::optional<qsizetype> standIn;
    QString standInText;
    for (qsizetype i = 0; i < list.frames.size(); ++i) {
        const ID3v2Frame &frame = list.frames[i];
        if (frame.id != id)
            continue;
        const std::optional<DescribedText> text = describedText(body, frame);
        if (!text)
            continue;
        if (text->emptyDescriptor && text->inLanguage(own)) {
            if (result.frames.isEmpty())
                result.text = text->text;
            result.frames.append(i);
        } else if (!standIn && (text->emptyDescriptor || !comment)) {
            standIn = i;
            standInText = text->text;
        }
    }
    if (result.frames.isEmpty() && standIn) {
        result.frames.append(*standIn);
        result.standIn = true;
        result.text = standInText;
    }
    return result;
}

} // namespace tags

namespace {

using namespace tags;

// The genre as the catalogue keeps it: "(17)" and "(17)Rock" give "17", a
// number or a name stays, an empty text gives "255", anything else "0".
QString genreFromText(const QString &raw)
{
    if (raw.startsWith(u'(')) {
        const double number = leadingNumber(QStringView(raw).sliced(1));
        // A name that is not in the list is written after "(255)"; it is
        // the genre, or the next save would lose it.
        const bool listed = number >= 0 && number < kGenreCount && number == std::floor(number);
        const qsizetype close = raw.indexOf(u')');
        if (!listed && close > 0 && close + 1 < raw.size())
            return raw.sliced(close + 1);
        return numberText(number);
    }
    if (raw.isEmpty())
        return QStringLiteral("255");
    if (leadingNumber(raw) != 0)
        return raw;
    // Any letter starts a name: genre names are not only English ones.
    const QChar first = raw.front().toUpper();
    if ((first >= u'A' && first <= u'Z') || (first.unicode() > 0x7F && first.isLetter()))
        return raw;
    return QStringLiteral("0");
}

enum Field { kTitle, kAlbum, kArtist, kOriginalArtist, kYear, kRecordingTime, kGenre, kTrack,
             kLyrics, kFieldCount };

// Frame ids by field; ID3v2.2 names the lead artist "TP1" and keeps the
// original artist in "TOA", which stands in only when "TP1" is missing.
constexpr const char *kIds22[kFieldCount] = {"TT2", "TAL", "TP1", "TOA", "TYE", nullptr,
                                             "TCO", "TRK", nullptr};
constexpr const char *kIds23[kFieldCount] = {"TIT2", "TALB", "TPE1", nullptr, "TYER", nullptr,
                                             "TCON", "TRCK", "USLT"};
constexpr const char *kIds24[kFieldCount] = {"TIT2", "TALB", "TPE1", nullptr, "TYER", "TDRC",
                                             "TCON", "TRCK", "USLT"};

// Whether the frame id `id` is `want`. Each frame of a tag is held against
// every field's id: compared in place, the first letter mostly settles it.
bool sameId(QByteArrayView id, const char *want)
{
    qsizetype i = 0;
    for (; i < id.size(); ++i) {
        if (want[i] == '\0' || want[i] != id[i])
            return false;
    }
    return want[i] == '\0';
}

} // namespace

qint64 DecodeSize(QByteArrayView digits, int base)
{
    if (digits.size() < 4)
        return -1;
    qint64 n = 0;
    for (int i = 0; i < 4; ++i)
        n = n * base + static_cast<quint8>(digits[i]);
    return n;
}

bool IsFrameSkipped(QByteArrayView frames, qsizetype pos, quint8 major)
{
    if (pos < 0 || pos + 9 >= frames.size())
        return false;
    ID3v2Frame frame;
    frame.format = static_cast<quint8>(frames[pos + 9]);
    return isCompressedOrEncrypted(frame, major);
}

void ParseID3v2(const QByteArray &body, ID3v2Info &v2, quint8 major, quint8 flags)
{
    if (major < 2 || major > 4)
        return;
    const FrameBody prepared = prepareBody(body, major, flags);
    const FrameList list = walkFrames(prepared.list, major);
    const char *const *ids = major == 2 ? kIds22 : major == 3 ? kIds23 : kIds24;
    const QByteArrayView commentId = major == 2 ? "COM" : "COMM";

    const ID3v2Frame *first[kFieldCount] = {};
    for (const ID3v2Frame &frame : list.frames) {
        for (int f = 0; f < kFieldCount; ++f) {
            if (!first[f] && ids[f] && sameId(frame.id, ids[f]))
                first[f] = &frame;
        }
    }
    auto text = [&](Field f) -> std::optional<QString> {
        return first[f] ? frameText(prepared, *first[f]) : std::nullopt;
    };
    auto take = [&](Field f, QString &into) {
        if (std::optional<QString> t = text(f))
            into = *t;
    };

    take(kTitle, v2.Title);
    take(kAlbum, v2.Album);
    take(first[kArtist] ? kArtist : kOriginalArtist, v2.Artist);
    if (first[kYear])
        take(kYear, v2.Year);
    else if (std::optional<QString> time = text(kRecordingTime))
        v2.Year = time->left(4); // ID3v2.4 keeps the year in the recording time
    if (std::optional<QString> genre = text(kGenre))
        v2.Genre = genreFromText(*genre);
    if (std::optional<QString> track = text(kTrack)) {
        if (std::optional<qint16> number = trackNumber(*track))
            v2.Track = *number;
    }
    // The comment and the lyrics the writer replaces are the ones shown.
    if (SuiteFrames comment = suiteFrames(prepared, list, commentId); !comment.frames.isEmpty())
        v2.Comment = comment.text;
    if (first[kLyrics]) {
        if (SuiteFrames lyrics = suiteFrames(prepared, list, ids[kLyrics]); !lyrics.frames.isEmpty())
            v2.Lyrics = lyrics.text;
    }
}

/*
 * Converts tag records into the texts of an editor pane and back, and makes the texts for the
 * header display and the catalogue list. Reading strips the filling of ID3v1 fields, and writing
 * puts it back by cutting or padding to fixed widths, while ID3v2 texts pass through unchanged.
 * Only the track number can stop a conversion back into a record; the caller then gets nothing,
 * plus a translated reason if it asked for one. No function here keeps state, so they can be
 * called in whatever order the window needs.
 */
#include "tags/tag_panes.h"

#include <algorithm>
#include <cmath>

#include "shell/translation.h"
#include "tags/number_text.h"

namespace {

// A text as a text box shows it: up to its first NUL (the rest of a
// NUL-filled ID3v1 field), without blanks at either end.
QString shownText(const QString &text)
{
    // The cut at the NUL comes before the trimming, so blanks that stood in front of the NUL go as
    // well.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return (nul < 0 ? text : text.left(nul)).trimmed();
}

// The empty text for 0 survives the way back: trackNumber reads an empty text as 0.
QString trackText(int track)
{
    return track == 0 ? QString() : QString::number(track);
}

// The cut is needed as well as the padding, since leftJustified does not shorten a longer text by
// default.
QString fixedWidth(const QString &text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

// The number at the start of a track text, rounded (halves to even), when it
// lies within [low, high].
std::optional<int> trackNumber(const QString &text, int low, int high, const QString &tag, QString *refusal)
{
    // Rounding comes before the range check: with a limit of 255, "255.4" is taken as 255 and
    // "255.5" becomes 256 and is refused. A text such as "7/12" counts as 7. An exponent too large
    // for a double yields infinity, which fails the check before the conversion to int.
    const double value = std::nearbyint(tags::leadingNumber(text));
    if (value >= low && value <= high)
        return int(value);
    // The message quotes the text as typed, not the rounded number. Callers that need no reason
    // pass null.
    if (refusal) {
        *refusal = GetTranslation(QStringLiteral("Messages"), QStringLiteral("TrackDoesNotFit"),
                                  QStringLiteral("The track number '$Track$' does not fit the $Tag$ tag, which "
                                                 "takes numbers from $From$ to $To$; nothing was written."))
                       .replace(QLatin1String("$Track$"), text.trimmed())
                       .replace(QLatin1String("$Tag$"), tag)
                       .replace(QLatin1String("$From$"), QString::number(low))
                       .replace(QLatin1String("$To$"), QString::number(high));
    }
    return std::nullopt;
}

// Only a truly empty ID3v2 text gives way; one made of blanks still wins. The ID3v1 text loses its
// padding here, as the list shows it without.
QString either(const QString &v2Text, const QString &v1Text)
{
    return v2Text.isEmpty() ? shownText(v1Text) : v2Text;
}

} // namespace

QStringList GenreChoices()
{
    QStringList names;
    names.reserve(kGenreCount + 1);
    for (int number = -1; number < kGenreCount; ++number)
        names.append(GenreName(number));
    // By character code: capitals before small letters, the empty name first.
    std::sort(names.begin(), names.end());
    return names;
}

// Pressing the same letter again walks through its genres and wraps round. With "", "Bass",
// "Blues", "Jazz" and item 1 selected, "b" gives 2, and from there 1 again.
int NextGenreByLetter(const QStringList &items, int selected, QChar letter)
{
    const QChar wanted = letter.toUpper();
    // The empty name is among the choices, so the length is checked before the first character is
    // read.
    const auto startsWith = [&](int i) { return !items[i].isEmpty() && items[i][0].toUpper() == wanted; };
    const int count = int(items.size());
    // A selection of -1, nothing selected, starts at the first item.
    for (int i = std::max(selected + 1, 0); i < count; ++i) {
        if (startsWith(i))
            return i;
    }
    // Starts over from the top and passes the selected item too, so a lone match returns itself
    // rather than -1.
    for (int i = 0; i < count; ++i) {
        if (startsWith(i))
            return i;
    }
    return -1;
}

TagPane ID3v1Pane(const ID3v1Info &v1)
{
    TagPane pane;
    pane.Title = shownText(v1.Title);
    pane.Artist = shownText(v1.Artist);
    pane.Album = shownText(v1.Album);
    pane.Year = shownText(v1.Year);
    pane.Comment = shownText(v1.Comment);
    pane.Genre = GenreName(v1.Genre).trimmed();
    pane.Track = trackText(v1.Track);
    return pane;
}

TagPane ID3v2Pane(const ID3v2Info &v2)
{
    TagPane pane;
    pane.Title = v2.Title;
    pane.Artist = v2.Artist;
    pane.Album = v2.Album;
    pane.Year = v2.Year;
    pane.Comment = v2.Comment;
    pane.Genre = GenreName(v2.Genre);
    pane.Track = trackText(v2.Track);
    pane.Lyrics = v2.Lyrics;
    return pane;
}

// The target comes in by value and its Lyrics are left alone, so a copy in either direction keeps
// the lyrics the target pane had.
TagPane CopiedPane(const TagPane &source, TagPane target, bool toID3v1)
{
    // A negative length makes QString::left return the whole text, so -1 means no cut. The comment
    // may keep 30 characters here; ID3v1FromPane cuts it to 29 when the record is made.
    const int text = toID3v1 ? kID3v1TextWidth : -1;
    target.Title = source.Title.left(text);
    target.Artist = source.Artist.left(text);
    target.Album = source.Album.left(text);
    target.Comment = source.Comment.left(text);
    target.Year = source.Year.left(toID3v1 ? kID3v1YearWidth : -1);
    target.Genre = source.Genre;
    target.Track = source.Track;
    return target;
}

std::optional<ID3v1Info> ID3v1FromPane(const TagPane &pane, QString *refusal)
{
    // Checked before anything is built, so a refused track never leaves a half-filled record.
    const std::optional<int> track = trackNumber(pane.Track, 0, 255, QStringLiteral("ID3v1"), refusal);
    if (!track)
        return std::nullopt;
    ID3v1Info v1;
    v1.Title = fixedWidth(pane.Title, kID3v1TextWidth);
    v1.Artist = fixedWidth(pane.Artist, kID3v1TextWidth);
    v1.Album = fixedWidth(pane.Album, kID3v1TextWidth);
    // One character narrower than the other texts, because ID3v1.1 takes the end of the comment
    // field for the track number.
    v1.Comment = fixedWidth(pane.Comment, kID3v1CommentWidth);
    v1.Year = fixedWidth(pane.Year, kID3v1YearWidth);
    v1.Genre = qint16(GenreIndex(pane.Genre));
    // The narrowing loses nothing: trackNumber let only 0 to 255 through.
    v1.Track = quint8(*track);
    return v1;
}

std::optional<ID3v2Info> ID3v2FromPane(const TagPane &pane, QString *refusal)
{
    const std::optional<int> track = trackNumber(pane.Track, -32768, 32767, QStringLiteral("ID3v2"), refusal);
    if (!track)
        return std::nullopt;
    ID3v2Info v2;
    // Texts are kept as typed, empty ones included: the rewrite cuts a frame when its field was
    // filled before and is empty now.
    v2.Title = pane.Title;
    v2.Artist = pane.Artist;
    v2.Album = pane.Album;
    v2.Year = pane.Year;
    v2.Comment = pane.Comment;
    v2.Lyrics = pane.Lyrics;
    // As this is never empty, the rewrite does not count the genre among the emptied fields and
    // leaves its TCON frame to the tag builder.
    v2.Genre = pane.Genre.isEmpty() ? QStringLiteral("256") : pane.Genre;
    v2.Track = qint16(*track);
    return v2;
}

namespace {

QString headerWord(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("MP3Header"), QLatin1String(key), QLatin1String(english));
}

// The header's own words (its channel mode, its emphasis) in the language in
// use; the decoder keeps them in English, as the catalogue and the reports do.
QString headerValue(const QString &english)
{
    // These comparisons must match the decoder's texts in mpeg_header.cpp letter for letter; a
    // word changed there alone would appear untranslated.
    if (english == QLatin1String("Stereo"))
        return headerWord("Stereo", "Stereo");
    if (english == QLatin1String("Joint Stereo"))
        return headerWord("JointStereo", "Joint Stereo");
    if (english == QLatin1String("Dual channel"))
        return headerWord("DualChannel", "Dual channel");
    if (english == QLatin1String("Mono"))
        return headerWord("Mono", "Mono");
    if (english == QLatin1String("None"))
        return headerWord("None", "None");
    if (english == QLatin1String("reserved"))
        return headerWord("Reserved", "reserved");
    if (english == QLatin1String("Not defined"))
        return headerWord("NotDefined", "Not defined");
    // Names and figures such as "MPEG-1", "Layer 3" or "50/15ms" read the same in each language
    // and come back unchanged.
    return english;
}

} // namespace

QStringList MPEGInfoLines(const MPEGInfo &header)
{
    const auto yesNo = [](bool yes) {
        return yes ? GetTranslation(QStringLiteral("YesNo"), QStringLiteral("Yes"), QStringLiteral("Yes"))
                   : GetTranslation(QStringLiteral("YesNo"), QStringLiteral("No"), QStringLiteral("No"));
    };
    // The spaces are added here, so the translated words need none at their ends.
    const QString blank = QStringLiteral(" ");
    const QString bytes = blank + headerWord("Bytes", "bytes");
    return {
        headerWord("Size", "Size:") + blank + QString::number(header.FileSize) + bytes,
        headerWord("HeaderFoundAt", "Header found at:") + blank + QString::number(header.HeaderPos) + bytes,
        headerWord("Length", "Length:") + blank + QString::number(header.Duration) + blank
            + headerWord("Seconds", "seconds"),
        headerValue(header.Version) + blank + headerValue(header.Layer),
        header.Bitrate + QStringLiteral(", ") + QString::number(header.Frames) + blank
            + headerWord("Frames", "frames"),
        header.Frequency + blank + headerValue(header.Mode),
        QStringLiteral("CRCs: ") + yesNo(header.CRC),
        headerWord("Copyrighted", "Copyrighted:") + blank + yesNo(header.Copyright),
        headerWord("Original", "Original:") + blank + yesNo(header.Original),
        headerWord("Emphasis", "Emphasis:") + blank + headerValue(header.Emphasis),
    };
}

ListRowTexts WrittenRowTexts(const ID3v1Info &v1, const ID3v2Info &v2)
{
    ListRowTexts row;
    row.Title = either(v2.Title, v1.Title);
    row.Artist = either(v2.Artist, v1.Artist);
    row.Album = either(v2.Album, v1.Album);
    row.Comment = either(v2.Comment, v1.Comment);
    row.Year = either(v2.Year, v1.Year);
    // Unlike the other columns, the genre does not fall back to ID3v1.
    row.Genre = GenreName(v2.Genre);
    return row;
}

/*
 * Cuts a file name into tag fields by a mask and carries the pieces into the ID3 records.
 * MaskProblem tells whether a mask can be used, MaskNameOf takes the name out of a path, and
 * splitByMask pairs each field with its text. SeedMissingTag and ApplyMaskValues then fill the tag
 * a file lacks, in that order, since seeding afterwards would overwrite what the name gave.
 * Nothing is kept between calls but constant tables.
 */
#include "reportscope/tag_mask.h"

#include "catalogue/node_keys.h"
#include "reportscope/viewer.h"
#include "tags/genres.h"

namespace reportscope {
namespace {

// The result has exactly the given number of characters: a year of 99 gets two blanks after it,
// and a title of 40 characters loses its last 10.
QString width(const QString &value, int characters)
{
    return value.left(characters).leftJustified(characters, u' ');
}

// An ID3v1 field's text as a tag of its own holds it: without the blanks
// and NULs that fill the field to its width.
QString unfilled(const QString &field)
{
    qsizetype end = field.size();
    while (end > 0 && (field.at(end - 1) == u' ' || field.at(end - 1) == QChar(u'\0')))
        --end;
    return field.left(end);
}

} // namespace

const QStringList &MaskFields()
{
    static const QStringList fields{QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"),
                                    QStringLiteral("Year"),  QStringLiteral("Comment"), QStringLiteral("Genre")};
    return fields;
}

bool IsMaskField(const QString &element)
{
    return MaskFields().contains(element);
}

// A separator can hold no blank itself: "Artist - - Title" gives four elements, two of them
// separators side by side, which MaskProblem refuses.
QStringList MaskElements(const QString &mask)
{
    return mask.split(u' ');
}

std::optional<QString> MaskProblem(const QString &mask)
{
    if (mask.isEmpty())
        return ReportscopeText("TheMaskIsNotSet",
                       "The mask is not set, you got to set the tag's mask first to create their tags");
    const QStringList elements = MaskElements(mask);
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString &e = elements[i];
        if (IsMaskField(e))
            continue;
        // The order of the tests picks the message. An empty element or a misspelt field is named
        // as such wherever it stands, and the test for the first place must precede the look at
        // the element before it. An empty answer means a separator in its right place.
        const QString why = [&]() -> QString {
            if (e.isEmpty())
                return ReportscopeText("MaskEmptySeparator", "The tag's mask has an empty separator (two blanks in a row).");
            if (MaskFields().contains(e, Qt::CaseInsensitive))
                return ReportscopeText("MaskFieldLetters", "\"$Element$\" is no field of the tag's mask: the fields are "
                                                   "written Title, Artist, Album, Year, Comment and Genre.");
            if (i == 0)
                return ReportscopeText("MaskFirstSeparator", "The tag's mask begins with the separator \"$Element$\": it "
                                                     "must begin with a field.");
            if (i == elements.size() - 1)
                return ReportscopeText("MaskLastSeparator", "The tag's mask ends with the separator \"$Element$\": it "
                                                    "must end with a field.");
            if (!IsMaskField(elements[i - 1]))
                return ReportscopeText("MaskTwoSeparators", "The tag's mask has the separator \"$Element$\" where a "
                                                    "field belongs.");
            return {};
        }();
        if (!why.isEmpty())
            return QString(why).replace(QStringLiteral("$Element$"), e);
    }
    return std::nullopt;
}

// Without a "/" the search gives -1 and the whole text is taken. "music/Band - Song.MP3" gives
// "Band - Song", and "a.mp3.mp3" gives "a".
QString MaskNameOf(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype cut = name.indexOf(QLatin1String(".mp3"), 0, Qt::CaseInsensitive);
    if (cut >= 0)
        name.truncate(cut);
    return name;
}

// With Artist, "-" and Title, "Band - Song" is cut at position 5: Artist gets "Band" and "Song" is
// left. The second round finds no separator any more, so Title takes all of it.
MaskValues splitByMask(const QString &name, const QStringList &elements)
{
    MaskValues values;
    QString rest = name;
    const qsizetype n = elements.size();
    // Each round takes one field and the separator after it, so the bound is
    // the number of elements.
    for (qsizetype j = 0; j < n && !rest.isEmpty(); j += 2) {
        // Looks for the next separator past any fields in between. With the mask "Artist Title"
        // there is none, so Artist takes the whole name and the loop ends with nothing left for
        // Title.
        qsizetype k = j;
        while (k < n && IsMaskField(elements[k]))
            ++k;
        QString value;
        if (k < n) {
            const QString &separator = elements[k];
            // An empty separator counts as not found, because indexOf would find it at 0 and cut
            // off an empty value.
            const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
            if (at < 0)
                break;
            value = TrimBlanks(rest.left(at));
            rest = TrimBlanks(rest.mid(at + separator.size()));
        } else {
            value = rest;
            rest.clear();
        }
        if (IsMaskField(elements[j]))
            values.append({elements[j], value});
    }
    return values;
}

// The number of entries does not answer this, since a field can be cut out empty: "- Song" gives
// Artist no text but still lists it.
bool HasMaskValue(const MaskValues &values)
{
    for (const auto &v : values)
        if (!v.second.isEmpty())
            return true;
    return false;
}

qint16 ID3v1GenreOf(const QString &text)
{
    bool number = !text.isEmpty();
    // Only plain digits count as a number: toInt would accept a sign too, and -5 would pass the
    // test against 255. Text such as 300, or digits too many for an int, goes on to the genre
    // table instead.
    for (const QChar c : text)
        number = number && c >= u'0' && c <= u'9';
    bool ok = false;
    const int value = number ? text.toInt(&ok) : 0;
    if (ok && value <= 255)
        return qint16(value);
    return qint16(GenreIndex(text));
}

void SeedMissingTag(bool hasV1, bool hasV2, ID3v1Info &V1, ID3v2Info &V2)
{
    if (hasV1 && !hasV2) {
        V2.Title = unfilled(V1.Title);
        V2.Artist = unfilled(V1.Artist);
        V2.Album = unfilled(V1.Album);
        V2.Year = unfilled(V1.Year);
        V2.Comment = unfilled(V1.Comment);
        // The number is kept as text; ID3v1GenreOf turns such a text back into the same number.
        V2.Genre = QString::number(V1.Genre);
        V2.Track = V1.Track;
    } else if (hasV2 && !hasV1) {
        V1.Title = width(V2.Title, 30);
        V1.Artist = width(V2.Artist, 30);
        V1.Album = width(V2.Album, 30);
        V1.Year = width(V2.Year, 4);
        V1.Comment = width(V2.Comment, 29);
        V1.Genre = ID3v1GenreOf(V2.Genre);
        // The ID3v1 track is a single byte, so a number that does not fit becomes 0 and not its
        // remainder: 300 gives 0, not 44.
        V1.Track = V2.Track >= 0 && V2.Track <= 255 ? quint8(V2.Track) : 0;
    }
}

// Fields without an entry in the values keep what the records held, and when a mask names a field
// twice the later value wins. With both flags false both records are filled, which aTagHolds uses
// to build the tags it compares with.
void ApplyMaskValues(const MaskValues &values, bool hasV1, bool hasV2, ID3v1Info &V1, ID3v2Info &V2)
{
    struct Field {
        const char *name;
        QString ID3v1Info::*v1;
        int width;
        QString ID3v2Info::*v2;
    };
    // The names must be spelt as in MaskFields, as a value whose name has no row here is passed
    // over. Genre has no ID3v1 text member, and the null pointer sends it through ID3v1GenreOf.
    static const Field fields[] = {
        {"Title", &ID3v1Info::Title, 30, &ID3v2Info::Title},       {"Artist", &ID3v1Info::Artist, 30, &ID3v2Info::Artist},
        {"Album", &ID3v1Info::Album, 30, &ID3v2Info::Album},       {"Year", &ID3v1Info::Year, 4, &ID3v2Info::Year},
        {"Comment", &ID3v1Info::Comment, 29, &ID3v2Info::Comment}, {"Genre", nullptr, 0, &ID3v2Info::Genre},
    };
    for (const auto &[name, value] : values) {
        for (const Field &f : fields) {
            if (name != QLatin1String(f.name))
                continue;
            if (!hasV1) {
                if (f.v1)
                    V1.*f.v1 = width(value, f.width);
                else
                    V1.Genre = ID3v1GenreOf(value);
            }
            if (!hasV2)
                V2.*f.v2 = value;
        }
    }
}

} // namespace reportscope

/*
 * Converts between genre numbers and names through one fixed table, where a name's position is its
 * number. Lookups by number, given as an int or as text, share one path that parses the text as a
 * double and checks it before indexing. The reverse lookup scans the same table, so reordering
 * entries would change both directions.
 */
#include "tags/genres.h"

#include "tags/number_text.h"

#include <cmath>

namespace {

// Stored and compared as written: "AlternRock", "Techno-Indistrial", "Gansta",
// "Psychaledic" and the rest are what existing tags and catalogues hold.
constexpr const char *kGenres[kGenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Indistrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gansta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle",
    "Native American", "Cabaret", "New Wave", "Psychaledic", "Rave", "Showtunes", "Trailer",
    "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll",
    "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebop", "Latin",
    "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
    "Psychadelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening",
    "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony",
    "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock",
    "Drum Solo", "A Capella", "Euro-House", "Dance Hall"};

} // namespace

// Goes through the text form, so both overloads follow the same range rules: 17 becomes "17" and
// then "Rock".
QString GenreName(int number)
{
    return GenreName(QString::number(number));
}

QString GenreName(const QString &genre)
{
    if (!tags::isNumberText(genre))
        return genre;
    const double x = tags::leadingNumber(genre);
    // Zero is settled by spelling: only "0" itself names the first entry, while "00" yields the
    // text "255".
    if (x == 0)
        return genre == QLatin1String("0") ? QString::fromLatin1(kGenres[0])
                                           : QString::number(kNoGenre);
    // The range test comes before the cast and keeps the index inside the table: 125 passes, while
    // 126 and 17.5 fall through to the empty text.
    if (x >= 1 && x < kGenreCount && x == std::floor(x))
        return QString::fromLatin1(kGenres[static_cast<int>(x)]);
    return QString();
}

int GenreIndex(const QString &name)
{
    for (int i = 0; i < kGenreCount; ++i) {
        // The whole name must match, untrimmed: "rock" gives 17, " Rock" finds nothing.
        if (name.compare(QLatin1StringView(kGenres[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return kNoGenre;
}

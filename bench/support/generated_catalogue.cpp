/*
 * Builds the generated collection in memory first and then writes it as it goes. One seeded random
 * generator supplies the choices in a fixed sequence: artist names, then albums with their
 * artists, then folders, then the rows, then the playlists. An added, removed or moved draw
 * therefore changes all that is drawn after it. Rows map to albums and albums to folders by
 * integer proportion, so neighbouring rows share an album. The inserts run in one transaction, the
 * first failure is kept in `failed` and stops the later inserts, and the playlists pick their
 * lines from the rows already made.
 */
#include "support/generated_catalogue.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QVariantList>
#include <algorithm>
#include <vector>

#include "platform/ado/connection.h"
#include "platform/ado/variant.h"

namespace {

// The words are lower case and capitalized() raises them on use. The text tables here are plain
// ASCII, so letters outside ASCII come from accented() alone. Changing a table's length or order
// changes the catalogue that a given seed produces.
const char *const kWords[] = {
    "love",    "heart",  "night",   "day",     "dream",   "fire",    "rain",    "blue",    "time",    "road",
    "home",    "light",  "dark",    "river",   "moon",    "sun",     "star",    "city",    "girl",    "boy",
    "baby",    "soul",   "world",   "life",    "dance",   "summer",  "winter",  "wild",    "free",    "run",
    "walk",    "fall",   "rise",    "gold",    "silver",  "stone",   "sea",     "wind",    "sky",     "angel",
    "devil",   "ghost",  "train",   "highway", "street",  "morning", "evening", "tonight", "forever", "never",
    "again",   "alone",  "together", "little", "big",     "sweet",   "cold",    "hot",     "electric", "magic",
    "mirror",  "window", "garden",  "ocean",   "island",  "mountain", "valley", "shadow",  "thunder", "lightning",
    "song",    "blues",  "rock",    "roll",    "king",    "queen",   "heaven",  "paradise", "memory", "letter",
    "promise", "secret", "answer",  "question", "reason", "season",  "story",   "glory",   "fever",   "silence",
    "echo",    "radio",  "velvet",  "crystal", "paper",   "diamond", "butterfly", "tiger", "wolf",    "horse"};

const char *const kFirstNames[] = {"John", "Mary", "Paul", "Anna", "Mike", "Sara", "Tom", "Lisa", "Jack", "Nina",
                                   "Bob",  "Emma", "Dave", "Lucy", "Ray",  "Kate", "Sam", "Iris", "Max",  "Ella"};
const char *const kLastNames[] = {"Smith", "Brown", "Wilson", "Taylor", "Clark",  "Lewis", "Walker", "Young",
                                  "Hall",  "Allen", "Wright", "Scott",  "Green",  "Baker", "Adams",  "Nelson",
                                  "Hill",  "Moore", "Carter", "Turner", "Parker", "Evans", "Morris", "Cooper"};
const char *const kBandWords[] = {"Kings", "Stones", "Wolves", "Riders", "Angels", "Machines", "Ghosts", "Birds",
                                  "Lions", "Waves",  "Saints", "Rebels", "Drifters", "Echoes", "Giants", "Sparks"};
// Drawn from twice, independently: for the top folder of a path and for a row's genre field. A
// track may thus lie under "Jazz" and carry the genre "Rock".
const char *const kGenres[] = {"Rock",      "Pop",    "Jazz",       "Blues",       "Classical", "Country",
                               "Folk",      "Metal",  "Punk",       "Reggae",      "Soul",      "Funk",
                               "Hip-Hop",   "Techno", "House",      "Ambient",     "Dance",     "Electronic",
                               "Alternative", "Indie", "Latin",     "Gospel",      "Soundtrack", "Oldies",
                               "Grunge",    "Trance", "Disco",      "Rap",         "R&B",       "New Age",
                               "Acoustic",  "Ballad", "Chanson",    "Hard Rock",   "Other"};
const char *const kComments[] = {"Ripped with EAC", "From the vinyl", "Remastered 2009", "Live at the BBC",
                                 "Bonus track", "www.example.org", "Track from the box set", "Demo version"};
// Indexed directly by the playlist loop, which goes up to 20, the number of names here. The two
// must change together.
const char *const kPlaylists[] = {"Road Trip", "Workout", "Sunday Morning", "Party", "Chill", "Favourites",
                                  "Eighties", "Nineties", "Rainy Day", "Dinner", "Sleep", "Focus",
                                  "Summer Hits", "Old Gold", "Live", "Acoustic Evening", "Car", "Kitchen",
                                  "Running", "Discoveries"};

// Accented forms of a few vowels, as names in a real collection carry them.
QString accented(QString name, QRandomGenerator &random)
{
    // Each pair is a plain letter and its marked form, matched with regard to case.
    static const QList<QPair<QChar, QChar>> forms = {{u'o', u'\u00F6'}, {u'a', u'\u00E1'}, {u'e', u'\u00E9'},
                                                     {u'u', u'\u00FC'}, {u'i', u'\u00ED'}, {u'E', u'\u00C9'}};
    const auto &[plain, mark] = forms[random.bounded(int(forms.size()))];
    // Just the first occurrence is changed: "Anna" with the pair for "a" gets its mark on the last
    // letter. A name without the letter, such as "Bob" with "a", gets a separate marked letter
    // appended, so the result holds a non-ASCII letter either way.
    const qsizetype at = name.indexOf(plain);
    if (at >= 0)
        name[at] = mark;
    else
        name += QStringLiteral(" \u00D8");
    return name;
}

// The table's length is deduced from its type, so entries can be added without a count to
// maintain. One call makes one draw.
template <typename T, size_t N>
QString pick(const T (&list)[N], QRandomGenerator &random)
{
    return QString::fromUtf8(list[random.bounded(int(N))]);
}

QString capitalized(QString word)
{
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// Both bounds are included: bounded(n) stops below n, hence the + 1. For 2 and 3 it draws 0 or 1
// and gives two or three words.
QString words(QRandomGenerator &random, int least, int most)
{
    QStringList out;
    const int count = least + random.bounded(most - least + 1);
    for (int i = 0; i < count; ++i)
        out << capitalized(pick(kWords, random));
    return out.join(u' ');
}

// `count` different artist names.
QStringList artistNames(int count, QRandomGenerator &random, bool accents)
{
    QStringList names;
    QSet<QString> taken;
    // Each pass adds exactly one name. The patterns give at most 20*24 + 16 + 100*16 + 24*24 =
    // 2,672 plain combinations, fewer than the 8,000 artists of 100,000 rows, so numbered names
    // are common. A taken "The Kings" becomes "The Kings #2"; if that is taken too, section() cuts
    // the old suffix before "#3" is added, so suffixes do not pile up. The set regards case, so
    // "the kings" counts as another name.
    while (names.size() < count) {
        QString name;
        switch (random.bounded(4)) {
        case 0: name = pick(kFirstNames, random) + u' ' + pick(kLastNames, random); break;
        case 1: name = QStringLiteral("The ") + pick(kBandWords, random); break;
        case 2: name = capitalized(pick(kWords, random)) + u' ' + pick(kBandWords, random); break;
        default: name = pick(kLastNames, random) + QStringLiteral(" & ") + pick(kLastNames, random); break;
        }
        // Of 100 values, 0 to 2 give lower case and 3 to 7 an accent. With accents off, 3 to 7
        // leave the name as it is and accented() makes no draw, so the later sequence differs from
        // a run with accents on.
        const int style = random.bounded(100);
        if (style < 3)
            name = name.toLower();
        else if (accents && style < 8)
            name = accented(name, random);
        // Beyond the combinations, names repeat with a number, as "Band 2".
        for (int n = 2; taken.contains(name); ++n)
            name = name.section(QStringLiteral(" #"), 0, 0) + QStringLiteral(" #") + QString::number(n);
        taken.insert(name);
        names << name;
    }
    return names;
}

QString title(QRandomGenerator &random, bool accents)
{
    // Of 1,000 values, 0 to 2 put "100% " in front and 3 to 5 make a form such as
    // "night_sun_final", so titles with the LIKE wildcards exist as literal text. The accent test
    // below sees what is left, 6 to 29.
    const int style = random.bounded(1000);
    if (style < 3)
        return QStringLiteral("100% ") + words(random, 1, 2);
    if (style < 6)
        return words(random, 1, 2).toLower().replace(u' ', u'_') + QStringLiteral("_final");
    QString t = words(random, 1, 4);
    if (accents && style < 30)
        t = accented(t, random);
    return t;
}

// Everything but the catalogue's own statements is plain text to write.
bool writePlaylist(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The entries bring their own CRLF, so they are joined with nothing between them.
    const QByteArray text = (QStringLiteral("#EXTM3U\r\n") + lines.join(QString())).toUtf8();
    // The size compared is that of the encoded bytes, since an accented letter takes more than
    // one; a failed write returns -1 and so compares unequal.
    return f.write(text) == text.size();
}

} // namespace

// The tables CDs, MP3s and Lists must already exist, as the code only inserts into them.
bool generateCatalogue(const QString &file, const GeneratedCatalogueOptions &options, QStringList *paths,
                       QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QRandomGenerator random(options.seed);
    const int rows = std::max(1, options.rows);
    // The product is taken in 64 bits, as 10,000 times 300,000 rows would overflow an int. For
    // 1,000 rows, 8,000 becomes 80, while 50 would become 0 and is raised to 1, which keeps the
    // divisors below from being zero.
    auto scaled = [rows](int per100k) { return std::max(1, int(qint64(per100k) * rows / 100000)); };
    // The caps give each album at least one row and each folder at least one album. 1,000 rows
    // make 80 artists, 100 albums, 20 folders and 1 CD.
    const int artistCount = scaled(8000), albumCount = std::min(rows, scaled(10000)),
              folderCount = std::min(albumCount, scaled(2000)), cdCount = std::min(albumCount, scaled(50));

    const QStringList artists = artistNames(artistCount, random, options.accents);
    // Every artist has an album, the first ones (the better known) have more.
    std::vector<int> albumArtist(static_cast<size_t>(albumCount));
    QStringList albumNames;
    for (int b = 0; b < albumCount; ++b) {
        // Squaring favours low indexes: r = 0.5 picks artist 2,000 of 8,000, so half of the extra
        // albums go to the first quarter of the artists. As r stays below 1, the index stays in
        // range. It is drawn even where b itself is the artist.
        const double r = random.generateDouble();
        albumArtist[size_t(b)] = b < artistCount ? b : int(r * r * artistCount);
        QString name = words(random, 2, 3);
        if (random.bounded(10) == 0)
            name += QStringLiteral(" (Deluxe Edition)");
        albumNames << name;
    }
    QStringList folders;
    for (int f = 0; f < folderCount; ++f) {
        // A folder is named after the artist of the album at its proportional start: folder 3 of
        // 2,000 takes album 15 of 10,000. The folder number at the end keeps two folders with the
        // same genre and artist apart.
        const int firstAlbum = int(qint64(f) * albumCount / folderCount);
        folders << QStringLiteral("/home/music/%1/%2 %3")
                       .arg(pick(kGenres, random), artists[albumArtist[size_t(firstAlbum)]])
                       .arg(f);
    }

    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error failed = c.Open();
    if (!failed)
        failed = c.BeginTrans();
    // IDs start at 1 and the label is padded to three digits, as "MP3CD_001". The rows below
    // repeat that ID in their disk value and that label in their path.
    for (int d = 1; d <= cdCount && !failed; ++d)
        failed = c.Execute(QStringLiteral("INSERT INTO CDs (ID, CDLabel, CDDescription) VALUES (?, ?, ?)"),
                           {d, QStringLiteral("MP3CD_%1").arg(d, 3, 10, QLatin1Char('0')),
                            QStringLiteral("Disc %1 of the collection").arg(d)});

    QStringList made;
    made.reserve(rows);
    QStringList entries; // playlist lines of every row
    entries.reserve(rows);
    // No columns are named, so the nine values must stay in the order of the table's own columns.
    const QString insert = QStringLiteral("INSERT INTO MP3s VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int r = 0; r < rows && !failed; ++r) {
        const int album = int(qint64(r) * albumCount / rows);
        // The album's first row is album * rows / albumCount rounded up, and tracks count from 1
        // there. With 25 rows and 2 albums, row 12 is track 13 of album 0, and row 13 is track 1
        // of album 1.
        const int track = r - int((qint64(album) * rows + albumCount - 1) / albumCount) + 1;
        // A compilation's tracks have artists of their own.
        const QString artist = random.bounded(20) == 0 ? artists[random.bounded(artistCount)]
                                                       : artists[albumArtist[size_t(album)]];
        const QString name = title(random, options.accents);
        // The title goes in last, so a "%" in it is not searched for further placeholders.
        const QString fileName = QStringLiteral("%1 - %2 - %3.mp3")
                                     .arg(albumNames[album])
                                     .arg(track, 2, 10, QLatin1Char('0'))
                                     .arg(name);
        QVariant disk = ado::Null();
        QString path;
        if (album % 20 == 7) { // one album in twenty lies on a CD
            // Albums 7, 27, 47 and so on take the discs in turn, starting again after the last:
            // album 27 goes to disc 2.
            const int cd = 1 + (album / 20) % cdCount;
            disk = cd;
            path = QStringLiteral("/media/cdrom/MP3CD_%1/%2").arg(cd, 3, 10, QLatin1Char('0')).arg(fileName);
        } else {
            // The proportion puts album 17 of 10,000 into folder 3 of 2,000.
            path = folders[int(qint64(album) * folderCount / albumCount)] + u'/' + fileName;
        }
        // 0 stands for no year and is stored as a null string; the others run from 1950 to 2023.
        const int year = random.bounded(20) == 0 ? 0 : 1950 + random.bounded(74);
        const QString genre = random.bounded(30) == 0 ? QString() : pick(kGenres, random);
        const QString comment = random.bounded(10) < 7 ? QString() : pick(kComments, random);
        const QString lyrics = random.bounded(50) == 0
                                   ? words(random, 4, 8) + QStringLiteral("\r\n") + words(random, 4, 8)
                                   : QString();
        failed = c.Execute(insert, {name, artist, albumNames[album], year ? QString::number(year) : QString(),
                                    comment, genre, lyrics, path, disk});
        // A row whose insert failed is appended too, but the loop then ends and neither list is
        // used.
        made << path;
        entries << QStringLiteral("#EXTINF:%1,%2 - %3\r\n%4\r\n").arg(120 + random.bounded(300)).arg(artist, name, path);
    }

    const int playlistCount = options.playlistFolder.isEmpty() ? 0 : std::min<int>(20, rows);
    if (playlistCount > 0 && !QDir().mkpath(options.playlistFolder))
        return fail(QStringLiteral("cannot make the folder %1").arg(options.playlistFolder));
    for (int p = 0; p < playlistCount && !failed; ++p) {
        const QString listName = QString::fromUtf8(kPlaylists[p]);
        const QString listPath = options.playlistFolder + u'/' + listName + QStringLiteral(".m3u");
        QStringList lines;
        // 25 to 200 entries, capped by the rows. They are drawn independently, so a playlist may
        // hold a row twice.
        const int length = std::min(rows, 25 + random.bounded(176));
        for (int e = 0; e < length; ++e)
            lines << entries[random.bounded(rows)];
        // The file is written before its Lists row is inserted, so a list that could not be
        // written gets no row.
        if (!writePlaylist(listPath, lines))
            return fail(QStringLiteral("cannot write %1").arg(listPath));
        failed = c.Execute(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"), {listName, listPath});
    }
    if (!failed)
        failed = c.CommitTrans();
    c.Close();
    ado::closeIdleDatabases(); // closed, as a catalogue is when a program starts
    if (failed)
        return fail(failed.Description);
    // Set only after the commit, so the caller's list is left alone on failure.
    if (paths)
        *paths = made;
    return true;
}

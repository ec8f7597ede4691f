// Playlist files as players write them, byte for byte.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "catalogue/m3u_reader.h"
#include "support/printers.h"
#include "support/temp_home.h"

// Pins what the playlist reader makes of raw bytes. ParsePlaylist turns them into title and path
// pairs, using the playlist's own path to place relative entries, and ReadPlaylistFile fetches the
// bytes of a file within a size limit. The parsing tests go from a table of short lists, through
// lines too long to be paths, to a list of 200000 entries. PrintTo lets gtest show an entry as
// readable text when a comparison fails.
void PrintTo(const PlaylistEntry &e, std::ostream *os)
{
    *os << '{' << e.title.toStdString() << " | " << e.path.toStdString() << '}';
}

// A literal's bytes, NULs included.
template <size_t N>
QByteArray withNuls(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 drops just that one. The explicit length keeps
    // a NUL inside the text; a QByteArray made from the pointer alone would end at it.
    return QByteArray(text, qsizetype(N - 1));
}

TEST(ParsePlaylist, ExtendedAndPlainEntriesInEveryLineEndAndEncoding)
{
    // Relative entries are expected under this file's folder: "b.mp3" becomes "/lists/b.mp3". The
    // join isn't tidied, so "../up/Third" becomes "/lists/../up/Third".
    const QString list = QStringLiteral("/lists/my.m3u");
    using E = QList<PlaylistEntry>;
    // A title starts after the first comma of its "#EXTINF" line, so "Two, with comma" keeps its
    // own comma; with no comma the whole line is the title. It waits over blank lines and comments
    // for the next entry, as "T" does for "/b.mp3", and is dropped if the list ends first.
    const struct {
        const char *name;
        QByteArray bytes;
        E entries;
    } cases[] = {
        {"extended, CR LF", "#EXTM3U\r\n#EXTINF:123,Artist - Song\r\n/music/a.mp3\r\n", E{{"Artist - Song", "/music/a.mp3"}}},
        {"extended, LF", "#EXTM3U\n#EXTINF:5,One\n/a.mp3\n#EXTINF:-1,Two, with comma\nb.mp3\n",
         E{{"One", "/a.mp3"}, {"Two, with comma", "/lists/b.mp3"}}},
        {"extended, CR", "#EXTM3U\r#EXTINF:5,One\r/a.mp3\r", E{{"One", "/a.mp3"}}},
        {"plain: title is the entry without its extension", "/music/a.mp3s/Song.mp3\nsub/Other.ogg\n../up/Third\n",
         E{{"/music/a.mp3s/Song", "/music/a.mp3s/Song.mp3"}, {"sub/Other", "/lists/sub/Other.ogg"},
           {"../up/Third", "/lists/../up/Third"}}},
        {"no header: the first entry is kept", "first.mp3\r\nsecond.mp3",
         E{{"first", "/lists/first.mp3"}, {"second", "/lists/second.mp3"}}},
        {"file addresses", "file:///music/Caf%C3%A9/a%20b.mp3\nFILE:///x/y.mp3\n",
         E{{"/music/Café/a b", "/music/Café/a b.mp3"}, {"/x/y", "/x/y.mp3"}}},
        {"file addresses left unescaped, as a player reads them", "file:///music/a b #1?.mp3\nfile:///x/100%.mp3\n",
         E{{"/music/a b #1?", "/music/a b #1?.mp3"}, {"/x/100%", "/x/100%.mp3"}}},
        {"streams and Windows paths stay as written",
         "http://radio.example/stream\r\nC:\\Music\\a.mp3\r\n\\\\server\\share\\b.mp3\r\n",
         E{{"http://radio.example/stream", "http://radio.example/stream"}, {"C:\\Music\\a", "C:\\Music\\a.mp3"},
           {"\\\\server\\share\\b", "\\\\server\\share\\b.mp3"}}},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,Caf\xC3\xA9\nCaf\xC3\xA9.mp3\n",
         E{{"Café", "/lists/Café.mp3"}}},
        {"Windows-1252", "#EXTINF:1,Caf\xE9\nCaf\xE9.mp3\n", E{{"Café", "/lists/Café.mp3"}}},
        {"NULs, blank lines, comments and surrounding blanks",
         withNuls("#EXTM3U\n\n#PLAYLIST:Mine\n  /a\0.mp3  \n#EXTINF:1,T\n\n# note\n/b.mp3\n"),
         E{{"/a", "/a.mp3"}, {"T", "/b.mp3"}}},
        {"an #EXTINF without its entry", "#EXTM3U\n/a.mp3\n#EXTINF:1,Dangling\n", E{{"/a", "/a.mp3"}}},
        {"an #EXTINF without a comma", "#EXTINF:1\n/a.mp3\n", E{{"#EXTINF:1", "/a.mp3"}}},
        {"the header alone", "#EXTM3U\r\n", E{}},
        {"nothing", "", E{}},
    };
    // Whole lists are compared, so an extra, lost or reordered entry fails as surely as a wrong
    // title.
    for (const auto &c : cases)
        EXPECT_EQ(ParsePlaylist(c.bytes, list), c.entries) << c.name;
}

// A missing file, a folder and a file over the limit all give the same empty array, so the result
// alone doesn't tell which it was.
TEST(ReadPlaylistFile, OnlyARegularFileWithinTheLimitIsRead)
{
    testing_support::TempHome home;
    EXPECT_EQ(ReadPlaylistFile(home.write(QStringLiteral("a.m3u"), "x.mp3\n")), QByteArray("x.mp3\n"));
    EXPECT_TRUE(ReadPlaylistFile(home.path() + QStringLiteral("/missing.m3u")).isEmpty());
    EXPECT_TRUE(ReadPlaylistFile(home.path()).isEmpty()); // a folder
    QFile big(home.file(QStringLiteral("big.m3u")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. Setting the length avoids
    // building that much data in memory.
    ASSERT_TRUE(big.resize(kMaxPlaylistBytes + 1));
    big.close();
    EXPECT_TRUE(ReadPlaylistFile(big.fileName()).isEmpty());
}

// No file has a path as long as some lines are: such a line is passed over,
// and an "#EXTINF" title before it goes with it, however long it is.
TEST(ParsePlaylist, ALineLongerThanAnyPathIsPassedOverWithItsTitle)
{
    // This has to stay longer than kMaxPlaylistLine, or the lines made from it would be read as
    // entries.
    const QByteArray huge(8 * 1024 * 1024, 'x');
    // The slash and kMaxPlaylistLine - 1 letters make exactly kMaxPlaylistLine bytes: a line at
    // the limit is still an entry.
    const QByteArray longest = '/' + QByteArray(kMaxPlaylistLine - 1, 'y');
    const QByteArray bytes = "#EXTM3U\r\n"
                             "#EXTINF:1,Lost with its entry\r\n/" + huge + ".mp3\r\n"
                             "/c.mp3\r\n" // untitled: never given the lost entry's title
                             "#EXTINF:2,Kept\r\n/a.mp3\r\n"
                             + longest + "\r\n"
                             "#EXTINF:3," + huge + "\r\n/b.mp3\r\n"
                             + huge + "\r\n";
    const QList<PlaylistEntry> entries = ParsePlaylist(bytes, QStringLiteral("/lists/my.m3u"));
    // Four entries are left: "/c.mp3", "/a.mp3", the longest line and "/b.mp3". The assertion ends
    // the test on another count, before the indexes below could run past the list.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], (PlaylistEntry{QStringLiteral("/c"), QStringLiteral("/c.mp3")}));
    EXPECT_EQ(entries[1], (PlaylistEntry{QStringLiteral("Kept"), QStringLiteral("/a.mp3")}));
    EXPECT_EQ(entries[2].path, QString::fromLatin1(longest));
    // The overlong "#EXTINF" line is dropped alone; the entry after it stays and takes its title
    // from its path.
    EXPECT_EQ(entries[3], (PlaylistEntry{QStringLiteral("/b"), QStringLiteral("/b.mp3")}));
}

TEST(ParsePlaylist, ALargePlaylistIsReadWhole)
{
    QByteArray bytes = "#EXTM3U\r\n";
    constexpr int kEntries = 200000;
    for (int i = 0; i < kEntries; ++i)
        bytes += "#EXTINF:" + QByteArray::number(i) + ",Song " + QByteArray::number(i) + "\r\n/music/" +
                 QByteArray::number(i) + ".mp3\r\n";
    const QList<PlaylistEntry> entries = ParsePlaylist(bytes, QStringLiteral("/lists/my.m3u"));
    ASSERT_EQ(entries.size(), kEntries);
    // The last index is kEntries - 1, so this literal must change with kEntries. Together with the
    // count, it shows that titles and paths still pair up at the end.
    EXPECT_EQ(entries.back(), (PlaylistEntry{QStringLiteral("Song 199999"), QStringLiteral("/music/199999.mp3")}));
}

// The tag editor's panes as texts: the genre lists and their type-ahead, what
// a read shows, copying between the panes, the records "&Ok" makes of them
// with the track numbers that do not fit, the list row's texts and the MPEG
// facts.
#include <gtest/gtest.h>

#include "shell/translation.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "tags/tag_panes.h"

using namespace Qt::StringLiterals;

// Strict order between neighbours does two jobs: it proves the sort and, since equal entries would
// fail it too, that no name occurs twice. So 127 entries are the empty one and 126 different
// names.
TEST(TagPanes, The127GenresSortedByCharacterCodeTheEmptyOneFirst)
{
    const QStringList genres = GenreChoices();
    ASSERT_EQ(genres.size(), 127);
    EXPECT_EQ(genres.first(), QString());
    EXPECT_TRUE(genres.contains(GenreName(125)));
    EXPECT_TRUE(genres.contains(u"Blues"_s));
    for (int i = 1; i < genres.size(); ++i)
        EXPECT_LT(genres[i - 1], genres[i]) << i;
    // Both names share "Altern" and part at R (0x52) against a (0x61). A comparison that ignored
    // case would turn the two round.
    EXPECT_LT(genres.indexOf(u"AlternRock"_s), genres.indexOf(u"Alternative"_s)) << "capitals first";
}

TEST(TagPanes, TypeAheadWalksTheGenresOfALetterThenStartsAgain)
{
    const QStringList genres = GenreChoices();
    QStringList walked;
    // Index 0 is the empty entry, so the first press finds the first genre with R.
    int selected = 0;
    for (int press = 0; press < 10; ++press) {
        // Each press searches on from the entry found last, and the letter's case alternates to
        // show that it does not matter. Nine genres begin with R, so the tenth press wraps round
        // to "R&B".
        selected = NextGenreByLetter(genres, selected, press % 2 ? u'r' : u'R');
        ASSERT_GE(selected, 0);
        walked << genres[selected];
    }
    EXPECT_EQ(walked, QStringList({u"R&B"_s, u"Rap"_s, u"Rave"_s, u"Reggae"_s, u"Retro"_s, u"Revival"_s,
                                   u"Rhythmic Soul"_s, u"Rock"_s, u"Rock & Roll"_s, u"R&B"_s}));
    // With -1 the search starts at the top of the list and stops at the first genre with B.
    EXPECT_EQ(NextGenreByLetter(genres, -1, u'B'), genres.indexOf(u"Ballad"_s)) << "nothing selected";
    EXPECT_EQ(NextGenreByLetter(genres, 5, u'Q'), -1) << "no genre begins with Q";
    // Backspace matches no genre and also gives -1, so a caller has to check the result before
    // using it as an index.
    EXPECT_EQ(NextGenreByLetter(genres, 5, u'\b'), -1);
}

TEST(TagPanes, AReadShowsTrimmedTextsGenreNamesAndNoTrackZero)
{
    using namespace testing_support;
    const ID3v1Info v1 = ParseID3v1Block(
        id3v1Block({.title = "  Song  ", .artist = "Artist", .year = "2001", .comment = "four", .track = 7,
                    .genre = 17}));
    const TagPane one = ID3v1Pane(v1);
    EXPECT_EQ(one.Title, u"Song"_s);
    EXPECT_EQ(one.Artist, u"Artist"_s);
    EXPECT_EQ(one.Year, u"2001"_s);
    EXPECT_EQ(one.Comment, u"four"_s) << "the NULs after the text are no part of it";
    EXPECT_EQ(one.Genre, u"Rock"_s);
    EXPECT_EQ(one.Track, u"7"_s);

    // Built from a title alone, the block has track 0 and genre 255, and both must come out as
    // empty boxes instead of numbers.
    const ID3v1Info bare = ParseID3v1Block(id3v1Block({.title = "x"}));
    EXPECT_EQ(ID3v1Pane(bare).Genre, QString()) << "genre 255";
    EXPECT_EQ(ID3v1Pane(bare).Track, QString()) << "track 0 shows as an empty box";
    EXPECT_EQ(ID3v1Pane(ID3v1Info{}).Genre, QString()) << "no ID3v1 tag";

    // An ID3v2 genre is text. A number from the genre list becomes its name, -1 and 255 become
    // empty, and other text passes through even when the list does not hold it.
    const struct {
        const char *genre;
        const char *shown;
    } genres[] = {{"17", "Rock"}, {"Rock", "Rock"}, {"-1", ""}, {"255", ""}, {"Unknown", "Unknown"}};
    for (const auto &g : genres) {
        ID3v2Info v2;
        v2.Genre = QLatin1String(g.genre);
        EXPECT_EQ(ID3v2Pane(v2).Genre, QLatin1String(g.shown)) << g.genre;
    }
    ID3v2Info v2;
    // Blanks around the title stay here, while the ID3v1 title above lost them.
    v2.Title = u" spaced "_s;
    v2.Lyrics = u"a\r\nb"_s;
    v2.Track = 12;
    const TagPane two = ID3v2Pane(v2);
    EXPECT_EQ(two.Title, u" spaced "_s) << "ID3v2 texts as they are";
    EXPECT_EQ(two.Lyrics, u"a\r\nb"_s);
    EXPECT_EQ(two.Track, u"12"_s);
}

TEST(TagPanes, CopyingIntoID3v1CutsToItsWidthsAndLeavesTheLyrics)
{
    TagPane source;
    // The long texts exceed the ID3v1 widths by different amounts: 40, 31 and 35 characters must
    // all come out as 30, and the five-digit year as its first four.
    source.Title = QString(40, u't');
    source.Artist = QString(31, u'a');
    source.Album = u"Album"_s;
    source.Comment = QString(35, u'c');
    source.Year = u"19999"_s;
    source.Genre = u"Jazz"_s;
    source.Track = u"9"_s;
    source.Lyrics = u"la la"_s;
    TagPane target;
    target.Lyrics = u"kept"_s;

    // The last argument says whether the copy goes into the ID3v1 pane. The lyrics come from the
    // target in either direction, so what was typed there survives the copy.
    const TagPane v1 = CopiedPane(source, target, true);
    EXPECT_EQ(v1.Title, QString(30, u't'));
    EXPECT_EQ(v1.Artist, QString(30, u'a'));
    EXPECT_EQ(v1.Album, u"Album"_s);
    EXPECT_EQ(v1.Comment, QString(30, u'c'));
    EXPECT_EQ(v1.Year, u"1999"_s);
    EXPECT_EQ(v1.Genre, u"Jazz"_s);
    EXPECT_EQ(v1.Track, u"9"_s);
    EXPECT_EQ(v1.Lyrics, u"kept"_s);

    const TagPane v2 = CopiedPane(source, target, false);
    EXPECT_EQ(v2.Title, source.Title);
    EXPECT_EQ(v2.Year, u"19999"_s);
    EXPECT_EQ(v2.Lyrics, u"kept"_s);
}

TEST(TagPanes, TrackNumbersThatDoNotFitTheirTagAreRefused)
{
    // Text is read as a number up to the first character that does not fit: "07 of 12" gives 7 and
    // "abc" gives 0. Blanks between digits are skipped ("1 2" is 12), halves go to the even
    // neighbour (2.5 to 2, 3.5 to 4) and exponents count, so "1e9" is too large. ID3v1 takes 0 to
    // 255, ID3v2 takes -32768 to 32767. Since -1 is a valid ID3v2 track, that column marks a
    // refusal with 99999, which lies outside the range.
    const struct {
        const char *text;
        int v1; // -1: refused
        int v2; // 99999: refused
    } cases[] = {
        {"", 0, 0},        {"7", 7, 7},           {"07 of 12", 7, 7}, {"2.5", 2, 2},      {"3.5", 4, 4},
        {"1 2", 12, 12},   {"255", 255, 255},     {"256", -1, 256},   {"-1", -1, -1},     {"32767", -1, 32767},
        {"32768", -1, 99999}, {"-32768", -1, -32768}, {"-32769", -1, 99999}, {"1e9", -1, 99999}, {"abc", 0, 0},
    };
    for (const auto &c : cases) {
        TagPane pane;
        pane.Track = QLatin1String(c.text);
        QString why;
        const std::optional<ID3v1Info> v1 = ID3v1FromPane(pane, &why);
        if (c.v1 < 0) {
            EXPECT_FALSE(v1) << c.text;
            EXPECT_TRUE(why.contains(u"ID3v1"_s) && why.contains(u"255"_s)) << why.toStdString();
        } else {
            ASSERT_TRUE(v1) << c.text;
            EXPECT_EQ(v1->Track, c.v1) << c.text;
        }
        // Emptied so that the ID3v1 refusal cannot stand in for a missing ID3v2 one.
        why.clear();
        const std::optional<ID3v2Info> v2 = ID3v2FromPane(pane, &why);
        if (c.v2 == 99999) {
            EXPECT_FALSE(v2) << c.text;
            EXPECT_TRUE(why.contains(u"ID3v2"_s) && why.contains(u"32767"_s)) << why.toStdString();
        } else {
            ASSERT_TRUE(v2) << c.text;
            EXPECT_EQ(v2->Track, c.v2) << c.text;
        }
    }
}

TEST(TagPanes, RecordsFromThePanes)
{
    TagPane one;
    one.Title = u"Song"_s;
    one.Comment = QString(35, u'c');
    one.Year = u"20011"_s;
    one.Genre = u"rock"_s;
    // The result can be dereferenced unchecked because an empty track box is never refused, and a
    // null pointer for the reason is accepted.
    const ID3v1Info v1 = *ID3v1FromPane(one, nullptr);
    EXPECT_EQ(v1.Title, u"Song"_s + QString(26, u' ')) << "blank-filled to 30";
    // The record keeps 29 characters of the comment, one fewer than CopiedPane lets into the pane.
    EXPECT_EQ(v1.Comment, QString(29, u'c'));
    EXPECT_EQ(v1.Year, u"2001"_s);
    EXPECT_EQ(v1.Genre, 17) << "a genre name without regard to case";
    one.Genre = u"Nonsense"_s;
    EXPECT_EQ(ID3v1FromPane(one, nullptr)->Genre, 255);
    one.Genre.clear();
    EXPECT_EQ(ID3v1FromPane(one, nullptr)->Genre, 255);

    TagPane two;
    two.Title = u" Song "_s;
    two.Lyrics = u"la\r\nla"_s;
    ID3v2Info v2 = *ID3v2FromPane(two, nullptr);
    EXPECT_EQ(v2.Title, u" Song "_s);
    EXPECT_EQ(v2.Lyrics, u"la\r\nla"_s);
    // The record holds the number 256 as text instead of an empty string, while ID3v1 uses 255 for
    // the same empty box.
    EXPECT_EQ(v2.Genre, u"256"_s) << "an empty genre box";
    two.Genre = u"My own"_s;
    EXPECT_EQ(ID3v2FromPane(two, nullptr)->Genre, u"My own"_s);
}

TEST(TagPanes, TheListRowTakesID3v2TextsUnlessEmptyAndTheID3v2Genre)
{
    TagPane one;
    one.Title = u"V1 title"_s;
    one.Artist = u"V1 artist"_s;
    one.Year = u"1999"_s;
    one.Genre = u"Jazz"_s;
    TagPane two;
    two.Artist = u"V2 artist"_s;
    two.Genre = u"17"_s;
    const ListRowTexts row = WrittenRowTexts(*ID3v1FromPane(one, nullptr), *ID3v2FromPane(two, nullptr));
    // The ID3v1 record holds this title blank-filled to 30, so the row must take the filling off
    // again.
    EXPECT_EQ(row.Title, u"V1 title"_s);
    EXPECT_EQ(row.Artist, u"V2 artist"_s);
    EXPECT_EQ(row.Album, QString());
    EXPECT_EQ(row.Year, u"1999"_s);
    EXPECT_EQ(row.Genre, u"Rock"_s);
    // The ID3v1 genre is still Jazz here, but the genre does not fall back to it as title and year
    // do.
    two.Genre.clear();
    EXPECT_EQ(WrittenRowTexts(*ID3v1FromPane(one, nullptr), *ID3v2FromPane(two, nullptr)).Genre, QString())
        << "an empty ID3v2 genre box empties the cell";
}

TEST(TagPanes, TenLinesOfMPEGFactsInTheLanguageInUse)
{
    MPEGInfo header;
    header.FileSize = 4096;
    header.HeaderPos = 10;
    header.Duration = 3;
    header.Version = u"MPEG-1"_s;
    header.Layer = u"Layer 3"_s;
    header.Bitrate = u"128kbit"_s;
    header.Frames = 9;
    header.Frequency = u"44100 Hz"_s;
    header.Mode = u"Joint Stereo"_s;
    header.Copyright = true;
    header.Emphasis = u"None"_s;
    EXPECT_EQ(MPEGInfoLines(header),
              QStringList({u"Size: 4096 bytes"_s, u"Header found at: 10 bytes"_s, u"Length: 3 seconds"_s,
                           u"MPEG-1 Layer 3"_s, u"128kbit, 9 frames"_s, u"44100 Hz Joint Stereo"_s, u"CRCs: No"_s,
                           u"Copyrighted: Yes"_s, u"Original: No"_s, u"Emphasis: None"_s}));

    // The language file translates just three words. "Length:" has no entry and stays English
    // beside "segundos", so a missing key falls back by itself and not for the whole line.
    testing_support::TempHome home;
    SetLanguageFilePath(home.write(u"app/Español.wlg"_s,
                                   "[MP3Header]\nSize=Tama\xC3\xB1o:\nSeconds=segundos\n[YesNo]\nYes=S\xC3\xAD\n"));
    const QStringList translated = MPEGInfoLines(header);
    // The language path outlives this test, so it is reset before the checks. The translated lines
    // are already built and do not change with it.
    SetLanguageFilePath(QString());
    EXPECT_EQ(translated[0], u"Tamaño: 4096 bytes"_s);
    EXPECT_EQ(translated[2], u"Length: 3 segundos"_s);
    EXPECT_EQ(translated[7], u"Copyrighted: Sí"_s);
}

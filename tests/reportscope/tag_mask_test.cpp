// The tag mask: which masks can cut names, how a name is cut, and what the
// cut fills in the tag a file lacks.
#include <gtest/gtest.h>

#include "reportscope/tag_mask.h"
#include "support/printers.h"

using namespace Qt::StringLiterals;
using namespace reportscope;

namespace {

// Joins the cut's pairs into one string such as "Artist=A|Title=B", so a single comparison checks
// fields, values and order at once. A cut that yields no pair gives the empty string. The order is
// that of the mask, as the row expecting Year, Genre, Title shows.
QString show(const MaskValues &values)
{
    QStringList out;
    for (const auto &[field, value] : values)
        out << field + u'=' + value;
    return out.join(u'|');
}

} // namespace

TEST(TagMask, NamesAreCutAtTheFirstSeparatorAfterEachField)
{
    struct Case {
        const char *mask;
        const char *name;
        const char *values;
    };
    // Blanks around a separator are not part of it: "Band-Name - Song" is cut at its first hyphen,
    // and the pieces are trimmed. The last field takes all that remains, later hyphens included,
    // hence "Name - Song".
    const Case cases[] = {
        {"Artist - Title", "Some Band - Some Song", "Artist=Some Band|Title=Some Song"},
        {"Artist - Title", "Band-Name - Song", "Artist=Band|Title=Name - Song"},
        {"Artist -- Title", "A -- B", "Artist=A|Title=B"},
        {"Title", "The whole name", "Title=The whole name"},
        // A separator the rest does not hold: the fields from there on get nothing.
        {"Artist - Title - Album", "A - B", "Artist=A"},
        {"Artist - Title", "No separator here", ""},
        // Two fields in a row: the first takes the rest.
        {"Artist Title", "Band - Song", "Artist=Band - Song"},
        // Separators are found as written, letter case included.
        {"Artist x Title", "BandXSong x Tune", "Artist=BandXSong|Title=Tune"},
        {"Year _ Genre _ Title", "1999 _ Rock _ Hit", "Year=1999|Genre=Rock|Title=Hit"},
        {"Artist - Title", "  Spaced   -   Out  ", "Artist=Spaced|Title=Out"},
        {"Artist - Title", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.name);
        EXPECT_EQ(show(splitByMask(QString::fromUtf8(c.name), MaskElements(QString::fromUtf8(c.mask)))),
                  QString::fromUtf8(c.values));
    }
}

TEST(TagMask, AMaskIsCheckedBeforeAnyFileAndItsFirstWrongElementNamed)
{
    struct Case {
        const char *mask;
        const char *names; // a text the message holds; empty when the mask is good
    };
    // A doubled blank and a trailing blank end in the same message, because each leaves an empty
    // element in the mask.
    const Case cases[] = {
        {"Artist - Title", ""},
        {"Title", ""},
        {"Artist Title", ""},
        {"Year _ Genre _ Title - Comment", ""},
        {"", "The mask is not set"},
        {"artist - Title", "\"artist\" is no field"},
        {"Artist - TITLE", "\"TITLE\" is no field"},
        {"Artist  - Title", "empty separator"},
        {"Artist - Title ", "empty separator"},
        {"- Artist", "begins with the separator \"-\""},
        {"Artist -", "ends with the separator \"-\""},
        {"Artist - _ Title", "the separator \"_\" where a field belongs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        const std::optional<QString> problem = MaskProblem(QString::fromUtf8(c.mask));
        // The empty text needs its own branch: contains() is true for an empty string, so a good
        // mask wrongly refused would otherwise pass.
        if (!*c.names) {
            EXPECT_EQ(problem, std::nullopt) << qPrintable(problem.value_or(QString()));
        } else {
            // Must be an ASSERT, since the next line dereferences the optional. A failure here
            // ends the whole test, leaving the later masks unchecked.
            ASSERT_TRUE(problem.has_value());
            EXPECT_TRUE(problem->contains(QString::fromUtf8(c.names))) << qPrintable(*problem);
        }
    }
}

TEST(TagMask, TheNameCutIsAfterTheLastFolderAndBeforeTheFirstMp3)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/music/Some Band - Some Song.mp3", "Some Band - Some Song"},
        {"/music/song.MP3.mp3", "song"},
        {"/music/a.b/Track.Mp3", "Track"},
        {"/music/no extension", "no extension"},
        {"relative.mp3", "relative"},
        {"/music/Stra\u00DFe.mp3", "Stra\u00DFe"},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(MaskNameOf(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(TagMask, TheCutFillsOnlyTheTagTheFileLacks)
{
    // The artist has 37 characters and the year five, more than the ID3v1 fields checked below
    // hold, while the ID3v2 tag must take both whole.
    const MaskValues values{{u"Artist"_s, u"A Band With A Name Longer Than Thirty"_s},
                            {u"Title"_s, u"Song"_s},
                            {u"Year"_s, u"19999"_s},
                            {u"Comment"_s, u"c"_s},
                            {u"Genre"_s, u"Rock"_s}};
    struct Case {
        bool hasV1, hasV2;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.hasV1 << c.hasV2);
        // Both tags start with old values, so a write to a tag the file has, or a field left
        // unfilled in one it lacks, shows up.
        ID3v1Info v1;
        v1.Title = u"Old"_s;
        v1.Genre = 7;
        ID3v2Info v2;
        v2.Title = u"Old"_s;
        ApplyMaskValues(values, c.hasV1, c.hasV2, v1, v2);
        if (c.hasV1) {
            EXPECT_EQ(v1.Title, u"Old"_s);
            EXPECT_EQ(v1.Genre, 7);
        } else {
            EXPECT_EQ(v1.Artist, u"A Band With A Name Longer Than"_s); // cut at 30
            // Short ID3v1 text is padded with blanks: "Song" gets 26 of them. The comment is
            // padded to 29, not 30.
            EXPECT_EQ(v1.Title, u"Song"_s.leftJustified(30, u' '));
            EXPECT_EQ(v1.Year, u"1999"_s);
            EXPECT_EQ(v1.Comment, u"c"_s.leftJustified(29, u' '));
            EXPECT_EQ(v1.Genre, 17);
        }
        if (c.hasV2) {
            EXPECT_EQ(v2.Title, u"Old"_s);
            // An empty field in a tag the file has stays empty too; the mask does not complete
            // existing tags.
            EXPECT_TRUE(v2.Artist.isEmpty());
        } else {
            EXPECT_EQ(v2.Artist, u"A Band With A Name Longer Than Thirty"_s);
            EXPECT_EQ(v2.Year, u"19999"_s);
            EXPECT_EQ(v2.Genre, u"Rock"_s);
        }
    }

    // Whole numbers from 0 to 255 stand for themselves, leading zeros allowed. Names match in any
    // letter case, unlike the field names of a mask. Everything else here gives 255, so "1e2" is
    // not read as 100.
    const std::pair<const char *, int> genres[] = {{"17", 17}, {"0", 0}, {"255", 255}, {"256", 255},
                                                   {"rock", 17}, {"Nothing known", 255}, {"-3", 255},
                                                   {"1e2", 255}, {"", 255}, {"0017", 17}};
    for (const auto &[text, number] : genres)
        EXPECT_EQ(ID3v1GenreOf(QString::fromUtf8(text)), number) << text;
}

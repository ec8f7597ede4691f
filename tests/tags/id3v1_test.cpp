/*
 * Checks the 128-byte ID3v1 block in both directions. id3v1Block makes the input bytes,
 * ParseID3v1Block turns them into an ID3v1Info, and BuildID3v1Tag turns such a record into a block
 * or refuses it. The parser keeps fields at their full width, while the builder drops outer blanks
 * and fills with NULs.
 */
#include <gtest/gtest.h>

#include "support/mp3_builder.h"
#include "support/printers.h"
#include "tags/id3v1.h"

using namespace Qt::StringLiterals;
using testing_support::ID3v1Fields;
using testing_support::id3v1Block;

namespace {

QString blanks(const QString &text, int width) { return text.leftJustified(width, u' '); }
QString nuls(const QString &text, int width) { return text.leftJustified(width, QChar(u'\0')); }

} // namespace

TEST(ID3v1, ReadsFieldsTrimmedAndBlankFilled)
{
    const QByteArray block = id3v1Block({.title = "  Song  ", .artist = "Artist", .album = "Album",
                                         .year = "1999", .comment = "Nice", .track = 7,
                                         .genre = 17, .fill = ' '});
    const ID3v1Info v1 = ParseID3v1Block(block);
    EXPECT_EQ(v1.Title, blanks(u"Song"_s, 30)) << "leading blanks go, the width is kept";
    EXPECT_EQ(v1.Artist, blanks(u"Artist"_s, 30));
    EXPECT_EQ(v1.Album, blanks(u"Album"_s, 30));
    EXPECT_EQ(v1.Year, u"1999"_s);
    // The comment field has 30 bytes, but the last is the track and the one before it the NUL that
    // marks ID3v1.1. That leaves 28 characters of text plus the NUL, 29 in all.
    EXPECT_EQ(v1.Comment, blanks(u"Nice"_s, 28) + QChar(u'\0'));
    EXPECT_EQ(v1.Track, 7);
    EXPECT_EQ(v1.Genre, 17);
    EXPECT_TRUE(v1.Tag.isEmpty());
}

TEST(ID3v1, NulsStayWhereTheyAre)
{
    const QByteArray block = id3v1Block({.title = "Song", .comment = "Nice", .track = 7});
    const ID3v1Info v1 = ParseID3v1Block(block);
    EXPECT_EQ(v1.Title, nuls(u"Song"_s, 30));
    EXPECT_EQ(v1.Comment, nuls(u"Nice"_s, 29)) << "the four letters and the block's NULs";
    EXPECT_EQ(v1.Comment.size(), 29);
    EXPECT_EQ(v1.Track, 7);
}

// Byte 126 is a track only behind the NUL of an ID3v1.1 block.
TEST(ID3v1, ByteBeforeTheTrackDecidesBetweenV11AndAWholeComment)
{
    struct Case { QByteArray comment; std::optional<quint8> track; QString expected; quint8 trackRead; };
    // With 30 characters the byte before the last is text, so all 30 are comment and the track
    // reads as 0. With 28 there is room for the NUL and track 12. A stored track 0 still leaves a
    // comment of 29 characters, not 30.
    const Case cases[] = {
        {"Thirty characters of comment!!", std::nullopt, u"Thirty characters of comment!!"_s, 0},
        {"Twenty-eight characters long", 12, u"Twenty-eight characters long"_s + QChar(u'\0'), 12},
        {"Short", 0, nuls(u"Short"_s, 29), 0},
    };
    for (const Case &c : cases) {
        const ID3v1Info v1 = ParseID3v1Block(id3v1Block({.comment = c.comment, .track = c.track}));
        EXPECT_EQ(v1.Comment, c.expected) << c.comment.constData();
        EXPECT_EQ(v1.Track, c.trackRead) << c.comment.constData();
    }
}

TEST(ID3v1, GenreByteIsReadAsIs)
{
    EXPECT_EQ(ParseID3v1Block(id3v1Block({.genre = 255})).Genre, 255);
    EXPECT_EQ(ParseID3v1Block(id3v1Block({.genre = 0})).Genre, 0);
    EXPECT_EQ(ParseID3v1Block(QByteArray(128, 'x')).Genre, -1) << "not a block";
    EXPECT_FALSE(IsID3v1Block(id3v1Block({}).left(127)));
}

TEST(ID3v1, BuildsTheV11Block)
{
    ID3v1Info v1;
    v1.Title = blanks(u"Song"_s, 30);
    v1.Artist = u"  Artist "_s;
    v1.Year = u"1999"_s;
    v1.Comment = u"abcdefghijklmnopqrstuvwxyz123"_s; // 29: the last one does not fit
    v1.Track = 3;
    v1.Genre = -1;
    const std::optional<QByteArray> block = BuildID3v1Tag(v1);
    ASSERT_TRUE(block);
    // 3 + 4 * 30 + 4 + 1 bytes make 128: the comment's 30 are 28 letters, the NUL and the track.
    // The blanks around Artist are gone.
    const QByteArray expected = "TAG" + QByteArray("Song").leftJustified(30, '\0')
                              + QByteArray("Artist").leftJustified(30, '\0') + QByteArray(30, '\0')
                              + "1999" + "abcdefghijklmnopqrstuvwxyz12" + '\0' + '\x03' + '\xFF';
    EXPECT_EQ(*block, expected);
    EXPECT_EQ(v1.Genre, 255) << "the caller's record takes the 255";
}

TEST(ID3v1, BuildKeepsLatin1AndRefusesAGenreBeyondAByte)
{
    ID3v1Info v1;
    v1.Title = u"Café ☕"_s;
    v1.Genre = 17;
    v1.Track = 0;
    const std::optional<QByteArray> block = BuildID3v1Tag(v1);
    ASSERT_TRUE(block);
    // The title starts at byte 3, behind "TAG". "é" becomes the single byte E9, and the cup, which
    // ISO-8859-1 lacks, becomes a question mark.
    EXPECT_EQ(block->mid(3, 6), QByteArray("Caf\xE9 ?"));
    EXPECT_EQ(block->at(125), '\0');
    EXPECT_EQ(block->at(126), '\0') << "always the ID3v1.1 form, track 0 too";

    v1.Genre = 300;
    QString reason;
    EXPECT_FALSE(BuildID3v1Tag(v1, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(ID3v1, ReadThenBuildGivesTheBlockBack)
{
    // The fill here is NUL. A blank-filled block would not come back byte for byte, because the
    // builder replaces trailing blanks with NULs.
    const QByteArray block = id3v1Block({.title = "Title", .artist = "Artist", .album = "Album",
                                         .year = "2001", .comment = "Comment", .track = 9, .genre = 20});
    ID3v1Info v1 = ParseID3v1Block(block);
    EXPECT_EQ(BuildID3v1Tag(v1), block);
}

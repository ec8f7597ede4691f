/*
 * Pins how an ID3v2.3 tag is put together and how frames are taken out of one. BuildID3v2Tag gets
 * the old tag's body without its ten-byte header and the wanted values, writes new frames in a
 * fixed order, and appends what it keeps of the old body, padding included. Many tests therefore
 * skip ten bytes with mid(10) and either compare the rest directly, check it with checkID3v23 or
 * read it back with ParseID3v2. An empty field or a track of -1 means nothing to write, not that
 * the old frame should go; RemoveID3v2Frame does that.
 */
#include <gtest/gtest.h>

#include "support/mp3_builder.h"
#include "support/printers.h"
#include "tags/genres.h"
#include "tags/id3v2.h"
#include "support/id3v23_check.h"

using namespace Qt::StringLiterals;
using testing_support::bigEndian;
using testing_support::ID3v2TagBuilder;
using testing_support::Id3Encoding;
using testing_support::id3v2Frame;

namespace {

QByteArray frame3(const QByteArray &id, const QByteArray &data) { return id3v2Frame(3, id, data); }
// The leading zero byte is the encoding mark for ISO-8859-1, which a text frame carries before its
// text.
QByteArray latinText(const QByteArray &text) { return QByteArray(1, '\0') + text; }

// The record is taken by value, because BuildID3v2Tag may change it: an empty genre becomes "255".
// Callers of this helper can thus compare or reuse their record as they filled it.
QByteArray built(const QByteArray &oldBody, ID3v2Info v2)
{
    std::optional<QByteArray> tag = BuildID3v2Tag(oldBody, v2);
    // A refusal turns into a text no tag can equal, so a comparison fails with a readable message
    // instead of reading an empty optional.
    return tag ? *tag : QByteArray("refused");
}

} // namespace

TEST(ID3v2Build, EncodeSizeAndDoubleMod)
{
    // The second argument is the base of the four digits. 1000 is 7 * 128 + 104, giving 07 68; 300
    // is 1 * 256 + 44, giving 01 2C.
    EXPECT_EQ(EncodeSize(1000, 128), QByteArray("\0\0\x07\x68", 4));
    EXPECT_EQ(EncodeSize(300, 256), QByteArray("\0\0\x01\x2C", 4));
    EXPECT_EQ(EncodeSize(0, 128), QByteArray(4, '\0'));
    // Four digits of seven bits end at 2^28 - 1, four whole bytes at 2^32 - 1. The next number up
    // is refused in both bases.
    EXPECT_EQ(EncodeSize((1 << 28) - 1, 128), QByteArray("\x7F\x7F\x7F\x7F"));
    EXPECT_EQ(EncodeSize(0xFFFFFFFFll, 256), QByteArray("\xFF\xFF\xFF\xFF"));
    // A size the format cannot hold is refused, never written wrong.
    EXPECT_FALSE(EncodeSize(1 << 28, 128));
    EXPECT_FALSE(EncodeSize(0x100000000ll, 256));
    EXPECT_FALSE(EncodeSize(-1, 128));
    for (qint64 n : {0ll, 1ll, 127ll, 128ll, 1000ll, 123456789ll})
        EXPECT_EQ(DecodeSize(*EncodeSize(n, 128), 128), n);

    EXPECT_EQ(DoubleMod(1000, 128), 104);
    // The remainder takes the sign of the divisor: -1 - 128 * (-1) is 127, where the % of C++
    // would give -1. A divisor of 0 answers 0.
    EXPECT_EQ(DoubleMod(-1, 128), 127) << "Int rounds down";
    EXPECT_EQ(DoubleMod(7.5, 2), 1);
    EXPECT_EQ(DoubleMod(5, 0), 0);
}

TEST(ID3v2Build, MakeFrameLatin1AndUtf16)
{
    QByteArray frames;
    ASSERT_TRUE(MakeID3v2Frame(frames, "TIT2", u"Hello"_s));
    // The size field counts the data alone, not the ten bytes of header: one encoding byte and
    // five letters make 6.
    EXPECT_EQ(frames, QByteArray("TIT2\0\0\0\x06\0\0\0Hello", 16));

    // ISO-8859-1 holds "Café" as it is; "東京" needs UTF-16 with its mark.
    frames.clear();
    ASSERT_TRUE(MakeID3v2Frame(frames, "TALB", u"Café"_s));
    EXPECT_EQ(frames, QByteArray("TALB\0\0\0\x05\0\0\0Caf\xE9", 15));
    frames.clear();
    ASSERT_TRUE(MakeID3v2Frame(frames, "TIT2", u"東京"_s));
    // Seven bytes of data: the encoding mark 01, the byte-order mark FF FE, and two characters
    // with their low byte first, so U+6771 is 71 67.
    EXPECT_EQ(frames, QByteArray("TIT2\0\0\0\x07\0\0\x01\xFF\xFE\x71\x67\xAC\x4E", 17));

    // A comment: language, then the empty descriptor and the text, each with
    // its own mark in UTF-16.
    frames.clear();
    // Descriptor and text arrive as one string split at the NUL. The 12 bytes are the encoding,
    // "eng", four for the empty descriptor with its mark and two-byte NUL, and four for the mark
    // and the note.
    ASSERT_TRUE(MakeID3v2Frame(frames, "COMM", QChar(u'\0') + u"♫"_s, "eng"));
    EXPECT_EQ(frames, QByteArray("COMM\0\0\0\x0C\0\0\x01" "eng\xFF\xFE\0\0\xFF\xFE\x6B\x26", 22));

    EXPECT_FALSE(MakeID3v2Frame(frames, "TIT", u"x"_s)) << "an ID3v2.3 id has four bytes";
}

TEST(ID3v2Build, NewTagFromAnEmptyBody)
{
    ID3v2Info v2;
    v2.Title = u"A"_s;
    const std::optional<QByteArray> tag = BuildID3v2Tag(QByteArray(), v2);
    ASSERT_TRUE(tag);
    // 0x28 is 40: the three frames take 12, 16 and 12 bytes. Genre and track are written even
    // though the record leaves them at their defaults, while the other empty fields give no frame.
    const QByteArray expected = QByteArray("ID3\x03\0\0\0\0\0\x28", 10) + frame3("TIT2", latinText("A"))
                              + frame3("TCON", latinText("(255)")) + frame3("TRCK", latinText("0"));
    EXPECT_EQ(*tag, expected);
    EXPECT_EQ(tag->size(), 50);
    EXPECT_EQ(v2.Genre, u"255"_s) << "the caller's record takes the 255";
}

TEST(ID3v2Build, FramesInOrderThenTheOldBody)
{
    ID3v2Info v2;
    v2.Comment = u"C"_s;
    v2.Title = u"T"_s;
    v2.Artist = u"Ar"_s;
    v2.Album = u"Al"_s;
    v2.Year = u"2000"_s;
    v2.Genre = u"Rock"_s;
    v2.Lyrics = u"L"_s;
    v2.Track = 12;
    const QByteArray kept = frame3("TXXX", latinText(QByteArray("x\0y", 3)));
    const QByteArray tag = built(kept, v2);
    // The fixed order is comment, title, artist, album, year, genre, lyrics, track. The comment's
    // language is "eng", but the lyrics carry three NULs in its place; both have an empty
    // descriptor before the text.
    const QByteArray frames = frame3("COMM", QByteArray("\0eng\0C", 6)) + frame3("TIT2", latinText("T"))
                            + frame3("TPE1", latinText("Ar")) + frame3("TALB", latinText("Al"))
                            + frame3("TYER", latinText("2000")) + frame3("TCON", latinText("(17)Rock"))
                            + frame3("USLT", QByteArray("\0\0\0\0\0L", 6)) + frame3("TRCK", latinText("12"));
    EXPECT_EQ(tag.mid(10), frames + kept);
    EXPECT_EQ(DecodeSize(tag.mid(6, 4), 128), frames.size() + kept.size());
}

TEST(ID3v2Build, GenreFrameContent)
{
    struct Case { QString genre; QByteArray content; };
    // The number in brackets comes from the list, the name from the user's spelling where a name
    // was given: "rock" stays lower case. A number outside the list, such as 200, is written as
    // (255) without a name, while an unlisted name stays behind it.
    const Case cases[] = {
        {u"Rock"_s, "(17)Rock"}, {u"17"_s, "(17)Rock"},   {u"rock"_s, "(17)rock"},
        {QString(), "(255)"},    {u"255"_s, "(255)"},     {u"200"_s, "(255)"},
        {u"-1"_s, "(255)"},      {u"Unknown"_s, "(255)Unknown"}, {u"0"_s, "(0)Blues"},
    };
    for (const Case &c : cases) {
        ID3v2Info v2;
        v2.Genre = c.genre;
        // Without a track to write, the genre frame is the whole body, so the comparison can be
        // exact.
        v2.Track = -1;
        EXPECT_EQ(built(QByteArray(), v2).mid(10), frame3("TCON", latinText(c.content))) << c.genre.toStdString();
    }
}

TEST(ID3v2Build, ReplacesOnlyTheFramesItWrites)
{
    // The picture's data ends in the letters TIT2, so a search for the id's bytes instead of a
    // walk from frame to frame would damage it.
    const QByteArray picture = frame3("APIC", QByteArray("\0image/png\0\x03\0\x89PNG TIT2", 22));
    const QByteArray userText = frame3("TXXX", latinText(QByteArray("key\0value", 9)));
    const QByteArray oldBody = frame3("TIT2", latinText("Old title")) + userText
                             + frame3("TALB", latinText("Old album")) + picture + QByteArray(20, '\0');
    ID3v2Info v2;
    v2.Title = u"New title"_s;
    v2.Track = -1;
    const QByteArray tag = built(oldBody, v2);
    EXPECT_EQ(tag.mid(10), frame3("TIT2", latinText("New title")) + frame3("TCON", latinText("(255)"))
                               + userText + frame3("TALB", latinText("Old album")) + picture
                               + QByteArray(20, '\0'))
        << "the old title goes, an empty album keeps its frame, the padding stays at the end";
}

TEST(ID3v2Build, CommentsWithAnEmptyDescriptorAreReplaced)
{
    const QByteArray foreign = frame3("COMM", QByteArray("\0engiTunNORM\0 0001", 18));
    QByteArray body = foreign;
    ID3v2Info v2;
    v2.Comment = u"Mine"_s;
    v2.Track = -1;
    // Each round uses the last result as the old body. If the suite's own comment were added
    // rather than replaced, three rounds would leave four COMM frames instead of two.
    for (int i = 0; i < 3; ++i)
        body = built(body, v2).mid(10);
    const Checked frames = checkID3v23(body);
    EXPECT_TRUE(frames.valid);
    EXPECT_EQ(frames.ids.count("COMM"), 2);
    EXPECT_TRUE(body.contains(foreign)) << "a comment with a descriptor survives every rewrite";
    ID3v2Info read;
    ParseID3v2(body, read, 3);
    EXPECT_EQ(read.Comment, u"Mine"_s);

    // One in UTF-16 is just as much the suite's comment.
    const QByteArray utf16 = ID3v2TagBuilder(3).comment(QString(), u"Ünï ♫"_s, Id3Encoding::Utf16).body();
    const Checked after = checkID3v23(built(utf16, v2).mid(10));
    EXPECT_EQ(after.ids.count("COMM"), 1);
}

// The comment and the lyrics the suite shows are replaced, or cut when the
// field is emptied; a comment or lyrics in another language beside them
// stays byte for byte. One that stands in for the suite's, because the tag
// has none of its own, is the one replaced or cut, and stays as it was while
// it holds the value written.
TEST(ID3v2Build, CommentsAndLyricsInOtherLanguagesStay)
{
    // The suite's own lyrics carry this language of three NULs, its own comments "eng".
    const QByteArray none("\0\0\0", 3);
    const auto comment = [](const char *language, const QString &text) {
        return ID3v2TagBuilder(3).comment(QString(), text, Id3Encoding::Latin1, language).body();
    };
    const auto lyrics = [](const QByteArray &language, const QString &text) {
        return ID3v2TagBuilder(3).lyrics(QString(), text, Id3Encoding::Latin1, language).body();
    };
    const QByteArray english = comment("eng", u"English"_s), spanish = comment("spa", u"Espanol"_s);
    const QByteArray ours = lyrics(none, u"Ours"_s), palabras = lyrics("spa", u"Palabras"_s);
    const QByteArray genre = frame3("TCON", latinText("(17)Rock"));
    struct Case {
        const char *what;
        QByteArray body;
        QString comment;
        QString lyrics;
        QByteArray tag; // the frames of the new tag
    };
    // Frames that are written move to the front in the fixed order, and the kept ones follow in
    // their old order. That is why English stands before the genre in the second case but behind
    // it in the third, where nothing is written for it. In the fourth, the Spanish pair already
    // holds the wanted values, so no "eng" or NUL-language twin is added.
    const Case cases[] = {
        {"both, new values", spanish + english + palabras + ours, u"New"_s, u"New words"_s,
         comment("eng", u"New"_s) + genre + lyrics(none, u"New words"_s) + spanish + palabras},
        {"both, the same values", english + spanish + ours + palabras, u"English"_s, u"Ours"_s,
         english + genre + ours + spanish + palabras},
        {"both, nothing to write", english + spanish + ours + palabras, QString(), QString(),
         genre + english + spanish + ours + palabras},
        {"stand-ins, the same values", spanish + palabras, u"Espanol"_s, u"Palabras"_s, genre + spanish + palabras},
        {"stand-ins, new values", spanish + palabras, u"New"_s, u"New words"_s,
         comment("eng", u"New"_s) + genre + lyrics(none, u"New words"_s)},
    };
    for (const Case &c : cases) {
        ID3v2Info v2;
        v2.Comment = c.comment;
        v2.Lyrics = c.lyrics;
        v2.Genre = u"17"_s;
        v2.Track = -1;
        EXPECT_EQ(built(c.body, v2).mid(10), c.tag) << c.what;
    }

    // Emptied: the suite's frames go, or the one that stands in for them.
    QByteArray body = spanish + english + english + palabras + ours;
    RemoveID3v2Frame(body, "COMM");
    EXPECT_EQ(RemoveID3v2Frame(body, "USLT"), spanish + palabras);
    EXPECT_EQ(RemoveID3v2Frame(body, "COMM"), palabras);
    EXPECT_EQ(RemoveID3v2Frame(body, "USLT"), QByteArray());
}

// A text ISO-8859-1 cannot hold is written as UTF-16 with a byte-order mark.
TEST(ID3v2Build, TextsBeyondLatin1AreWrittenAsUtf16)
{
    ID3v2Info v2;
    v2.Title = u"東京"_s;
    v2.Artist = u"Björk"_s;
    v2.Comment = u"♫ notes"_s;
    v2.Lyrics = u"Строка"_s;
    v2.Genre = u"Поп"_s;
    const QByteArray tag = built(QByteArray(), v2);
    const Checked frames = checkID3v23(tag.mid(10));
    ASSERT_TRUE(frames.valid);
    // ids and data run in parallel, so the position of an id also finds that frame's content.
    const qsizetype title = frames.ids.indexOf("TIT2"), artist = frames.ids.indexOf("TPE1");
    EXPECT_EQ(frames.data[title], QByteArray("\x01\xFF\xFE\x71\x67\xAC\x4E", 7));
    EXPECT_EQ(frames.data[artist], latinText("Bj\xF6rk"));
    EXPECT_EQ(frames.data[frames.ids.indexOf("TCON")].left(1), QByteArray(1, '\x01'));

    ID3v2Info read;
    ParseID3v2(tag.mid(10), read, 3);
    EXPECT_EQ(read.Title, v2.Title);
    EXPECT_EQ(read.Artist, v2.Artist);
    EXPECT_EQ(read.Comment, v2.Comment);
    EXPECT_EQ(read.Lyrics, v2.Lyrics);
    EXPECT_EQ(read.Genre, u"Поп"_s) << "an unlisted name is kept after (255) and read back";
}

// A track the user did not change keeps its frame as it was.
TEST(ID3v2Build, UnchangedTrackKeepsItsFrame)
{
    // The frame reads as track 3, and so equals the value asked for below. Writing it anew would
    // lose the total: for track 4 the whole frame becomes "4".
    const QByteArray oldTrack = frame3("TRCK", latinText("3/12"));
    const QByteArray body = frame3("TIT2", latinText("T")) + oldTrack;
    ID3v2Info v2;
    v2.Title = u"T"_s;
    v2.Track = 3;
    const QByteArray same = built(body, v2);
    EXPECT_TRUE(same.contains(oldTrack));
    EXPECT_EQ(checkID3v23(same.mid(10)).ids.count("TRCK"), 1);

    v2.Track = 4;
    const QByteArray changed = built(body, v2);
    EXPECT_FALSE(changed.contains(oldTrack));
    EXPECT_TRUE(changed.contains(frame3("TRCK", latinText("4"))));

    // Numbers are compared, not bytes: "05" in UTF-16 already means 5, so neither the leading zero
    // nor the encoding causes a rewrite.
    const QByteArray utf16 = ID3v2TagBuilder(3).text("TRCK", u"05"_s, Id3Encoding::Utf16).body();
    v2.Track = 5;
    EXPECT_TRUE(built(utf16, v2).contains(utf16));
    v2.Track = -1;
    EXPECT_TRUE(built(utf16, v2).contains(utf16)) << "no track to write keeps the frame too";
}

TEST(ID3v2Build, RebuildingOurOwnTagChangesNothing)
{
    ID3v2Info v2;
    v2.Title = u"Title"_s;
    v2.Comment = u"Comment"_s;
    v2.Genre = u"17"_s;
    v2.Track = 7;
    const QByteArray first = built(frame3("PRIV", "owner\0data") + QByteArray(100, '\0'), v2);
    ID3v2Info read;
    ParseID3v2(first.mid(10), read, 3);
    // Values read from a tag and built into it again must give the same bytes. Otherwise each save
    // would alter the file, for example by repeating frames or moving the padding.
    EXPECT_EQ(built(first.mid(10), read), first);
}

TEST(ID3v2Build, RemoveFrameWalksTheList)
{
    const QByteArray title1 = frame3("TIT2", latinText("One"));
    const QByteArray title2 = frame3("TIT2", latinText("Two"));
    // A complete TIT2 frame lies inside the picture's data. It has to survive, because the walk
    // steps over the picture by its size.
    const QByteArray picture = frame3("APIC", QByteArray("\0image/png\0\x03\0", 13) + title1);
    QByteArray body = picture + title1 + title2;
    EXPECT_EQ(RemoveID3v2Frame(body, "TIT2"), picture)
        << "every frame with the id goes, not the id's bytes inside the picture";
    QByteArray none = picture;
    EXPECT_EQ(RemoveID3v2Frame(none, "TIT2"), picture);

    const QByteArray described = frame3("COMM", QByteArray("\0engd\0x", 7));
    const QByteArray plain = frame3("COMM", QByteArray("\0eng\0x", 6));
    const QByteArray utf16 = ID3v2TagBuilder(3).comment(QString(), u"y"_s, Id3Encoding::Utf16).body();
    QByteArray comments = plain + described + plain + utf16 + title1;
    // For COMM an empty descriptor decides, in either encoding: both plain comments and the UTF-16
    // one go, the one described as "d" stays.
    EXPECT_EQ(RemoveID3v2Frame(comments, "COMM"), described + title1);

    // ID3v2.2 ids have three letters and its headers six bytes, so the version must be passed for
    // the walk to land on the next frame.
    const QByteArray v22 = id3v2Frame(2, "TT2", latinText("A")) + id3v2Frame(2, "COM", QByteArray("\0eng\0c", 6))
                         + id3v2Frame(2, "TAL", latinText("B"));
    QByteArray body22 = v22;
    RemoveID3v2Frame(body22, "COM", 2);
    EXPECT_EQ(RemoveID3v2Frame(body22, "TT2", 2), id3v2Frame(2, "TAL", latinText("B")));

    // The frame claims 0x1000 bytes, but three follow its header.
    QByteArray cut = title1 + QByteArray("TALB\0\0\x10\0\0\0\0ab", 13);
    EXPECT_EQ(RemoveID3v2Frame(cut, "TALB"), title1) << "a frame cut short goes whole";
}

TEST(ID3v2Build, RefusesATagTooLargeForItsSizeField)
{
    ID3v2Info v2;
    v2.Title = u"Title"_s;
    // 20 bytes are left below the limit, but title, genre and track need 16 + 16 + 12 = 44. The
    // old body is all padding, and it is not shortened to make room.
    const QByteArray hugeBody(kID3v2SizeLimit - 20, '\0');
    QString reason;
    EXPECT_FALSE(BuildID3v2Tag(hugeBody, v2, &reason));
    EXPECT_FALSE(reason.isEmpty());
    v2.Title.clear();
    v2.Track = -1;
    EXPECT_TRUE(BuildID3v2Tag(QByteArray(kID3v2SizeLimit - 30, '\0'), v2)) << "the 16 bytes of the genre frame fit";
}

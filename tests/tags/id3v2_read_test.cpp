/*
 * Checks how ParseID3v2 turns the bytes of a tag body into an ID3v2Info, for major versions 2, 3
 * and 4. Most tests build a tag in memory and send it through parse(), which takes the version and
 * flags from the tag's own header; a few call ParseID3v2 directly, to hand it a version of their
 * choosing or a body cut short. The struct is filled in place, so some tests preset fields to see
 * that absent or unusable frames leave them alone. IsFrameSkipped and DecodeSize are also called
 * on their own, with offsets and digits worked out by hand. The tests share no state.
 */
#include <gtest/gtest.h>

#include "support/mp3_builder.h"
#include "support/printers.h"
#include "tags/id3v2.h"

using namespace Qt::StringLiterals;
using testing_support::ID3v2TagBuilder;
using testing_support::Id3Encoding;
using testing_support::id3v2Frame;

namespace {

// Takes v2 by value, so a test can pass in preset fields and compare them with the result while
// its own struct stays untouched.
ID3v2Info parse(const ID3v2TagBuilder &builder, ID3v2Info v2 = {})
{
    // The whole tag is built only for its ten-byte header: byte 3 is the major version and byte 5
    // the flags. The parser gets the body apart from the header, so without the flags byte it
    // could not know of unsynchronisation or an extended header.
    const QByteArray tag = builder.bytes();
    ParseID3v2(builder.body(), v2, static_cast<quint8>(tag[3]), static_cast<quint8>(tag[5]));
    return v2;
}

// Gives each version the same values under its own frame ids, three letters in ID3v2.2 and four
// from 2.3 on, so one set of expectations serves them all. The padding goes last because the walk
// ends where it begins.
ID3v2TagBuilder fullTag(quint8 major)
{
    const bool v22 = major == 2;
    ID3v2TagBuilder b(major);
    b.text(v22 ? "TT2" : "TIT2", u"Title"_s)
        .text(v22 ? "TP1" : "TPE1", u"Artist"_s)
        .text(v22 ? "TAL" : "TALB", u"Album"_s)
        .text(v22 ? "TYE" : "TYER", u"1999"_s)
        .text(v22 ? "TCO" : "TCON", u"(17)Rock"_s)
        .text(v22 ? "TRK" : "TRCK", u"5"_s)
        .comment(QString(), u"Comment"_s)
        .lyrics(QString(), u"Lyrics"_s)
        .padding(64);
    return b;
}

} // namespace

TEST(ID3v2Read, ReadsEveryFieldOfEachVersion)
{
    for (quint8 major : {2, 3, 4}) {
        // The genre was written as "(17)Rock" and is expected as "17": a listed number in brackets
        // wins over the name after it.
        const ID3v2Info v2 = parse(fullTag(major));
        // The cast matters for the failure message: a quint8 would be streamed as a character, and
        // 2, 3 and 4 are unprintable ones.
        EXPECT_EQ(v2.Title, u"Title"_s) << int(major);
        EXPECT_EQ(v2.Artist, u"Artist"_s) << int(major);
        EXPECT_EQ(v2.Album, u"Album"_s) << int(major);
        EXPECT_EQ(v2.Year, u"1999"_s) << int(major);
        EXPECT_EQ(v2.Genre, u"17"_s) << int(major);
        EXPECT_EQ(v2.Track, 5) << int(major);
        EXPECT_EQ(v2.Comment, u"Comment"_s) << int(major);
        EXPECT_EQ(v2.Lyrics, major == 2 ? QString() : u"Lyrics"_s) << "ID3v2.2 gives no lyrics";
    }
}

TEST(ID3v2Read, AbsentFramesKeepWhatTheCallerHad)
{
    // These presets differ from what the tag holds, so a parser that reset the struct before
    // reading would be caught. Only the album has a frame to replace it.
    ID3v2Info given;
    given.Title = u"kept"_s;
    given.Genre = u"-1"_s;
    given.Track = 4;
    const ID3v2Info v2 = parse(ID3v2TagBuilder(3).text("TALB", u"Album"_s), given);
    EXPECT_EQ(v2.Title, u"kept"_s);
    EXPECT_EQ(v2.Album, u"Album"_s);
    EXPECT_EQ(v2.Genre, u"-1"_s);
    EXPECT_EQ(v2.Track, 4);

    // The body is a full 2.3 one that would give "Title" if read, so the kept title shows that the
    // version number alone turns it away.
    ID3v2Info v5 = given;
    ParseID3v2(fullTag(3).body(), v5, 5);
    EXPECT_EQ(v5.Title, u"kept"_s) << "a version 5 body is not read";
}

TEST(ID3v2Read, GenreRules)
{
    // Pairs the frame's text with the genre expected from it. A number in brackets, with or
    // without a name, gives the number; a plain name stays as spelled, letter case included, and "
    // 17" keeps its space. "(X)" and "-" fall to "0", while an empty text gives "255". After 255
    // or 200 in brackets the name is taken if there is one, so "(200)Mine" gives "Mine" but
    // "(255)" gives "255".
    struct Case { QString raw; QString genre; };
    const Case cases[] = {
        {u"(17)"_s, u"17"_s},   {u"(17)Rock"_s, u"17"_s}, {u"Rock"_s, u"Rock"_s},
        {u"17"_s, u"17"_s},     {u"(X)"_s, u"0"_s},       {u"-"_s, u"0"_s},
        {QString(), u"255"_s},  {u"0"_s, u"0"_s},         {u"rock"_s, u"rock"_s},
        {u"Électro"_s, u"Électro"_s}, {u"Поп"_s, u"Поп"_s}, {u" 17"_s, u" 17"_s},
        // What the builder writes for a name outside the list reads back as that name.
        {u"(255)Unknown"_s, u"Unknown"_s}, {u"(255)"_s, u"255"_s}, {u"(200)Mine"_s, u"Mine"_s},
        {u"(0)Blues"_s, u"0"_s},
    };
    for (const Case &c : cases) {
        // Latin-1 holds code points up to 0xFF only. "Électro" fits, since É is 0xC9, but the
        // Cyrillic name starts at 0x41F and has to be written as UTF-16, or the builder could not
        // carry it unchanged.
        bool latin1 = true;
        for (QChar ch : c.raw)
            latin1 = latin1 && ch.unicode() <= 0xFF;
        const Id3Encoding encoding = latin1 ? Id3Encoding::Latin1 : Id3Encoding::Utf16;
        const ID3v2Info v2 = parse(ID3v2TagBuilder(3).text("TCON", c.raw, encoding));
        EXPECT_EQ(v2.Genre, c.genre) << c.raw.toStdString();
    }
}

TEST(ID3v2Read, TrackNumbers)
{
    // The leading number counts: "3/12" gives 3 and "2.5" gives 2, with surrounding spaces
    // ignored. Text without a number gives 0, and so does 99999, which is beyond the 32767 a
    // qint16 can hold; it must not wrap round to some other track.
    struct Case { QString text; qint16 track; };
    const Case cases[] = {
        {u"03"_s, 3}, {u"3/12"_s, 3}, {u" 7 "_s, 7}, {u"abc"_s, 0}, {u"2.5"_s, 2}, {u"99999"_s, 0},
        {QString(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse(ID3v2TagBuilder(3).text("TRCK", c.text)).Track, c.track) << c.text.toStdString();
}

TEST(ID3v2Read, CommentIsTheFirstWithAnEmptyDescriptor)
{
    // The first frame is passed over for its descriptor, though it comes first; of the two that
    // qualify, the earlier one is shown.
    const ID3v2Info v2 = parse(ID3v2TagBuilder(3)
                                   .comment(u"iTunNORM"_s, u"0000 1111"_s)
                                   .comment(QString(), u"The comment"_s)
                                   .comment(QString(), u"A later one"_s));
    EXPECT_EQ(v2.Comment, u"The comment"_s);

    // A described comment never stands in, even when it is the only one.
    const ID3v2Info none = parse(ID3v2TagBuilder(3).comment(u"desc"_s, u"text"_s));
    EXPECT_TRUE(none.Comment.isEmpty());
}

// The comment shown is the English one with an empty descriptor, which the
// suite writes and replaces, wherever it stands; the lyrics those without
// language or descriptor. Without such a frame, the first comment with an
// empty descriptor or the first lyrics stand in, whatever their language.
TEST(ID3v2Read, TheCommentAndLyricsShownAreTheOnesTheSuiteWrites)
{
    // The length is given because a QByteArray made from a bare literal would end at the first NUL
    // and come out empty, not as a three-byte language.
    const QByteArray none("\0\0\0", 3);
    struct Case {
        const char *what;
        ID3v2TagBuilder tag;
        const char *comment;
        const char *lyrics;
    };
    // In the third case the two fallbacks differ: the comment passes over "Described" for the
    // first one without a descriptor, "Espanol", while the lyrics take the first frame even though
    // it has a descriptor. In the last case the preferred comment differs in encoding from the one
    // before it, and the missing lyrics come out empty.
    const Case cases[] = {
        {"English first", ID3v2TagBuilder(3)
                              .comment(QString(), u"English"_s)
                              .comment(QString(), u"Espanol"_s, Id3Encoding::Latin1, "spa")
                              .lyrics(QString(), u"Ours"_s, Id3Encoding::Latin1, none)
                              .lyrics(QString(), u"Palabras"_s, Id3Encoding::Latin1, "spa"),
         "English", "Ours"},
        {"Spanish first", ID3v2TagBuilder(3)
                              .comment(QString(), u"Espanol"_s, Id3Encoding::Latin1, "spa")
                              .lyrics(QString(), u"Palabras"_s, Id3Encoding::Latin1, "spa")
                              .comment(u"desc"_s, u"Described"_s)
                              .comment(QString(), u"English"_s)
                              .lyrics(QString(), u"Ours"_s, Id3Encoding::Latin1, none),
         "English", "Ours"},
        {"only other languages", ID3v2TagBuilder(3)
                                     .comment(u"desc"_s, u"Described"_s)
                                     .comment(QString(), u"Espanol"_s, Id3Encoding::Latin1, "spa")
                                     .comment(QString(), u"Deutsch"_s, Id3Encoding::Latin1, "deu")
                                     .lyrics(u"verse"_s, u"Described words"_s, Id3Encoding::Latin1, "eng")
                                     .lyrics(QString(), u"Palabras"_s, Id3Encoding::Latin1, "spa"),
         "Espanol", "Described words"},
        {"the suite's in UTF-16", ID3v2TagBuilder(3)
                                      .comment(QString(), u"Espanol"_s, Id3Encoding::Latin1, "spa")
                                      .comment(QString(), u"Énglish ♫"_s, Id3Encoding::Utf16),
         "Énglish ♫", ""},
    };
    for (const Case &c : cases) {
        const ID3v2Info v2 = parse(c.tag);
        EXPECT_EQ(v2.Comment, QString::fromUtf8(c.comment)) << c.what;
        EXPECT_EQ(v2.Lyrics, QString::fromUtf8(c.lyrics)) << c.what;
    }
}

// Frames are found by walking the frame list, so the bytes of an id inside
// another frame's data are never taken for that frame.
TEST(ID3v2Read, AnIdInsideAnotherFramesDataIsNoFrame)
{
    // The picture's data holds two complete frames, not just their ids. The inner sizes are right
    // too: 5 is the encoding byte and "Fake", 9 adds the three-byte language and the descriptor's
    // NUL. A search for the id would therefore find a believable title and comment ahead of the
    // real ones.
    const QByteArray picture = QByteArray("\0image/jpeg\0\x03\0", 14) + "TIT2" + QByteArray("\0\0\0\x05\0\0\0Fake", 11)
                             + "COMM" + QByteArray("\0\0\0\x09\0\0\0eng\0Fake", 15);
    const ID3v2Info v2 = parse(ID3v2TagBuilder(3)
                                   .frame("APIC", picture)
                                   .text("TIT2", u"Real"_s)
                                   .comment(QString(), u"Real comment"_s));
    EXPECT_EQ(v2.Title, u"Real"_s);
    EXPECT_EQ(v2.Comment, u"Real comment"_s);

    // Without real frames to overwrite them, values picked out of the picture would remain and
    // show here.
    const ID3v2Info only = parse(ID3v2TagBuilder(3).frame("APIC", picture).text("TPE1", u"A"_s));
    EXPECT_TRUE(only.Title.isEmpty()) << "no title frame, only its bytes in a picture";
    EXPECT_TRUE(only.Comment.isEmpty());
    EXPECT_EQ(only.Artist, u"A"_s);
}

TEST(ID3v2Read, WalkStopsAtPadding)
{
    // Bytes that look like a frame after the padding began are padding.
    const ID3v2Info v2 = parse(ID3v2TagBuilder(3)
                                   .text("TALB", u"Album"_s)
                                   .padding(10)
                                   .raw(id3v2Frame(3, "TIT2", QByteArray("\0Ghost", 6))));
    EXPECT_EQ(v2.Album, u"Album"_s);
    EXPECT_TRUE(v2.Title.isEmpty());
}

// ID3v2.2's artist is the lead artist "TP1"; the original artist "TOA" stands
// in only when there is no "TP1".
TEST(ID3v2Read, V22ArtistIsTheLeadArtist)
{
    // "TOA" stands first here, so taking whichever artist frame comes first would give "Original".
    EXPECT_EQ(parse(ID3v2TagBuilder(2).text("TOA", u"Original"_s).text("TP1", u"Lead"_s)).Artist, u"Lead"_s);
    EXPECT_EQ(parse(ID3v2TagBuilder(2).text("TOA", u"Original"_s)).Artist, u"Original"_s);
}

// Text is decoded as its encoding byte says, terminating NULs dropped.
TEST(ID3v2Read, TextEncodings)
{
    // The terminate flag applies to the title alone. UTF-8 and big-endian UTF-16 without a mark
    // are paired with version 4, which introduced them.
    struct Case { quint8 major; Id3Encoding encoding; bool terminate; };
    const Case cases[] = {
        {3, Id3Encoding::Latin1, false},            {3, Id3Encoding::Latin1, true},
        {3, Id3Encoding::Utf16, false},             {3, Id3Encoding::Utf16, true},
        {3, Id3Encoding::Utf16BigEndianBom, true},  {2, Id3Encoding::Utf16, true},
        {4, Id3Encoding::Utf16BE, true},            {4, Id3Encoding::Utf8, false},
        {4, Id3Encoding::Utf8, true},               {4, Id3Encoding::Utf16, false},
        {3, Id3Encoding::Utf16NoBom, false},
    };
    for (const Case &c : cases) {
        // The dash, the Japanese characters and the note sign have no Latin-1 code, so that
        // encoding gets shorter texts. The others get characters beyond 0xFF, which show a wrong
        // byte order or a lost high byte.
        const bool latin = c.encoding == Id3Encoding::Latin1;
        const QString title = latin ? u"Ça ira"_s : u"Ça ira — 東京"_s;
        const QString comment = latin ? u"Été"_s : u"Ünïcode ♫"_s;
        const bool v22 = c.major == 2;
        const ID3v2Info v2 = parse(ID3v2TagBuilder(c.major)
                                       .text(v22 ? "TT2" : "TIT2", title, c.encoding, c.terminate)
                                       .comment(QString(), comment, c.encoding)
                                       .lyrics(u"desc"_s, u"Line 1\nLine 2"_s, c.encoding));
        const std::string what = std::to_string(c.major) + "/" + std::to_string(int(c.encoding))
                               + (c.terminate ? " terminated" : "");
        EXPECT_EQ(v2.Title, title) << what;
        EXPECT_EQ(v2.Comment, comment) << what;
        // ID3v2.2 lyrics are not read, so there is nothing to compare for that version.
        if (!v22) {
            EXPECT_EQ(v2.Lyrics, u"Line 1\nLine 2"_s) << what << ": the descriptor is passed over";
        }
    }
}

// ID3v2.4 is read like 2.3: syncsafe frame sizes, unsynchronisation undone,
// an extended header skipped; the year comes from the recording time.
TEST(ID3v2Read, V24Tags)
{
    // Long enough for the two size readings to part. In a one-byte encoding the frame holds 201
    // bytes with its encoding byte, written syncsafe as 01 49: 1 * 128 + 73. Read in base 256 that
    // would be 329, running into the next frame.
    const QString longTitle = QString(200, u'x');
    // Both pairs need a zero put after the FF when unsynchronised: FF E0 looks like an audio sync,
    // and FF 00 would otherwise lose its own NUL when the change is undone.
    const QByteArray syncs("\xFF\xE0\xFF\x00", 4);
    // The variant is a pair of bits: 1 unsynchronises the tag and 2 adds an extended header, so 0
    // to 3 cover each alone, both and neither.
    for (int variant = 0; variant < 4; ++variant) {
        ID3v2TagBuilder b(4);
        b.text("TIT2", longTitle)
            .text("TALB", QString::fromLatin1(syncs) + u"Album"_s)
            .text("TDRC", u"2004-05-01T10:00"_s, Id3Encoding::Utf8)
            .text("TPE1", u"Artist"_s)
            .padding(32);
        if (variant & 1)
            b.unsynchronised();
        if (variant & 2)
            b.extendedHeader();
        const ID3v2Info v2 = parse(b);
        EXPECT_EQ(v2.Title, longTitle) << variant << ": a size beyond 127 is syncsafe";
        // The NUL in the middle separates two values, as ID3v2.4 has it.
        EXPECT_EQ(v2.Album, u"\u00FF\u00E0\u00FF/Album"_s) << variant;
        // Only the first four characters of "2004-05-01T10:00" make the year.
        EXPECT_EQ(v2.Year, u"2004"_s) << variant;
        EXPECT_EQ(v2.Artist, u"Artist"_s) << variant;
    }
    // A frame marked unsynchronised in a tag that is not.
    const QByteArray data = testing_support::unsynchronise(QByteArray(1, '\0') + syncs + "Z");
    // The flag 0x0002 marks this one frame as unsynchronised while the tag header says nothing, so
    // the parser has to look at the frame's flags as well. The album's rule for a NUL in the
    // middle holds for the title too.
    EXPECT_EQ(parse(ID3v2TagBuilder(4).frame("TIT2", data, 0x0002)).Title, u"\u00FF\u00E0\u00FF/Z"_s);
    // A data-length indicator and a group byte before the data.
    EXPECT_EQ(parse(ID3v2TagBuilder(4).frame("TIT2", QByteArray("\x07\0\0\0\x02\0Hi", 8), 0x0041)).Title, u"Hi"_s);
    // "TYER" in a 2.4 tag wins over the recording time.
    EXPECT_EQ(parse(ID3v2TagBuilder(4).text("TDRC", u"2004"_s).text("TYER", u"1999"_s)).Year, u"1999"_s);
}

TEST(ID3v2Read, UnsynchronisedAndExtendedV23AndV22Tags)
{
    // Only FF E0 needs a zero put in; the FF before "B" does not. Undoing must remove the added
    // zero and leave the second FF as it is. The album after it shows that the walk still finds
    // the next frame.
    const QString title = QString::fromLatin1(QByteArray("A\xFF\xE0\xFF", 4)) + u"B"_s;
    for (quint8 major : {2, 3}) {
        for (int variant = 0; variant < 4; ++variant) {
            if (major == 2 && (variant & 2))
                continue; // ID3v2.2 has no extended header
            ID3v2TagBuilder b(major);
            b.text(major == 2 ? "TT2" : "TIT2", title).text(major == 2 ? "TAL" : "TALB", u"Album"_s);
            if (variant & 1)
                b.unsynchronised();
            if (variant & 2)
                b.extendedHeader();
            const ID3v2Info v2 = parse(b);
            EXPECT_EQ(v2.Title, title) << int(major) << "/" << variant;
            EXPECT_EQ(v2.Album, u"Album"_s) << int(major) << "/" << variant;
        }
    }
}

TEST(ID3v2Read, CompressedOrEncryptedFramesAreSkipped)
{
    // In 2.3 the flag 0x0080 means compressed, with four bytes of unpacked size ahead of the data,
    // and 0x0040 encrypted, with a method byte ahead. Such data taken as text would give garbage.
    // Readable frames stand among them to show that the walk steps over a skipped frame and goes
    // on.
    const QByteArray tag = ID3v2TagBuilder(3)
                               .frame("TIT2", QByteArray("\0\0\0\x10xxxx", 8), 0x0080)
                               .frame("TALB", QByteArray("\x01xxxx", 5), 0x0040)
                               .text("TPE1", u"Artist"_s)
                               .frame("COMM", QByteArray("\0\0\0\x10xxxx", 8), 0x0080)
                               .comment(QString(), u"Plain"_s)
                               .body();
    ID3v2Info v2;
    v2.Title = u"kept"_s;
    ParseID3v2(tag, v2, 3);
    EXPECT_EQ(v2.Title, u"kept"_s);
    EXPECT_TRUE(v2.Album.isEmpty());
    EXPECT_EQ(v2.Artist, u"Artist"_s);
    EXPECT_EQ(v2.Comment, u"Plain"_s) << "a compressed comment is passed over";
    // Offsets count from the start of the body, each frame being a ten-byte header and its data:
    // the title fills 10 + 8 bytes, so the album starts at 18; that one fills 10 + 5, so the
    // artist starts at 33.
    EXPECT_TRUE(IsFrameSkipped(tag, 0, 3));
    EXPECT_TRUE(IsFrameSkipped(tag, 18, 3));
    EXPECT_FALSE(IsFrameSkipped(tag, 33, 3));
    // ID3v2.2 frame headers have no flags, so the same bytes are never skipped when read as
    // version 2.
    EXPECT_FALSE(IsFrameSkipped(tag, 0, 2));
    EXPECT_FALSE(IsFrameSkipped(tag, tag.size() - 5, 3)) << "no flags byte there";
    // Version 4 places its flags differently: 0x0009 is compression, 0x0008, with a data-length
    // indicator, 0x0001.
    const QByteArray v24 = ID3v2TagBuilder(4).frame("TIT2", QByteArray("\0\0\0\x10xxxx", 8), 0x0009).body();
    EXPECT_TRUE(IsFrameSkipped(v24, 0, 4));
}

// Every length read from the tag is checked against the bytes that are there.
TEST(ID3v2Read, FramesCutShort)
{
    // A frame claiming more than the body holds: its text runs to the end.
    const QByteArray cut = id3v2Frame(3, "TALB", QByteArray("\0Album", 6)) + "TIT2" + QByteArray("\0\0\x10\0\0\0\0Tit", 10);
    // The title's size field reads 00 00 10 00, or 4096 bytes, with four left: the encoding byte
    // and "Tit". The length is cut to those four and the frame is still used.
    ID3v2Info v2;
    ParseID3v2(cut, v2, 3);
    EXPECT_EQ(v2.Album, u"Album"_s);
    EXPECT_EQ(v2.Title, u"Tit"_s);

    // A header cut by the end, an empty frame, a comment too short for its language.
    const QByteArray shortOnes = id3v2Frame(3, "TIT2", QByteArray()) + id3v2Frame(3, "COMM", "\0en")
                               + QByteArray("TALB\0\0", 6);
    // The last piece is six bytes, less than the ten of a frame header, so no size or flags can be
    // read from it and the album stays empty.
    ID3v2Info w;
    // An empty title frame counts as no title: it must not wipe out a value the caller already
    // had.
    w.Title = u"kept"_s;
    ParseID3v2(shortOnes, w, 3);
    EXPECT_EQ(w.Title, u"kept"_s);
    EXPECT_TRUE(w.Comment.isEmpty());
    EXPECT_TRUE(w.Album.isEmpty());
}

TEST(ID3v2Read, DecodeSize)
{
    // Digits come highest first, in the base given: 7 * 128 + 104 is 1000, and below, 1 * 256 + 44
    // is 300.
    EXPECT_EQ(DecodeSize(QByteArray("\0\0\x07\x68", 4), 128), 1000);
    EXPECT_EQ(DecodeSize(QByteArray("\0\0\x01\x2C", 4), 256), 300);
    EXPECT_EQ(DecodeSize(QByteArray("\0\0\0\x80", 4), 128), 128) << "digits of 128 or more are not masked";
    // The largest syncsafe size, four digits of 127, comes to 2^28 - 1 and fits an int with room
    // to spare.
    EXPECT_EQ(DecodeSize(QByteArray("\x7F\x7F\x7F\x7F", 4), 128), (1 << 28) - 1);
    // A size takes four bytes; with three there is none, and -1 keeps that apart from a real size
    // of 0.
    EXPECT_EQ(DecodeSize(QByteArray("\0\0\x01", 3), 256), -1);
}

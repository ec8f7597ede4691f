/*
 * Checks that ConvertToID3v23 turns the body of an older or newer ID3v2 tag into plain ID3v2.3
 * frames and padding, which is the form BuildID3v2Tag takes as its old body. ID3v2TagBuilder makes
 * the input, and the result is compared byte for byte, walked with checkID3v23 or read back with
 * ParseID3v2. A body that cannot be read gives an empty result. The last test runs the whole path:
 * read the old tag, change a field, convert, build and read again.
 */
#include <gtest/gtest.h>

#include "support/id3v23_check.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "tags/id3v2.h"

using namespace Qt::StringLiterals;
using testing_support::ID3v2TagBuilder;
using testing_support::Id3Encoding;
using testing_support::id3v2Frame;

namespace {

QByteArray frame3(const QByteArray &id, const QByteArray &data, quint16 flags = 0)
{
    return id3v2Frame(3, id, data, flags);
}
QByteArray latinText(const QByteArray &text) { return QByteArray(1, '\0') + text; }

QByteArray converted(const ID3v2TagBuilder &builder)
{
    // The body alone does not tell its version or flags. They come from bytes 3 and 5 of the tag
    // header, which body() leaves out.
    const QByteArray tag = builder.bytes();
    return ConvertToID3v23(builder.body(), static_cast<quint8>(tag[3]), static_cast<quint8>(tag[5]));
}

} // namespace

TEST(ID3v2Convert, CleanV23BodyStaysByteForByte)
{
    // The bytes FF E0, the frame flags and the UTF-16 comment must all survive: without the
    // unsynchronisation flag, nothing in a frame may be taken for an inserted byte.
    const QByteArray body = ID3v2TagBuilder(3)
                                .text("TIT2", u"Title"_s)
                                .frame("PRIV", QByteArray("owner\0\xFF\xE0", 8), 0x2000)
                                .comment(u"d"_s, u"c"_s, Id3Encoding::Utf16)
                                .padding(300)
                                .body();
    EXPECT_EQ(ConvertToID3v23(body, 3), body);
    EXPECT_TRUE(checkID3v23(body).valid);
}

// Unsynchronisation is undone and an extended header dropped before an old
// body is used again.
TEST(ID3v2Convert, UnsynchronisationAndExtendedHeaderGo)
{
    // FF followed by E0 is a pair that unsynchronisation splits with a zero byte, so the result
    // shows whether that byte was taken out again.
    const QByteArray data("\0A\xFF\xE0Z", 5);
    const QByteArray plain = frame3("TIT2", data) + frame3("TALB", latinText("B")) + QByteArray(8, '\0');
    // Bit 1 turns unsynchronisation on and bit 2 the extended header, so 3 tests both together.
    // With neither, the body would simply be clean.
    for (int variant = 1; variant < 4; ++variant) {
        ID3v2TagBuilder b(3);
        b.frame("TIT2", data).text("TALB", u"B"_s).padding(8);
        if (variant & 1)
            b.unsynchronised();
        if (variant & 2)
            b.extendedHeader();
        EXPECT_EQ(converted(b), plain) << variant;
    }
}

TEST(ID3v2Convert, V22FramesTakeTheirV23Form)
{
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 jpeg data", 14);
    const ID3v2TagBuilder b = std::move(ID3v2TagBuilder(2)
                                            .text("TT2", u"Title"_s)
                                            .text("TP1", u"Lead"_s)
                                            .text("TOA", u"Original"_s)
                                            .text("TRK", u"3/12"_s, Id3Encoding::Utf16)
                                            .comment(QString(), u"Comment"_s)
                                            .frame("PIC", QByteArray("\0JPG\x03" "Cover\0", 11) + jpeg)
                                            .frame("CRM", "owner")
                                            .frame("XYZ", "unknown")
                                            .text("TYE", u"1999"_s)
                                            .padding(12));
    const QByteArray body = converted(b);
    const Checked frames = checkID3v23(body);
    ASSERT_TRUE(frames.valid);
    EXPECT_EQ(frames.ids, (QList<QByteArray>{"TIT2", "TPE1", "TOPE", "TRCK", "COMM", "APIC", "TYER"}))
        << "frames without a 2.3 form are dropped";
    // The three letters JPG, which have no terminator, become the type "image/jpeg" with a NUL.
    // The picture type, the description and the image bytes follow unchanged.
    EXPECT_EQ(frames.data[5], QByteArray("\0image/jpeg\0\x03" "Cover\0", 19) + jpeg);
    EXPECT_TRUE(body.endsWith(QByteArray(12, '\0'))) << "the padding stays";

    ID3v2Info v2;
    ParseID3v2(body, v2, 3);
    EXPECT_EQ(v2.Title, u"Title"_s);
    EXPECT_EQ(v2.Artist, u"Lead"_s);
    EXPECT_EQ(v2.Track, 3);
    EXPECT_EQ(v2.Comment, u"Comment"_s);
    EXPECT_EQ(v2.Year, u"1999"_s);
}

TEST(ID3v2Convert, V24FramesTakeTheirV23Form)
{
    ID3v2TagBuilder b(4);
    b.text("TIT2", u"Ünïcode"_s, Id3Encoding::Utf8)      // fits ISO-8859-1
        .text("TPE1", u"東京"_s, Id3Encoding::Utf16BE)     // does not
        .text("TDRC", u"2004-05-01"_s)
        .text("TSOP", u"Sort"_s)                           // no 2.3 form
        .frame("TALB", QByteArray("\0\0\0\x06\0Album", 10), 0x0001) // data-length indicator
        .frame("TCOM", QByteArray("\x01\0\0\0\0\0\0", 7), 0x0008)   // compressed
        .frame("TIT3", latinText("Sub"), 0x4000)                    // tag-alter preservation
        .frame("GRP1", QByteArray("\x05", 1) + latinText("Group"), 0x0040)
        .comment(u"d"_s, u"Größe ♫"_s, Id3Encoding::Utf8)
        .frame("APIC", QByteArray("\x03image/png\0\x03" "Beschreibung ä\0\x89PNG", 32))
        .frame("SYLT", QByteArray("\x03" "eng\x02\x01\0text", 11))
        .unsynchronised()
        .padding(4);
    const QByteArray body = converted(b);
    const Checked frames = checkID3v23(body);
    ASSERT_TRUE(frames.valid);
    // TDRC has become TYER. TSOP, the compressed TCOM and SYLT are dropped.
    EXPECT_EQ(frames.ids, (QList<QByteArray>{"TIT2", "TPE1", "TYER", "TALB", "TIT3", "GRP1", "COMM", "APIC"}));
    EXPECT_EQ(frames.data[0], latinText("\xDCn\xEF" "code"));
    EXPECT_EQ(frames.data[1], QByteArray("\x01\xFF\xFE\x71\x67\xAC\x4E", 7));
    EXPECT_EQ(frames.data[2], latinText("2004"));
    // The four bytes of the data-length indicator are gone, leaving the encoding byte and "Album".
    EXPECT_EQ(frames.data[3], latinText("Album"));
    // The flags stand behind four bytes of id and four of size. 0x4000 becomes 0x8000 here, while
    // the grouping flag of GRP1 moves down, from 0x0040 to 0x0020.
    EXPECT_EQ(body.mid(body.indexOf("TIT3") + 8, 2), QByteArray("\x80\0", 2)) << "status flags move up a bit";
    EXPECT_EQ(body.mid(body.indexOf("GRP1") + 8, 3), QByteArray("\0\x20\x05", 3)) << "the group byte stays";
    // One byte shorter than the 32 that went in, as "ä" takes two bytes in UTF-8 and one in
    // ISO-8859-1.
    EXPECT_EQ(frames.data[7], QByteArray("\0image/png\0\x03" "Beschreibung \xE4\0\x89PNG", 31));
    EXPECT_TRUE(body.endsWith(QByteArray(4, '\0')));

    ID3v2Info v2;
    ParseID3v2(body, v2, 3);
    EXPECT_EQ(v2.Comment, QString()) << "the comment has a descriptor";
    EXPECT_EQ(v2.Artist, u"東京"_s);
    EXPECT_EQ(v2.Year, u"2004"_s);
    const QByteArray comm = frames.data[6];
    EXPECT_EQ(comm.left(4), QByteArray("\x01" "eng"));
}

TEST(ID3v2Convert, BrokenOrUnknownBodies)
{
    // A frame cut off by the end of the body goes; what it held becomes padding.
    const QByteArray title = frame3("TIT2", latinText("T"));
    const QByteArray cut = title + QByteArray("TALB\0\0\x10\0\0\0\0ab", 13);
    // The 13 bytes of the cut frame come back as 13 zeros, so the body keeps its length.
    EXPECT_EQ(ConvertToID3v23(cut, 3), title + QByteArray(13, '\0'));
    // Garbage after the frames is no padding to keep as it is.
    EXPECT_EQ(ConvertToID3v23(title + "\x01garbage", 3), title + QByteArray(8, '\0'));
    // Versions nobody can read, and a compressed ID3v2.2 tag, leave nothing.
    EXPECT_TRUE(ConvertToID3v23(title, 5).isEmpty());
    // The flag 0x40 depends on the version: in ID3v2.2 it means compression, in ID3v2.3 an
    // extended header, as in the last case below.
    EXPECT_TRUE(ConvertToID3v23(id3v2Frame(2, "TT2", latinText("T")), 2, 0x40).isEmpty());
    // An extended header that claims more than the body.
    EXPECT_TRUE(ConvertToID3v23(QByteArray("\0\0\x10\0", 4) + title, 3, 0x40).isEmpty());
}

// The rebuilt tag is always a valid ID3v2.3 tag, whatever the old one was.
TEST(ID3v2Convert, RebuiltTagIsAlwaysValidV23)
{
    const ID3v2TagBuilder olds[] = {
        std::move(ID3v2TagBuilder(2).text("TT2", u"T"_s).text("TRK", u"2"_s).padding(5)),
        std::move(ID3v2TagBuilder(3).text("TIT2", u"T"_s).extendedHeader().unsynchronised()),
        std::move(ID3v2TagBuilder(4).text("TIT2", u"T"_s, Id3Encoding::Utf8).text("TDRC", u"2001"_s).unsynchronised()),
        std::move(ID3v2TagBuilder(4).text("TIT2", u"T"_s).extendedHeader().footer()),
    };
    for (const ID3v2TagBuilder &old : olds) {
        const QByteArray tag = old.bytes();
        ID3v2Info v2;
        // The values are read from the old body under its own version and flags, but the frames to
        // keep come from the converted one. Mixing the two up would read sizes and encodings by
        // the wrong rules.
        ParseID3v2(old.body(), v2, static_cast<quint8>(tag[3]), static_cast<quint8>(tag[5]));
        v2.Album = u"New album"_s;
        const std::optional<QByteArray> rebuilt = BuildID3v2Tag(converted(old), v2);
        ASSERT_TRUE(rebuilt);
        // Version 3 with all flags clear, so no unsynchronisation, extended header or footer is
        // announced any more.
        EXPECT_EQ(rebuilt->left(6), QByteArray("ID3\x03\0\0", 6));
        const Checked frames = checkID3v23(rebuilt->mid(10));
        EXPECT_TRUE(frames.valid) << int(tag[3]);
        ID3v2Info again;
        ParseID3v2(rebuilt->mid(10), again, 3);
        EXPECT_EQ(again.Title, u"T"_s) << int(tag[3]);
        EXPECT_EQ(again.Album, u"New album"_s) << int(tag[3]);
        EXPECT_EQ(again.Year, v2.Year) << int(tag[3]);
    }
}

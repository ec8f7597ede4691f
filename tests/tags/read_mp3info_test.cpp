/*
 * Checks what ReadMP3Info returns for files with an ID3v2 tag in front, an ID3v1 block at the end,
 * both or neither, and for damaged or unreadable ones. The files are put together from tag
 * builders and frames of audio, then read from memory or from a temporary folder. A result holds
 * the parsed fields, the raw bytes of both tags and the MPEG header, and the tests compare these
 * parts with the bytes that went in. CountingSource stands between the reader and its bytes to
 * measure how much is read. The last test also feeds a converted tag body back through ParseID3v2.
 */
#include <gtest/gtest.h>

#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "tags/byte_source.h"
#include "tags/mp3info.h"

using namespace Qt::StringLiterals;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::Id3Encoding;
using testing_support::id3v1Block;
using testing_support::mpegFrames;
using testing_support::mpegHeader;

namespace {

// Counts what the reader asks of its source.
class CountingSource final : public tags::ByteSource {
public:
    explicit CountingSource(QByteArray bytes) : inner_(std::move(bytes)) {}
    // Asking for the size is not counted as a read.
    qint64 size() override { return inner_.size(); }
    QByteArray read(qint64 offset, qint64 count) override
    {
        ++reads;
        QByteArray bytes = inner_.read(offset, count);
        // Counts the bytes that came back, not those asked for, so a block that reaches past the
        // end of a small file costs only what the file has.
        bytesRead += bytes.size();
        return bytes;
    }
    int reads = 0;
    qint64 bytesRead = 0;

private:
    tags::MemorySource inner_;
};

// Returns the builder, not the bytes, so that a test can still change the tag, as the one with the
// false size field does.
ID3v2TagBuilder songTag()
{
    ID3v2TagBuilder b(3);
    b.text("TIT2", u"V2 title"_s).text("TPE1", u"V2 artist"_s).text("TCON", u"(17)"_s).padding(200);
    return b;
}

// Its title, artist and genre differ from those in songTag, so a value taken from the wrong tag
// shows up.
const QByteArray kV1 = id3v1Block({.title = "V1 title", .artist = "V1 artist", .track = 4, .genre = 20});

TagRead readFile(const QString &path, bool preferV2) { return ReadMP3Info(path, preferV2); }

} // namespace

TEST(ReadMP3Info, BothTagsOfAFile)
{
    testing_support::TempHome home;
    const QByteArray tag = songTag().bytes();
    const QByteArray audio = mpegFrames(mpegHeader(), 417, 6);
    const QString path = home.write(u"music/song.mp3"_s, tag + audio + kV1);

    const TagRead read = readFile(path, false);
    EXPECT_EQ(read.Path, path);
    EXPECT_TRUE(read.HasV1);
    EXPECT_TRUE(read.HasV2);
    // The ID3v1 title keeps its full field width of 30 characters, filled up with zero characters;
    // the reader does not trim it.
    EXPECT_EQ(read.V1.Title, u"V1 title"_s.leftJustified(30, QChar(u'\0')));
    EXPECT_EQ(read.V1.Track, 4);
    EXPECT_EQ(read.V1.Genre, 20);
    EXPECT_EQ(read.V2.Title, u"V2 title"_s);
    EXPECT_EQ(read.V2.Artist, u"V2 artist"_s);
    // The genre reference "(17)" is read without its parentheses.
    EXPECT_EQ(read.V2.Genre, u"17"_s);
    EXPECT_EQ(read.OldID3v1Tag, kV1);
    // The raw ID3v2 body starts after the ten-byte tag header and includes the padding.
    EXPECT_EQ(read.OldID3v2Body, tag.mid(10));
    EXPECT_EQ(read.ID3v2Major, 3);
    EXPECT_EQ(read.AudioStart, tag.size());
    EXPECT_EQ(read.Header.HeaderPos, tag.size());
    // The 128 bytes are the ID3v1 block, which belongs to the file size but not to the audio.
    EXPECT_EQ(read.Header.FileSize, tag.size() + audio.size() + 128);
    EXPECT_EQ(read.Header.Bitrate, u"128kbit"_s);
}

TEST(ReadMP3Info, PreferV2LeavesTheV1FieldsUnread)
{
    tags::MemorySource source(songTag().bytes() + audioBytes(1000) + kV1);
    const TagRead read = ReadMP3Info(source, true);
    // HasV1 only says that the block is there. With an ID3v2 tag preferred, its fields keep their
    // defaults and its raw bytes are not kept, so a caller must not take V1 as filled because
    // HasV1 is true.
    EXPECT_TRUE(read.HasV1);
    EXPECT_TRUE(read.HasV2);
    EXPECT_EQ(read.V2.Title, u"V2 title"_s);
    EXPECT_TRUE(read.V1.Title.isEmpty());
    EXPECT_EQ(read.V1.Genre, -1);
    EXPECT_TRUE(read.OldID3v1Tag.isEmpty());

    // Without an ID3v2 tag there is nothing to prefer.
    tags::MemorySource v1Only(audioBytes(1000) + kV1);
    const TagRead plain = ReadMP3Info(v1Only, true);
    EXPECT_FALSE(plain.HasV2);
    // The preference gives way here: the ID3v1 fields are read after all, and the raw block is
    // kept.
    EXPECT_EQ(plain.V1.Genre, 20);
    EXPECT_EQ(plain.OldID3v1Tag, kV1);
}

TEST(ReadMP3Info, UntaggedAndShortFiles)
{
    // The boundary cases: the ID3v1 block may be the whole file, but 100 of its 128 bytes are no
    // tag. An ID3v2 header with an empty body does not count as a tag either.
    struct Case { const char *what; QByteArray file; bool hasV1; };
    const Case cases[] = {
        {"no tags", audioBytes(3000), false},
        {"only the v1 block", kV1, true},
        {"shorter than a v1 block", kV1.mid(0, 100), false},
        {"empty", QByteArray(), false},
        {"ID3 and nothing more", QByteArray("ID3"), false},
        {"an ID3v2 header without body", ID3v2TagBuilder(3).bytes() + audioBytes(500), false},
    };
    for (const Case &c : cases) {
        tags::MemorySource source(c.file);
        const TagRead read = ReadMP3Info(source, false);
        EXPECT_EQ(read.HasV1, c.hasV1) << c.what;
        EXPECT_FALSE(read.HasV2) << c.what;
        // An absent genre is the text "-1" in ID3v2 and the number -1 in ID3v1, so neither can be
        // mistaken for genre 0.
        EXPECT_EQ(read.V2.Genre, u"-1"_s) << c.what;
        EXPECT_EQ(read.V1.Genre, c.hasV1 ? 20 : -1) << c.what;
        EXPECT_EQ(read.OldID3v1Tag, c.hasV1 ? kV1 : QByteArray()) << c.what;
    }
}

TEST(ReadMP3Info, ATagLargerThanTheFileGivesNoValuesAtAll)
{
    // The size field claims 100000 bytes while the file has far fewer. The reader then gives up on
    // the whole file, even on the intact ID3v1 block at its end.
    const QByteArray tag = songTag().sizeField(100000).bytes();
    tags::MemorySource source(tag + audioBytes(500) + kV1);
    const TagRead read = ReadMP3Info(source, false);
    EXPECT_FALSE(read.HasV1);
    EXPECT_FALSE(read.HasV2);
    EXPECT_TRUE(read.V2.Title.isEmpty());
    EXPECT_EQ(read.V1.Genre, -1);
    EXPECT_TRUE(read.OldID3v2Body.isEmpty());
    EXPECT_TRUE(read.OldID3v1Tag.isEmpty());
    EXPECT_EQ(read.Header.FileSize, 0) << "the header step does not run";
    // An empty version tells this result from a file in which no MPEG header was found; that one
    // reads "MPEG-2.5".
    EXPECT_TRUE(read.Header.Version.isEmpty());

    // A size that just fits is read.
    const QByteArray exact = songTag().bytes();
    // Here the tag ends exactly at the end of the file, with no audio behind it.
    tags::MemorySource fits(exact);
    EXPECT_TRUE(ReadMP3Info(fits, false).HasV2);
}

TEST(ReadMP3Info, EachReadIsItsOwnValue)
{
    testing_support::TempHome home;
    const QString withV1 = home.write(u"a.mp3"_s, audioBytes(500) + kV1);
    const QString without = home.write(u"b.mp3"_s, audioBytes(500));
    const TagRead first = readFile(withV1, false);
    const TagRead second = readFile(without, false);
    // Checked after the second read, so it also shows that reading another file leaves the earlier
    // result as it was. The second result in turn must not carry over the first file's block.
    EXPECT_EQ(first.OldID3v1Tag, kV1);
    EXPECT_TRUE(second.OldID3v1Tag.isEmpty());
    EXPECT_FALSE(second.HasV1);
}

// A tagged file is never shown as untagged: ID3v2.4 tags are read.
TEST(ReadMP3Info, V24TagWithFooter)
{
    const QByteArray tag = ID3v2TagBuilder(4)
                               .text("TIT2", u"Четыре"_s, Id3Encoding::Utf8)
                               .text("TDRC", u"2010"_s)
                               .footer()
                               .bytes();
    const QByteArray frame = mpegHeader() + audioBytes(413);
    tags::MemorySource source(tag + frame + frame);
    const TagRead read = ReadMP3Info(source, false);
    EXPECT_TRUE(read.HasV2);
    EXPECT_EQ(read.V2.Title, u"Четыре"_s);
    // In ID3v2.4 the year comes from the recording time frame, TDRC.
    EXPECT_EQ(read.V2.Year, u"2010"_s);
    EXPECT_EQ(read.ID3v2Major, 4);
    EXPECT_EQ(read.AudioStart, tag.size()) << "the footer is part of the tag";
    EXPECT_EQ(read.Header.HeaderPos, tag.size());
    // The body in ID3v2.3 form starts directly with the first frame, without a tag header.
    EXPECT_EQ(read.ID3v23Body().left(4), QByteArray("TIT2"));
}

// A file's tags are read in a handful of reads, never the whole file.
TEST(ReadMP3Info, ReadsAHandfulOfBlocks)
{
    // Both numbers are upper limits, so a reader that needs less still passes.
    struct Case { const char *what; QByteArray file; int maxReads; qint64 maxBytes; };
    const QByteArray audio = mpegFrames(mpegHeader(), 417, 2400); // about 1 MB
    const QByteArray bigTag = ID3v2TagBuilder(3).text("TIT2", u"T"_s).padding(60000).bytes();
    // The limits follow from a first block of 8192 bytes. It holds a usual tag and the start of
    // the audio, and a second read fetches the last 128 bytes. A tag of over 60000 bytes outgrows
    // the block and needs its own bytes and four more for the MPEG header. A small file fits the
    // first block completely, ID3v1 included, so one read must do.
    const Case cases[] = {
        {"a usual tag", songTag().bytes() + audio + kV1, 2, 8192 + 128},
        {"no tags", audio, 2, 8192 + 128},
        {"a large tag", bigTag + audio + kV1, 4, 8192 + bigTag.size() + 128 + 4},
        {"a small file", songTag().bytes() + kV1, 1, 8192},
    };
    for (const Case &c : cases) {
        CountingSource source(c.file);
        const TagRead read = ReadMP3Info(source, false);
        EXPECT_LE(source.reads, c.maxReads) << c.what;
        EXPECT_LE(source.bytesRead, c.maxBytes) << c.what;
        EXPECT_EQ(read.Header.FileSize, c.file.size()) << c.what;
    }
}

TEST(ReadMP3Info, FileThatCannotBeOpened)
{
    testing_support::TempHome home;
    home.write(u"folder/song.mp3"_s, songTag().bytes() + kV1);
    // A folder exists but cannot be read as a file; it must give the same defaults as a missing
    // path.
    for (const QString &path : {home.path() + u"/missing.mp3"_s, home.path() + u"/folder"_s}) {
        const TagRead read = ReadMP3Info(path, false);
        EXPECT_FALSE(read.HasV1) << path.toStdString();
        EXPECT_FALSE(read.HasV2) << path.toStdString();
        EXPECT_EQ(read.V1.Genre, -1);
        EXPECT_EQ(read.V2.Genre, u"-1"_s);
        EXPECT_EQ(read.Header.FileSize, 0) << path.toStdString();
        EXPECT_EQ(read.Header.HeaderPos, -1) << path.toStdString();
    }
}

// A text ends at its first terminator, whatever follows it inside the frame
// (debris, padding, or the audio a frame size runs into); several values of
// an ID3v2.4 frame read as ID3v2.3 writes them, joined by "/".
TEST(ReadMP3Info, TextsEndAtTheirTerminatorAndV24ListsJoin)
{
    using testing_support::encodingByte;
    using testing_support::id3Text;
    using testing_support::id3v2Frame;
    // Builds the content of a text frame: the encoding byte, then the text in that encoding, with
    // a terminator only on request.
    auto text = [](Id3Encoding e, const QString &t, bool terminate = false) {
        return encodingByte(e) + id3Text(e, t, terminate);
    };
    // The same texts go through each encoding because the terminator differs: one zero byte in
    // ISO-8859-1 and UTF-8, two in the UTF-16 forms.
    const Id3Encoding encodings[] = {Id3Encoding::Latin1,  Id3Encoding::Utf16,
                                     Id3Encoding::Utf16BE, Id3Encoding::Utf8,
                                     Id3Encoding::Utf16BigEndianBom, Id3Encoding::Utf16NoBom};
    struct Case {
        std::string what;
        quint8 major;
        QByteArray body;   // the tag's frames, padding included
        QString title;
        QString artist;
        QString comment;
    };
    std::vector<Case> cases;
    for (Id3Encoding e : encodings) {
        const std::string name = std::to_string(int(e));
        // "Title", its terminator, then bytes that are no part of it.
        const QByteArray junk("junk\x01\xFE\xFF", 7);
        for (quint8 major : {2, 3}) {
            // ID3v2.2 names its frames with three letters, ID3v2.3 with four.
            const bool v22 = major == 2;
            // The comment frame has a language and an empty description before its text. The
            // description's terminator must not be taken for the end of the comment. Debris of
            // seven bytes or one leaves an odd count behind a UTF-16 text, so the reader cannot
            // count on whole characters up to the frame's end.
            cases.push_back({"terminator and debris, encoding " + name + ", v2." + std::to_string(major), major,
                             id3v2Frame(major, v22 ? "TT2" : "TIT2", text(e, u"Title"_s, true) + junk)
                                 + id3v2Frame(major, v22 ? "TP1" : "TPE1", text(e, u"Art\u00e9"_s, true) + "x")
                                 + id3v2Frame(major, v22 ? "COM" : "COMM",
                                              QByteArray(1, encodingByte(e)) + "eng" + id3Text(e, QString(), true)
                                                  + id3Text(e, u"Said"_s, true) + junk),
                             u"Title"_s, u"Art\u00e9"_s, u"Said"_s});
        }
        // The frame claims more than its text: its size runs on through the
        // padding into bytes of audio.
        const QByteArray oops = text(e, u"Oops"_s, true);
        // The frame claims 4000 bytes beyond its text, but only 300 of padding and 200 of audio
        // follow in the body. The size thus reaches past the end of the tag, and the title must
        // still be read.
        cases.push_back({"size past the text, encoding " + name, 3,
                         "TIT2" + testing_support::bigEndian(oops.size() + 4000) + QByteArray(2, '\0') + oops
                             + QByteArray(300, '\0') + audioBytes(200),
                         u"Oops"_s, QString(), QString()});
        // ID3v2.4 lists of two and three values; a terminated list is no longer.
        cases.push_back({"v2.4 list of two, encoding " + name, 4,
                         id3v2Frame(4, "TIT2", text(e, u"One\0Two"_s)) + id3v2Frame(4, "TPE1", text(e, u"A\0B\0C"_s, true)),
                         u"One/Two"_s, u"A/B/C"_s, QString()});
        // A single value with a terminator must not become a list with an empty second entry,
        // which would read "Solo/".
        cases.push_back({"v2.4 single value, terminated, encoding " + name, 4,
                         id3v2Frame(4, "TIT2", text(e, u"Solo"_s, true)) + QByteArray(20, '\0'), u"Solo"_s, QString(),
                         QString()});
    }
    testing_support::TempHome home;
    const QByteArray audio = mpegFrames(mpegHeader(), 417, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The tag header is put together by hand: "ID3", the major version, zero for revision and
        // flags, and the size of the body alone, with seven bits used in each byte.
        const QByteArray tag = "ID3" + QByteArray(1, char(c.major)) + QByteArray(2, '\0')
                             + testing_support::syncsafe(c.body.size()) + c.body;
        const QString path = home.write(u"music/terminated.mp3"_s, tag + audio);
        const TagRead read = ReadMP3Info(path, false);
        // A failure here ends the whole test, not only this case; the trace above names the case.
        ASSERT_TRUE(read.HasV2);
        EXPECT_EQ(read.V2.Title, c.title);
        EXPECT_EQ(read.V2.Artist, c.artist);
        EXPECT_EQ(read.V2.Comment, c.comment);
    }

    // A v2.4 list of genres reads in the 2.3 form too, and so does the frame
    // the writer carries over from a converted 2.4 tag.
    const QByteArray v24 = ID3v2TagBuilder(4)
                               .text("TCON", u"Rock\0Pop"_s)
                               .text("TPE2", u"Band\0Guests\0More"_s, Id3Encoding::Utf16)
                               .bytes();
    const TagRead read = ReadMP3Info(home.write(u"music/list.mp3"_s, v24 + audio), false);
    EXPECT_EQ(read.V2.Genre, u"Rock/Pop"_s);
    const QByteArray body23 = read.ID3v23Body();
    ID3v2Info converted;
    // The converted body is parsed as version 3, so the joined genre must already be in its bytes;
    // nothing is left for the 2.4 rules to join.
    ParseID3v2(body23, converted, 3);
    EXPECT_EQ(converted.Genre, u"Rock/Pop"_s);
    // The zero in front is the encoding byte for ISO-8859-1, although the frame was written in
    // UTF-16. The length of 17 is explicit because the literal would otherwise end at that zero.
    EXPECT_TRUE(body23.contains(QByteArray("\0Band/Guests/More", 17))) << "in ISO-8859-1, joined";
}

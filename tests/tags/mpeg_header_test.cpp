/*
 * Checks how the four bytes of an MPEG frame header become names, flags and estimates, and at
 * which offset of a file that header is looked for. The decoding tests hand DecodeMPEGHeader the
 * bytes, the file size and the header's position directly. The search tests go through
 * ReadMP3Info, with files built in memory or a path that cannot be opened, and look at the Header
 * of its result. Where no header is found the fields are not left empty: they hold what four zero
 * bytes decode to, which expectZeroHeader spells out.
 */
#include <gtest/gtest.h>

#include "support/mp3_builder.h"
#include "support/printers.h"
#include "tags/byte_source.h"
#include "tags/mp3info.h"

using namespace Qt::StringLiterals;
using testing_support::audioBytes;
using testing_support::ID3v2TagBuilder;
using testing_support::mpegHeader;

namespace {

MPEGInfo headerOf(const QByteArray &file)
{
    tags::MemorySource source(file);
    return ReadMP3Info(source, true).Header;
}

// Leaves out FileSize and HeaderPos, which depend on the file. The estimates must be zero because
// an undefined layer and bitrate give no frame length.
void expectZeroHeader(const MPEGInfo &h)
{
    EXPECT_EQ(h.Version, u"MPEG-2.5"_s);
    EXPECT_EQ(h.Layer, u"Not defined"_s);
    EXPECT_EQ(h.Frequency, u"22050 Hz"_s);
    EXPECT_EQ(h.Mode, u"Stereo"_s);
    EXPECT_EQ(h.Emphasis, u"None"_s);
    // The header's protection bit is inverted: 0 means that a CRC follows, so zero bytes decode to
    // true.
    EXPECT_TRUE(h.CRC);
    EXPECT_FALSE(h.Padding);
    EXPECT_FALSE(h.Copyright);
    EXPECT_FALSE(h.Original);
    EXPECT_EQ(h.Bitrate, u"Not defined"_s);
    EXPECT_EQ(h.FrameLength, 0);
    EXPECT_EQ(h.Frames, 0);
    EXPECT_EQ(h.Duration, 0);
}

} // namespace

TEST(MPEGHeader, DecodesTheFirstFrame)
{
    const MPEGInfo h = DecodeMPEGHeader({0xFF, 0xFB, 0x90, 0x64}, 4000000, 0);
    EXPECT_EQ(h.FileSize, 4000000);
    EXPECT_EQ(h.HeaderPos, 0);
    EXPECT_EQ(h.Version, u"MPEG-1"_s);
    EXPECT_EQ(h.Layer, u"Layer 3"_s);
    EXPECT_FALSE(h.CRC);
    EXPECT_EQ(h.Bitrate, u"128kbit"_s);
    EXPECT_EQ(h.Frequency, u"44100 Hz"_s);
    EXPECT_FALSE(h.Padding);
    EXPECT_EQ(h.Mode, u"Joint Stereo"_s);
    EXPECT_FALSE(h.Copyright);
    EXPECT_TRUE(h.Original);
    EXPECT_EQ(h.Emphasis, u"None"_s);
    // 144 * 128000 / 44100 is 417.96, cut down to whole bytes.
    EXPECT_EQ(h.FrameLength, 417);
    // The four header bytes are taken off first: (4000000 - 4) / 417 is 9592 whole frames.
    EXPECT_EQ(h.Frames, 9592);
    // 4000000 bytes are 32000000 bits, which last 250 seconds at 128000 bits per second.
    EXPECT_EQ(h.Duration, 250);
}

TEST(MPEGHeader, FieldsAndEstimatesByTable)
{
    struct Case {
        std::array<quint8, 4> bytes;
        const char *version, *layer, *bitrate, *frequency, *mode, *emphasis;
        // Lengths are rounded down. Layer 3 uses the factor 144 for MPEG-1 and 72 otherwise: 72 *
        // 80000 / 22050 gives 261. Layer 2 uses 144 for both versions. Layer 1 counts slots of
        // four bytes: 12 * 384000 / 44100 gives 104 slots, so 416 bytes. The padding bit in 0x92
        // makes 418 out of 417.
        qint32 frameLength;
        bool crc, copyright;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x92, 0x64}, "MPEG-1", "Layer 3", "128kbit", "44100 Hz", "Joint Stereo", "None", 418, false, false},
        {{0xFF, 0xFA, 0x90, 0xC9}, "MPEG-1", "Layer 3", "128kbit", "44100 Hz", "Mono", "50/15ms", 417, true, true},
        {{0xFF, 0xF3, 0x90, 0x80}, "MPEG-2", "Layer 3", "80kbit", "22050 Hz", "Dual channel", "None", 261, false, false},
        {{0xFF, 0xE2, 0x90, 0x02}, "MPEG-2.5", "Layer 3", "80kbit", "22050 Hz", "Stereo", "reserved", 261, true, false},
        {{0xFF, 0xEB, 0x90, 0x03}, "reserved", "Layer 3", "80kbit", "22050 Hz", "Stereo", "CCITT j.17", 261, false, false},
        {{0xFF, 0xFF, 0xC0, 0x00}, "MPEG-1", "Layer 1", "384kbit", "44100 Hz", "Stereo", "None", 416, false, false},
        {{0xFF, 0xFD, 0x90, 0x00}, "MPEG-1", "Layer 2", "160kbit", "44100 Hz", "Stereo", "None", 522, false, false},
        {{0xFF, 0xF5, 0x90, 0x00}, "MPEG-2", "Layer 2", "80kbit", "22050 Hz", "Stereo", "None", 522, false, false},
        {{0xFF, 0xF7, 0x90, 0x00}, "MPEG-2", "Layer 1", "144kbit", "22050 Hz", "Stereo", "None", 312, false, false},
        {{0xFF, 0xFB, 0x9C, 0x00}, "MPEG-1", "Layer 3", "128kbit", "32000 Hz", "Stereo", "None", 576, false, false},
        {{0xFF, 0xF3, 0x9C, 0x00}, "MPEG-2", "Layer 3", "80kbit", "16000 Hz", "Stereo", "None", 360, false, false},
        {{0xFF, 0xFB, 0x00, 0x00}, "MPEG-1", "Layer 3", "Not defined", "44100 Hz", "Stereo", "None", 0, false, false},
        {{0xFF, 0xFB, 0xF0, 0x00}, "MPEG-1", "Layer 3", "Not defined", "44100 Hz", "Stereo", "None", 0, false, false},
        {{0xFF, 0xF9, 0x90, 0x00}, "MPEG-1", "Not defined", "Not defined", "44100 Hz", "Stereo", "None", 0, false, false},
    };
    for (const Case &c : cases) {
        // Position 100 is large enough to show in the frame count: with 417 bytes a frame there
        // are 2397 frames after it, but 2398 if the position were ignored.
        const MPEGInfo h = DecodeMPEGHeader(c.bytes, 1000000, 100);
        // The bytes in hex name the failing case. The array has no terminator, so its length is
        // given.
        const std::string what = QByteArray(reinterpret_cast<const char *>(c.bytes.data()), 4).toHex().toStdString();
        EXPECT_EQ(h.Version, QString::fromLatin1(c.version)) << what;
        EXPECT_EQ(h.Layer, QString::fromLatin1(c.layer)) << what;
        EXPECT_EQ(h.Bitrate, QString::fromLatin1(c.bitrate)) << what;
        EXPECT_EQ(h.Frequency, QString::fromLatin1(c.frequency)) << what;
        EXPECT_EQ(h.Mode, QString::fromLatin1(c.mode)) << what;
        EXPECT_EQ(h.Emphasis, QString::fromLatin1(c.emphasis)) << what;
        EXPECT_EQ(h.FrameLength, c.frameLength) << what;
        EXPECT_EQ(h.CRC, c.crc) << what;
        EXPECT_EQ(h.Copyright, c.copyright) << what;
        // A length of 0 marks a header without a usable bitrate or layer. It must not become a
        // divisor, neither in the decoder nor in the expectation below.
        if (c.frameLength == 0) {
            EXPECT_EQ(h.Frames, 0) << what;
            EXPECT_EQ(h.Duration, 0) << what;
        } else {
            EXPECT_EQ(h.Frames, (1000000 - 100 - 4) / c.frameLength) << what;
        }
    }
}

TEST(MPEGHeader, DurationBeyondSixteenBitsIsZero)
{
    EXPECT_EQ(DecodeMPEGHeader({0xFF, 0xFB, 0x10, 0x00}, 1000000, 0).Duration, 250); // 32 kbit/s
    // 1600000000 bits at 32000 per second would be 50000 seconds, more than 32767, the largest
    // signed 16-bit number. The duration is then given as 0, not as a wrapped value.
    EXPECT_EQ(DecodeMPEGHeader({0xFF, 0xFB, 0x10, 0x00}, 200000000, 0).Duration, 0);
    EXPECT_EQ(DecodeMPEGHeader({0xFF, 0xFB, 0x90, 0x00}, 2, 0).Frames, 0) << "a header at the very end";
}

TEST(MPEGHeader, SearchInTheFile)
{
    // Four header bytes and 413 others make one whole frame of 417 bytes; the MPEG-2 frame below
    // has 4 + 257 = 261.
    const QByteArray frame = mpegHeader() + audioBytes(413);
    const QByteArray mpeg2 = mpegHeader(0xF3, 0x90, 0x64) + audioBytes(257);
    const QByteArray tag = ID3v2TagBuilder(3).text("TIT2", u"T"_s).bytes();
    // The picture data contains FF FB, the start of an MPEG-1 Layer 3 header, so a search that
    // began inside the tag would stop there. The length is explicit because the data has zero
    // bytes in it.
    const QByteArray pictureTag =
        ID3v2TagBuilder(3).frame("APIC", QByteArray("\0image/jpeg\0\x03\0\xFF\xFB\x90\x64", 17)).bytes();
    // With the ten-byte tag header the audio begins at 5000, just past 4999, the last offset
    // searched. The frame at the audio start is then decoded without a search, although an MPEG-1
    // frame follows it.
    const QByteArray bigTag = ID3v2TagBuilder(3).padding(4990).bytes();

    // The version tells which frame was decoded where two kinds are present; pos is -1 when no
    // header was found.
    struct Case { const char *what; QByteArray file; qint64 pos; const char *version; };
    const Case cases[] = {
        {"no tag, header first", frame + frame, 0, "MPEG-1"},
        {"no tag, junk first", audioBytes(300) + frame, 300, "MPEG-1"},
        {"after the tag", tag + audioBytes(50) + frame, tag.size() + 50, "MPEG-1"},
        {"only MPEG-1 Layer 3 is sought", tag + mpeg2 + frame, tag.size() + mpeg2.size(), "MPEG-1"},
        {"else the audio start is taken", tag + mpeg2 + mpeg2, tag.size(), "MPEG-2"},
        {"sync bytes inside the tag are not taken", pictureTag + audioBytes(20) + frame,
         pictureTag.size() + 20, "MPEG-1"},
        {"a tag past 4989 bytes: the audio start", bigTag + mpeg2 + frame, bigTag.size(), "MPEG-2"},
        {"the last offset searched", audioBytes(4999) + frame, 4999, "MPEG-1"},
        {"one past it", audioBytes(5000) + frame, -1, "MPEG-2.5"},
    };
    for (const Case &c : cases) {
        const MPEGInfo h = headerOf(c.file);
        EXPECT_EQ(h.HeaderPos, c.pos) << c.what;
        EXPECT_EQ(h.Version, QString::fromLatin1(c.version)) << c.what;
        EXPECT_EQ(h.FileSize, c.file.size()) << c.what;
    }
    expectZeroHeader(headerOf(audioBytes(6000)));
    expectZeroHeader(headerOf(QByteArray()));
}

TEST(MPEGHeader, UnreadableFileDecodesAZeroHeader)
{
    const TagRead read = ReadMP3Info(u"/nonexistent/folder/song.mp3"_s, false);
    EXPECT_EQ(read.Header.FileSize, 0);
    EXPECT_EQ(read.Header.HeaderPos, -1);
    expectZeroHeader(read.Header);
}

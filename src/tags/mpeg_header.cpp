/*
 * Finds the first MPEG-1 Layer 3 frame sync near the start of a file and turns the four header
 * bytes into display texts, flags and size estimates. The search only yields an offset; the caller
 * passes the bytes at that offset to the decoder, which reads no file itself. Bit fields from the
 * bytes index the constant tables directly, so each table has an entry for every value its bits
 * can take, except the bitrates, whose index is checked first.
 */
#include "tags/mpeg_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

namespace {

// Kilobits per second by version group (MPEG-1; the others), layer (1 to 3)
// and bitrate index (1 to 14), from ISO/IEC 11172-3 and the lower-sampling-
// frequency table of ISO/IEC 13818-3.
constexpr int kBitrates[2][3][14] = {
    {{32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

// The index is two bits wide. Its fourth value repeats the third rate, so the divisions by the
// frequency in DecodeMPEGHeader never meet a zero.
constexpr int kFrequencies[2][4] = {{44100, 48000, 32000, 32000}, {22050, 24000, 16000, 16000}};

// The texts are made once: a scan decodes the header of every file it meets,
// and a copy of a kept text costs nothing.
const QString kVersions[4] = {QStringLiteral("MPEG-2.5"), QStringLiteral("reserved"), QStringLiteral("MPEG-2"),
                              QStringLiteral("MPEG-1")};
const QString kLayers[4] = {QStringLiteral("Not defined"), QStringLiteral("Layer 3"), QStringLiteral("Layer 2"),
                            QStringLiteral("Layer 1")};
const QString kModes[4] = {QStringLiteral("Stereo"), QStringLiteral("Joint Stereo"), QStringLiteral("Dual channel"),
                           QStringLiteral("Mono")};
const QString kEmphases[4] = {QStringLiteral("None"), QStringLiteral("50/15ms"), QStringLiteral("reserved"),
                              QStringLiteral("CCITT j.17")};

// "44100 Hz" by version group and frequency index.
const QString &frequencyText(int group, int index)
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const auto texts = [] {
        std::array<std::array<QString, 4>, 2> made;
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < 4; ++i)
                made[g][i] = QString::number(kFrequencies[g][i]) + QStringLiteral(" Hz");
        return made;
    }();
    return texts[group][index];
}

// "128kbit" by the indexes of kBitrates.
const QString &bitrateText(int group, int layer, int index)
{
    static const auto texts = [] {
        std::array<std::array<std::array<QString, 14>, 3>, 2> made;
        for (int g = 0; g < 2; ++g)
            for (int l = 0; l < 3; ++l)
                for (int i = 0; i < 14; ++i)
                    made[g][l][i] = QString::number(kBitrates[g][l][i]) + QStringLiteral("kbit");
        return made;
    }();
    return texts[group][layer][index];
}

} // namespace

qint64 FindMPEGHeader(QByteArrayView window, qint64 windowStart)
{
    if (windowStart < 0)
        return -1;
    // Both sync bytes must lie in the window: an FF as its last byte is not reported, so windows
    // read one after the other must overlap by a byte.
    for (qint64 i = 0; windowStart + i < kMPEGSearchLimit && i + 1 < window.size(); ++i) {
        if (static_cast<quint8>(window[i]) == 0xFF) {
            const auto next = static_cast<quint8>(window[i + 1]);
            if (next == 0xFA || next == 0xFB)
                return windowStart + i;
        }
    }
    return -1;
}

MPEGInfo DecodeMPEGHeader(const std::array<quint8, 4> &bytes, qint64 fileSize, qint64 headerPos)
{
    MPEGInfo info;
    info.FileSize = fileSize;
    info.HeaderPos = headerPos;

    // Byte FB, for example, gives version 3 (MPEG-1), layer bits 1 (Layer 3) and a low bit of 1.
    const int version = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int frequencyIndex = (bytes[2] >> 2) & 3;
    const int group = version == 3 ? 0 : 1;

    info.Version = kVersions[version];
    info.Layer = kLayers[layerBits];
    // The bit is inverted: 0 means that a CRC follows the header.
    info.CRC = (bytes[1] & 1) == 0;
    const int frequency = kFrequencies[group][frequencyIndex];
    info.Frequency = frequencyText(group, frequencyIndex);
    info.Padding = (bytes[2] & 2) != 0;
    info.Mode = kModes[bytes[3] >> 6];
    info.Copyright = (bytes[3] & 8) != 0;
    info.Original = (bytes[3] & 4) != 0;
    info.Emphasis = kEmphases[bytes[3] & 3];

    // Layer bits count down while the table's rows count up, hence 3 - layerBits. MPEG-1 with
    // layer bits 1 and bitrate index 9 reads row 2, column 8: 128. Indexes 0 and 15 have no column
    // and leave 0.
    int bitrate = 0;
    if (layerBits != 0 && bitrateIndex >= 1 && bitrateIndex <= 14)
        bitrate = kBitrates[group][3 - layerBits][bitrateIndex - 1];
    info.Bitrate = bitrate ? bitrateText(group, 3 - layerBits, bitrateIndex - 1) : QStringLiteral("Not defined");
    // Leaves length, frames and duration at 0 and keeps the divisions below from a zero divisor.
    // The zero bytes passed for a missing header end here too.
    if (bitrate == 0)
        return info;

    const qint64 b = bitrate;
    const qint64 p = info.Padding ? 1 : 0;
    // Layer 1 counts in slots of four bytes, so padding adds four; elsewhere it adds one. Layer 3
    // at 128 kbit and 44100 Hz gives 18432000 / 44100 = 417 bytes, 418 when padded.
    if (layerBits == 3)
        info.FrameLength = static_cast<qint32>((12 * b * 1000 / frequency + p) * 4);
    else if (layerBits == 2 || version == 3)
        info.FrameLength = static_cast<qint32>(144 * b * 1000 / frequency + p);
    else
        info.FrameLength = static_cast<qint32>(72 * b * 1000 / frequency + p);

    // A header in the file's last three bytes leaves nothing to count.
    const qint64 audioBytes = std::max<qint64>(0, fileSize - headerPos - 4);
    info.Frames = static_cast<qint32>(std::min<qint64>(audioBytes / info.FrameLength, INT32_MAX));
    // Bits divided by kilobits per second are milliseconds: 4000000 bytes at 128 kbit give 250000,
    // so 250 seconds.
    const double seconds = std::nearbyint(static_cast<double>(audioBytes * 8 / b) / 1000.0);
    info.Duration = seconds <= 32767.0 ? static_cast<qint16>(seconds) : 0;
    return info;
}

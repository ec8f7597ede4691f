/*
 * Builds an ID3v2.3 tag frame by frame and checks that a rewritten file still holds chosen frames
 * unchanged. richTag() keeps the bytes of each frame beside a readable name, framesBut() picks
 * those a test expects to survive, and keptByteForByte() looks for them in the file's parsed tag.
 * The order of the frames is not compared.
 */
#include "support/rich_tag.h"

#include "support/id3v23_check.h"
#include "support/mp3_builder.h"

namespace testing_support {

QList<QByteArray> RichTag::framesBut(const QStringList &changed) const
{
    // `names` and `frames` run in parallel: one index stands for the same frame in both. A name in
    // `changed` that no frame has is ignored.
    QList<QByteArray> kept;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (!changed.contains(names[i]))
            kept << frames[i];
    }
    return kept;
}

RichTag richTag(bool spanishFirst)
{
    // The length is given because a plain C string would end at the first zero byte and leave the
    // language empty.
    const QByteArray none("\0\0\0", 3);
    struct Frame {
        const char *name;
        QByteArray frame;
    };
    const auto built = [](const ID3v2TagBuilder &b) { return b.body(); };
    const QList<Frame> spanish{
        {"COMM spa", built(ID3v2TagBuilder(3).comment(QString(), QStringLiteral("Nota en espanol"),
                                                      Id3Encoding::Latin1, "spa"))},
        {"USLT spa", built(ID3v2TagBuilder(3).lyrics(QString(), QStringLiteral("Palabras"), Id3Encoding::Latin1, "spa"))},
    };
    const QList<Frame> others{
        {"TIT2", built(ID3v2TagBuilder(3).text("TIT2", QStringLiteral("Title")))},
        {"TPE1", built(ID3v2TagBuilder(3).text("TPE1", QStringLiteral("Artist")))},
        {"TALB", built(ID3v2TagBuilder(3).text("TALB", QStringLiteral("Album")))},
        {"TYER", built(ID3v2TagBuilder(3).text("TYER", QStringLiteral("2001")))},
        {"TCON", built(ID3v2TagBuilder(3).text("TCON", QStringLiteral("(17)Rock")))},
        {"TRCK", built(ID3v2TagBuilder(3).text("TRCK", QStringLiteral("4")))},
        {"COMM eng", built(ID3v2TagBuilder(3).comment(QString(), QStringLiteral("English note")))},
        {"COMM described", built(ID3v2TagBuilder(3).comment(QStringLiteral("iTunNORM"), QStringLiteral(" 0001 0002")))},
        {"USLT", built(ID3v2TagBuilder(3).lyrics(QString(), QStringLiteral("Our words"), Id3Encoding::Latin1, none))},
        // Timed lyrics in milliseconds: "La" at 1 s, "la" at 2 s.
        {"SYLT", id3v2Frame(3, "SYLT", QByteArray("\0eng\x02\x01\0La\0\0\0\x03\xE8la\0\0\0\x07\xD0", 21))},
        {"APIC front", id3v2Frame(3, "APIC", QByteArray("\0image/png\0\x03" "front\0\x89PNG\r\n\x1A\n\0\xFF\xD8", 29))},
        {"APIC back", id3v2Frame(3, "APIC", QByteArray("\0image/jpeg\0\x04" "back\0\xFF\xD8\xFF\xE0\0\x10JFIF", 28))},
        {"TXXX", built(ID3v2TagBuilder(3).text("TXXX", QStringLiteral("Source") + QChar(u'\0') + QStringLiteral("CD")))},
        {"PRIV", id3v2Frame(3, "PRIV", QByteArray("owner@example.org\0\x01\x02\xFF\0", 22))},
        {"XTRA", id3v2Frame(3, "XTRA", QByteArray("\0\x01\x02\x03 unknown", 12))},
    };
    RichTag rich;
    for (const Frame &f : spanishFirst ? spanish + others : others + spanish) {
        rich.names << QString::fromLatin1(f.name);
        rich.frames << f.frame;
    }
    // The zero bytes are padding. The size in the header counts them, but not the header's own ten
    // bytes. A body of 300 bytes is written as 00 00 02 2C, seven bits to a byte: 2 * 128 + 44.
    const QByteArray body = rich.frames.join() + QByteArray(64, '\0');
    rich.tag = QByteArray("ID3\x03\0\0", 6) + syncsafe(quint32(body.size())) + body;
    return rich;
}

testing::AssertionResult keptByteForByte(const QByteArray &file, const QList<QByteArray> &kept,
                                         const QByteArray &audio)
{
    if (!file.startsWith(QByteArray("ID3\x03", 4)) || file.size() < 10)
        return testing::AssertionFailure() << "the file does not begin with an ID3v2.3 tag";
    // The reverse of the syncsafe size: 00 00 02 2C gives 300, so the frames are read from offset
    // 10 and the audio from offset 310.
    const qsizetype size = (qsizetype(file[6] & 0x7F) << 21) | ((file[7] & 0x7F) << 14) | ((file[8] & 0x7F) << 7)
                           | (file[9] & 0x7F);
    const Checked frames = checkID3v23(file.mid(10, size));
    if (!frames.valid)
        return testing::AssertionFailure() << "the tag's frames are not a valid ID3v2.3 frame list";
    for (const QByteArray &frame : kept) {
        // Zero means that the frame was lost or differs by at least a byte, two or more that it
        // was doubled.
        const qsizetype count = frames.whole.count(frame);
        if (count != 1)
            return testing::AssertionFailure() << "the frame " << frame.left(4).toStdString() << " ("
                                               << frame.toHex(' ').toStdString() << ") is there " << count
                                               << " times, not once";
    }
    // Only as many bytes as `audio` has are compared. Data after them does not matter, but a file
    // that ends sooner fails.
    if (file.mid(10 + size, audio.size()) != audio)
        return testing::AssertionFailure() << "the audio after the tag changed";
    return testing::AssertionSuccess();
}

} // namespace testing_support

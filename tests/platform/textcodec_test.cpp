#include <gtest/gtest.h>

#include <QStringEncoder>

#include "platform/textcodec.h"
#include "support/printers.h"

using platform::decodeTextFile;

// UTF-16 with its mark, as Windows editors save "Unicode" files: a surrogate
// without its other half is no character, and reads as U+FFFD, so that every
// text read from a file is Unicode (the catalogue stores nothing else).
TEST(TextCodec, AHalfSurrogatePairOfUTF16ReadsAsTheReplacementCharacter)
{
    const QChar replacement = QChar::ReplacementCharacter;
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), QStringLiteral("a") + replacement + QStringLiteral("b")},
        {QByteArray("\xFF\xFE" "a\0\x00\xDC", 6), QStringLiteral("a") + replacement},
        {QByteArray("\xFE\xFF" "\xD8\x00", 4), QString(replacement)},
        {QByteArray("\xFE\xFF" "\xDC\x00\xD8\x3C\xDF\xB5", 8), replacement + QStringLiteral("\U0001F3B5")},
        {QByteArray("\xFF\xFE" "\x3C\xD8\xB5\xDF" "x\0", 8), QStringLiteral("\U0001F3B5x")},
    };
    for (const auto &c : cases) {
        const QString text = decodeTextFile(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes.toHex().constData();
        // What SQLite and the tag writer take: text that converts to UTF-8 and back.
        EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text) << c.bytes.toHex().constData();
    }
}

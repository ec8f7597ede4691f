/*
 * Checks three text helpers of the listing against tables of inputs and exact results: trimming,
 * the index letter of an artist, and the bookmark made from that letter. The tables share nothing,
 * and a failing row prints its input.
 */
#include <gtest/gtest.h>

#include "listwright/write_listing.h"
#include "support/printers.h"

namespace {

TEST(WriteListing, TrimRemovesOnlyBlanks)
{
    // Only the plain space at either end goes. Tabs, the no-break space and inner double spaces
    // stay, and a text of nothing but spaces becomes empty.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(" Padded "), QStringLiteral("Padded")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\tTab\t"), QStringLiteral("\tTab\t")},
        {QString::fromUtf8("\u00A0nbsp "), QString::fromUtf8("\u00A0nbsp")},
        {QStringLiteral("a  b"), QStringLiteral("a  b")},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TrimBlanks(in), out) << in.toStdString();
}

TEST(WriteListing, TheIndexLetterIsTheFirstCharacterUpperCased)
{
    // U+1D4B6 takes two QChars, so taking just the first would leave half a character.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("abba"), QStringLiteral("A")},
        {QString::fromUtf8("ángel"), QString::fromUtf8("Á")},
        {QString::fromUtf8("ßlack"), QString::fromUtf8("ß")}, // no "SS": one character stays one
        {QString::fromUtf8("\U0001D4B6bc"), QString::fromUtf8("\U0001D4B6")}, // beyond 16 bits, whole
        {QStringLiteral("(Intro)"), QStringLiteral("(")},
        {QString(), QString()},
    };
    for (const auto &[artist, letter] : cases)
        EXPECT_EQ(IndexLetter(artist), letter) << artist.toStdString();
}

TEST(WriteListing, BookmarksAreValidAndUniquePerOccurrence)
{
    struct Case {
        QString letter;
        int occurrence;
        QString bookmark;
    };
    // The first occurrence has no suffix, the second adds _2. Letters and digits are used as they
    // are; other characters become U and their code point in at least four hex digits, so "("
    // (0x28) gives U0028.
    const Case cases[] = {
        {QStringLiteral("A"), 1, QStringLiteral("Letra_A")},
        {QStringLiteral("A"), 2, QStringLiteral("Letra_A_2")},
        {QString::fromUtf8("Á"), 1, QString::fromUtf8("Letra_Á")},
        {QStringLiteral("1"), 1, QStringLiteral("Letra_1")},
        {QStringLiteral("("), 1, QStringLiteral("Letra_U0028")},
        {QStringLiteral("&"), 3, QStringLiteral("Letra_U0026_3")},
        {QString::fromUtf8("\U0001F3B5"), 1, QStringLiteral("Letra_U1F3B5")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LetterBookmark(c.letter, c.occurrence), c.bookmark) << c.letter.toStdString();
}

} // namespace

/*
 * Pins down two ways of reading numbers from text: leadingNumber takes what it can from the start
 * and falls back to 0, while isNumberText and toInteger16 want the whole text to be a number.
 */
#include <gtest/gtest.h>

#include "support/printers.h"
#include "tags/number_text.h"

using namespace Qt::StringLiterals;

TEST(NumberText, LeadingNumberReadsThePrefixAndSkipsBlanks)
{
    // Blanks are skipped even between digits, so "1 7" is 17. An exponent counts only with digits
    // after it: "1e2" is 100, but "1e" is 1.
    struct Case { QString text; double value; };
    const Case cases[] = {
        {u"17"_s, 17},        {u"  17"_s, 17},     {u"17abc"_s, 17},  {u"1 7"_s, 17},
        {u"-3)"_s, -3},       {u"2.5"_s, 2.5},     {u".5"_s, 0.5},    {u"1e2"_s, 100},
        {u"1e"_s, 1},         {u"X)"_s, 0},        {QString(), 0},     {u"-"_s, 0},
        {u"+4"_s, 4},         {u"3/12"_s, 3},      {u"1999 "_s, 1999}, {u"17e1"_s, 170},
        {u"123456789012345678901"_s, 123456789012345678901.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags::leadingNumber(c.text), c.value) << c.text.toStdString();
}

TEST(NumberText, WholeTextNumbersAndSixteenBitConversion)
{
    EXPECT_TRUE(tags::isNumberText(u" 17 "_s));
    EXPECT_TRUE(tags::isNumberText(u"-1"_s));
    EXPECT_TRUE(tags::isNumberText(u"0.0"_s));
    EXPECT_FALSE(tags::isNumberText(u"17a"_s));
    EXPECT_FALSE(tags::isNumberText(u"."_s));
    EXPECT_FALSE(tags::isNumberText(QString()));

    // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4. The range is judged by value,
    // not by length, so "000032767" fits and "32768" does not.
    struct Case { QString text; std::optional<qint16> value; };
    const Case cases[] = {
        {u"03"_s, 3},        {u" 7 "_s, 7},           {u"2.5"_s, 2},    {u"3.5"_s, 4},
        {u"-4"_s, -4},       {u"32767"_s, 32767},     {u"32768"_s, std::nullopt},
        {u"abc"_s, std::nullopt}, {u"3/12"_s, std::nullopt}, {QString(), std::nullopt},
        {u"1e400"_s, std::nullopt}, {u"000032767"_s, 32767}, {u"99999"_s, std::nullopt},
        {u"12345678901"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags::toInteger16(c.text), c.value) << c.text.toStdString();
}

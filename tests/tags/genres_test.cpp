/*
 * Pins the two lookups between genre numbers and genre names. A number or a text goes through
 * GenreName, a name through GenreIndex, and the last test feeds the answer of one into the other.
 */
#include <gtest/gtest.h>

#include "support/printers.h"
#include "tags/genres.h"

using namespace Qt::StringLiterals;

TEST(Genres, NameOfNumbersAndTexts)
{
    struct Case { QString genre; QString name; };
    // A text that reads as a number is looked up by its value, so "1e1" is 10 and gives New Age.
    // Zero counts just as "0"; "00", "0.0" and " 0" give "255".
    const Case cases[] = {
        {u"17"_s, u"Rock"_s},    {u" 17"_s, u"Rock"_s},   {u"17 "_s, u"Rock"_s},
        {u"0"_s, u"Blues"_s},    {u"00"_s, u"255"_s},     {u"0.0"_s, u"255"_s},
        {u" 0"_s, u"255"_s},     {u"125"_s, u"Dance Hall"_s}, {u"126"_s, QString()},
        {u"255"_s, QString()},   {u"-1"_s, QString()},    {u"17.5"_s, QString()},
        {u"Rock"_s, u"Rock"_s},  {u"rock"_s, u"rock"_s},  {QString(), QString()},
        {u"(17)Rock"_s, u"(17)Rock"_s}, {u"Unknown"_s, u"Unknown"_s}, {u"17abc"_s, u"17abc"_s},
        {u"1e1"_s, u"New Age"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GenreName(c.genre), c.name) << c.genre.toStdString();
    EXPECT_EQ(GenreName(17), u"Rock"_s);
    EXPECT_EQ(GenreName(0), u"Blues"_s);
    EXPECT_EQ(GenreName(255), QString());
    EXPECT_EQ(GenreName(-1), QString());
}

TEST(Genres, IndexOfNamesWithoutRegardToCase)
{
    struct Case { QString name; int index; };
    // 255 is the answer for no match, and digits are no name. The list's own spellings count, so
    // "Psychaledic" is 67 while "Psychedelic" finds nothing.
    const Case cases[] = {
        {u"rock"_s, 17},        {u"ROCK"_s, 17},      {u"Blues"_s, 0},
        {u"Dance Hall"_s, 125}, {u"Unknown"_s, 255},  {QString(), 255},
        {u"17"_s, 255},         {u"Psychedelic"_s, 255}, {u"Psychaledic"_s, 67},
        {u"psychadelic rock"_s, 93}, {u"Techno-Indistrial"_s, 51}, {u"Gansta"_s, 59},
        {u"AlternRock"_s, 40},  {u"Jazz+Funk"_s, 29}, {u"Rock & Roll"_s, 78},
        {u"Humour"_s, 100},     {u"A Capella"_s, 123}, {u"R&B"_s, 14},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GenreIndex(c.name), c.index) << c.name.toStdString();
}

TEST(Genres, EveryNumberRoundTripsThroughItsName)
{
    QStringList names;
    for (int i = 0; i < kGenreCount; ++i) {
        const QString name = GenreName(i);
        ASSERT_FALSE(name.isEmpty()) << i;
        EXPECT_EQ(GenreIndex(name), i) << name.toStdString();
        names << name;
    }
    // Two numbers sharing a name would shrink the list here.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), kGenreCount);
    EXPECT_EQ(GenreName(kGenreCount), QString());
}

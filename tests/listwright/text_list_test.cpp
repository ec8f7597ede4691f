#include <gtest/gtest.h>

#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "support/printers.h"

namespace {

class TextListTest : public ListwrightTest {};

// Null artist first; artists that differ only in case (one heading, spelt as
// met first); a blank title; blanks
// around an artist; an accented artist between two A's; texts that look like
// numbers and formulas; markup characters and a control character.
TEST_F(TextListTest, EightRowsGiveTheseBytes)
{
    addCatalogueRows(eightRows());
    ASSERT_EQ(run(QStringLiteral("/unknown")), ExitDone);
    const QByteArray golden = "    (Intro)\r\n"
                              "Padded\r\n"
                              "    Padded title\r\n"
                              "abba\r\n"
                              "    \r\n"
                              "    Waterloo\r\n"
                              "\xC3\x81ngel\r\n"
                              "    1999\r\n"
                              "Avalanche\r\n"
                              "    =1+1\r\n"
                              "Zed & <Co>\r\n"
                              "    &<>\r\n"
                              "    ctrl\x01" "char\r\n";
    EXPECT_EQ(bytes(QStringLiteral("Listwright.txt")), golden);
    EXPECT_EQ(listFiles(), QStringList{QStringLiteral("Listwright.txt")});
}

TEST_F(TextListTest, TheProgressFollowsTheRows)
{
    addCatalogueRows(eightRows());
    ASSERT_EQ(run(QStringLiteral("/unknown")), ExitDone);
    EXPECT_TRUE(view.steps.contains(QStringLiteral("Listing...")));
    ASSERT_FALSE(view.steps.isEmpty());
    EXPECT_EQ(view.steps.last(), QStringLiteral("Listing... (8/8)"));
    ASSERT_FALSE(view.captions.isEmpty());
    EXPECT_EQ(view.captions.last(), QStringLiteral("Listing"));
}

} // namespace

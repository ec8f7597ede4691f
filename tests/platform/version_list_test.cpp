/*
 * Checks the reading of a version list from raw bytes to single versions. decode accepts or
 * refuses the bytes, splitLines cuts text into lines, and parse sorts lines into databases, each
 * with a key and a text, and program lines. programVersion then takes the version from one program
 * line. Each function is called directly on its own input.
 */
#include <gtest/gtest.h>

#include "platform/textcodec.h"
#include "platform/version_list.h"
#include "support/printers.h"

namespace vl = platform::versionlist;

namespace {

TEST(VersionList, DatabaseLinesThenProgramLines)
{
    // The blanks around "March 9th, 2004" are trimmed, and the empty line leaves no entry among
    // the program lines.
    const vl::VersionList list = vl::parse(QStringLiteral(
        "1.6.11:July 4th, 2000\r\n1.6.26: March 9th, 2004 \r\nTunedeck 1.6.31\r\n\r\nListwright: no\r\nLone\r\n"));
    ASSERT_EQ(list.databases.size(), 2);
    EXPECT_EQ(list.databases[0].key, QStringLiteral("1.6.11"));
    EXPECT_EQ(list.databases[0].text, QStringLiteral("July 4th, 2000"));
    EXPECT_EQ(list.databases[1].text, QStringLiteral("March 9th, 2004"));
    // After the first line without a colon every line is a program line.
    EXPECT_EQ(list.programLines, (QStringList{QStringLiteral("Tunedeck 1.6.31"), QStringLiteral("Listwright: no"),
                                              QStringLiteral("Lone")}));
    EXPECT_EQ(vl::programVersion(list.programLines[0]), QStringLiteral("1.6.31"));
    // A line of a single word has nothing to cut off and comes back whole.
    EXPECT_EQ(vl::programVersion(QStringLiteral("Lone")), QStringLiteral("Lone"));

    // The first line has no colon, so the second is a program line too, although it has the form
    // of a database line.
    const vl::VersionList noDatabase = vl::parse(QStringLiteral("Tunedeck 1.0.0\nBrowser: 2.0.0"));
    EXPECT_TRUE(noDatabase.databases.isEmpty());
    EXPECT_EQ(noDatabase.programLines.size(), 2);
}

TEST(VersionList, LinesEndInCrLfLfOrCr)
{
    struct Case { const char *text; QStringList lines; };
    // CR LF is one line end but LF CR is two, hence the empty line between a and b. An end that
    // closes the text adds no further line, so "\r\n" is one empty line and empty text is none.
    const Case cases[] = {
        {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\rb\r", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\n\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"", {}},
        {"\r\n", {QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(VersionList, OnlyTextIsAList)
{
    EXPECT_EQ(vl::decode("Tunedeck 1.6.31\r\n"), QStringLiteral("Tunedeck 1.6.31\r\n"));
    // The hex escape stops at the blank, so the byte is E9 alone, which is not valid UTF-8 there.
    EXPECT_EQ(vl::decode("Caf\xE9 1.0.0"), QStringLiteral("Caf\u00E9 1.0.0")); // Windows-1252
    // Refused are empty or blank text, markup even after leading blanks, control characters, and
    // one byte more than kMaxBytes. The length 3 keeps the zero byte, at which a plain C string
    // would end.
    for (const QByteArray &bad : {QByteArray(), QByteArray("  \r\n"), QByteArray("<html>1.0.0</html>"),
                                  QByteArray(" \r\n<?xml version=\"1.0\"?>"), QByteArray("a\x1b[31m 1.0.0"),
                                  QByteArray("a\0b", 3), QByteArray(vl::kMaxBytes + 1, 'a')})
        EXPECT_FALSE(vl::decode(bad).has_value()) << bad.left(20).toStdString();
}

} // namespace

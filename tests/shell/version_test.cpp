/*
 * Pins down how version texts are parsed and compared. A text gives three 16-bit whole numbers or
 * nothing at all, and the comparisons build on that, going from the first part to the last. Texts
 * that do not parse have no order, and each comparison function settles that case in its own way.
 */
#include <gtest/gtest.h>

#include "shell/version.h"
#include "support/printers.h"

TEST(Version, ParsesThreeWholeNumbers)
{
    struct Case { const char *text; std::optional<VersionNumber> expected; };
    const Case cases[] = {
        {"1.6.26", VersionNumber{1, 6, 26}},
        {"1.6.26.4", VersionNumber{1, 6, 26}}, // further parts are ignored
        {" 2 . 0 .1 ", VersionNumber{2, 0, 1}},
        {"0.0.32767", VersionNumber{0, 0, 32767}},
        {"-1.0.0", VersionNumber{-1, 0, 0}},
        {"1.6", std::nullopt},
        {"", std::nullopt},
        {"?.?.?", std::nullopt},
        {"1.x.3", std::nullopt},
        {"1.6.2a", std::nullopt},
        {"1.5.0.5", VersionNumber{1, 5, 0}},
        {"1.6.40000", std::nullopt}, // beyond a 16-bit whole number
        {"1..3", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = ParseVersion(QString::fromLatin1(c.text));
        // Fatal on a mismatch, because the expected value is dereferenced below whenever a result
        // was parsed.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
        EXPECT_EQ(SplitVersion(QString::fromLatin1(c.text)), got);
    }
}

TEST(Version, OneOrderedComparison)
{
    // Against the required version 1.6.26, and the same pairs the other way
    // round through IsVersionLess.
    struct Case { const char *actual; bool older; };
    const Case cases[] = {
        {"1.6.25", true},  {"1.5.40", true},  {"0.9.99", true},  {"1.6.9", true},
        {"1.6.26", false}, {"1.7.0", false},  {"2.0.0", false},  {"1.6.26.1", false},
        // Not newer in any one part, yet a newer version: the comparison is ordered.
        {"2.0.5", false},  {"1.7.10", false},
    };
    const QString required = QStringLiteral("1.6.26");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actual);
        const QString actual = QString::fromLatin1(c.actual);
        // The two functions take their arguments in opposite order: the required version comes
        // first here, the actual one first in IsVersionLess.
        EXPECT_EQ(IsOlderVersion(required, actual), c.older);
        EXPECT_EQ(IsVersionLess(actual, required), c.older);
    }
    EXPECT_TRUE(IsVersionLess(QStringLiteral("1.6.31"), QStringLiteral("1.6.32")));
    EXPECT_FALSE(IsVersionLess(QStringLiteral("1.6.31"), QStringLiteral("1.6.31")));
    EXPECT_TRUE(CompareVersions(QStringLiteral("1.10.0"), QStringLiteral("1.9.9")) > 0);
}

TEST(Version, TextsThatDoNotParseNeverPassAndAreNeverNewer)
{
    const char *const broken[] = {"?.?.?", "", "1.6", "one.two.three", "1.6.99999"};
    for (const char *b : broken) {
        SCOPED_TRACE(b);
        const QString text = QString::fromLatin1(b);
        // With a broken text on either side IsOlderVersion says true and IsVersionLess says false,
        // so neither can replace the other with its arguments swapped.
        EXPECT_TRUE(IsOlderVersion(QStringLiteral("1.6.26"), text));
        EXPECT_TRUE(IsOlderVersion(text, QStringLiteral("1.6.26")));
        EXPECT_FALSE(IsVersionLess(text, QStringLiteral("9.9.9")));
        EXPECT_FALSE(IsVersionLess(QStringLiteral("0.0.1"), text));
        EXPECT_EQ(CompareVersions(text, QStringLiteral("1.0.0")), std::partial_ordering::unordered);
    }
}

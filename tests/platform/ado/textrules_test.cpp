#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

#include "platform/ado/textrules.h"
#include "support/printers.h"

using ado::compareText;
using ado::likeMatch;

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int compare(const char *a, const char *b)
{
    return sign(compareText(a, b));
}

} // namespace

TEST(TextRules, CollationIgnoresCaseOverAllOfUnicode)
{
    struct Case { const char *a, *b; int expected; };
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"Path/To/File.MP3", "path/to/file.mp3", 0},
        {"Éclair", "éCLAIR", 0},
        {"ΣΟΦΊΑ", "σοφία", 0},
        {"ЖУК", "жук", 0},
        {"\u212A", "k", 0},               // Kelvin sign folds to k
        {"a", "B", -1},
        {"a", "ab", -1},
        {"", "a", -1},
        {"", "", 0},
        {"abc", "abd", -1},
        {"resume", "résumé", -1},          // accents count for equality...
        {"résumé", "resumes", -1},         // ...but sort beside the plain letters
        {"e", "é", -1},
        {"é", "f", -1},
        {"über", "Zebra", -1},             // ü sorts as u
        {"e\u0301", "e", 1},               // a trailing mark after ASCII
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(TextRules, CollationIsAConsistentOrder)
{
    const QStringList words = {QStringLiteral("Äpfel"), QStringLiteral("apple"), QStringLiteral("APPLE"),
                               QStringLiteral("ábd"),   QStringLiteral("abc"),   QStringLiteral("abe"),
                               QStringLiteral("éa"),    QStringLiteral("eb"),    QStringLiteral("zoo"),
                               QStringLiteral("Zoom"),  QStringLiteral("Ωmega"), QStringLiteral("1999"),
                               QStringLiteral(""),      QStringLiteral("naïve"), QStringLiteral("naive")};
    std::vector<std::string> utf8;
    for (const QString &w : words)
        utf8.push_back(w.toStdString());
    for (const auto &a : utf8) {
        for (const auto &b : utf8) {
            const int ab = sign(compareText(a, b));
            EXPECT_EQ(ab, -sign(compareText(b, a))) << a << " " << b;
            for (const auto &c : utf8) {
                if (ab <= 0 && compareText(b, c) <= 0) {
                    EXPECT_LE(compareText(a, c), 0) << a << " " << b << " " << c;
                }
            }
        }
    }
    std::sort(utf8.begin(), utf8.end(),
              [](const std::string &a, const std::string &b) { return compareText(a, b) < 0; });
    QStringList sorted;
    for (const auto &w : utf8)
        sorted.append(QString::fromStdString(w));
    EXPECT_EQ(sorted.first(), QString());
    EXPECT_EQ(sorted.at(1), QStringLiteral("1999"));
    EXPECT_LT(sorted.indexOf(QStringLiteral("abe")), sorted.indexOf(QStringLiteral("Äpfel")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("Äpfel")), sorted.indexOf(QStringLiteral("apple")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("éa")), sorted.indexOf(QStringLiteral("eb")));
    EXPECT_EQ(sorted.last(), QStringLiteral("Ωmega"));
}

TEST(TextRules, LikeMatchesWithoutRegardToCase)
{
    struct Case { const char *pattern, *text; char32_t escape; bool expected; };
    const Case cases[] = {
        {"%", "", 0, true},
        {"a%", "ABC", 0, true},
        {"a%", "bA", 0, false},
        {"_", "é", 0, true},               // one character, two bytes
        {"__", "é", 0, false},
        {"%É%", "café au lait", 0, true},
        {"ΣΟΦΙΑ", "σοφια", 0, true},
        {"résumé", "resume", 0, false},
        {"%.mp3", "/music/Song.MP3", 0, true},
        {"%a%b%", "xaxxbx", 0, true},
        {"%a%b", "xaxxbx", 0, false},
        {"abc", "abcd", 0, false},
        {"a_b", "axb", 0, true},
        {"a\\_b", "axb", U'\\', false},
        {"a\\_b", "A_B", U'\\', true},
        {"100\\%", "100%", U'\\', true},
        {"100\\%", "1000", U'\\', false},
        {"\\\\%", "\\x", U'\\', true},
        {"a\\", "a", U'\\', false},        // a lone escape at the end matches nothing
        {"/music/%", "/music/a/b.mp3", 0, true},
        {"/music/%/%", "/music/b.mp3", 0, false},
        {"[ab]", "a", 0, false},           // no character classes: "[" is itself
        {"[ab]", "[AB]", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(likeMatch(c.pattern, c.text, c.escape), c.expected) << c.pattern << " ~ " << c.text;
}

TEST(TextRules, LikeLiteralIsThePatternWithoutWildcards)
{
    struct Case { const char *pattern; bool literal; const char *text; };
    const Case cases[] = {
        {"/music/a.mp3", true, "/music/a.mp3"},
        {"/music/a\\_b.mp3", true, "/music/a_b.mp3"},
        {"100\\%\\\\", true, "100%\\"},
        {"/music/%", false, ""},
        {"a_b", false, ""},
        {"dangling\\", false, ""},
        {"", true, ""},
    };
    for (const Case &c : cases) {
        QString literal;
        EXPECT_EQ(ado::likeLiteral(c.pattern, U'\\', &literal), c.literal) << c.pattern;
        if (c.literal) {
            EXPECT_EQ(literal, QString::fromUtf8(c.text));
        }
    }
}

TEST(TextRules, RegisteredOnAConnectionTheyRuleEqualsOrderAndLike)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(ado::installTextRules(db), SQLITE_OK);
    auto one = [db](const char *sql) {
        sqlite3_stmt *s = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))) + u'|';
        }
        if (sqlite3_finalize(s) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    };
    ASSERT_EQ(one("CREATE TABLE t (x TEXT COLLATE UNICODE_NOCASE)"), QString());
    ASSERT_EQ(one("INSERT INTO t VALUES ('banana'), ('Éclair'), ('apple'), ('ÄPFEL'), ('eclair')"), QString());
    EXPECT_EQ(one("SELECT x FROM t ORDER BY x"), QStringLiteral("ÄPFEL|apple|banana|eclair|Éclair|"));
    EXPECT_EQ(one("SELECT x FROM t WHERE x = 'ÉCLAIR'"), QStringLiteral("Éclair|"));
    EXPECT_EQ(one("SELECT x FROM t WHERE x LIKE 'é%'"), QStringLiteral("Éclair|"));
    EXPECT_EQ(one("SELECT x FROM t WHERE x LIKE 'A%' ORDER BY x"), QStringLiteral("apple|"));
    EXPECT_EQ(one("SELECT 'a_c' LIKE 'A\\_C' ESCAPE '\\', 'abc' LIKE 'A\\_C' ESCAPE '\\'"),
              QStringLiteral("1|0|"));
    EXPECT_TRUE(one("SELECT 'a' LIKE 'a' ESCAPE 'xy'").startsWith(QStringLiteral("error: ESCAPE")));
    EXPECT_EQ(one("SELECT like_literal('/a\\_b', '\\')"), QStringLiteral("/a_b|"));
    EXPECT_EQ(one("SELECT coalesce(like_literal('/a_b', '\\'), 'pattern')"), QStringLiteral("pattern|"));
    sqlite3_close(db);
}

/*
 * Checks the text rules used for sorting, equality and LIKE, both as direct calls and as SQLite
 * functions on a connection. Comparison is tested first for its results, then as a consistent
 * order, then against the sort keys that must give the same order. LIKE is tested on single cases,
 * on likeLiteral and through prepared statements whose patterns change between runs or rows. The
 * last part holds a simple character-by-character matcher, confirms it on hand-written answers and
 * then uses it as the yardstick for LikePattern over large generated sets.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <set>
#include <string>
#include <sqlite3.h>

#include "platform/ado/textrules.h"
#include "support/printers.h"

using ado::compareText;
using ado::likeMatch;

namespace {

// Reduces a comparison to -1, 0 or 1, since the tests rely on its direction and not on its size: 5
// gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Takes C strings, which end at their first NUL; texts that hold NULs have to go to compareText
// directly.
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
    // Both directions are checked, so a rule applied to just the left or the right text shows up.
    // An expected 0 stays 0 when negated.
    for (const Case &c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

// std::sort and an SQLite index both depend on a comparison that does not contradict itself; with
// one that does, the sort is undefined and index lookups can miss rows. The words mix equal pairs
// (apple, APPLE), pairs that differ by an accent (naïve, naive), an empty text and a digit text.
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
            // The loops also pair each word with itself, where the check below can hold just for
            // 0.
            const int ab = sign(compareText(a, b));
            EXPECT_EQ(ab, -sign(compareText(b, a))) << a << " " << b;
            for (const auto &c : utf8) {
                // Transitivity over all 15 x 15 x 15 triples: if a is not after b and b is not
                // after c, a must not be after c. Ties are included because equality has to carry
                // over as well.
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
    // The plain letters decide here: "abe" precedes "Äpfel" at the second letter, and "Äpfel"
    // precedes "apple" at the third, f before p. The order of apple and APPLE is left open, since
    // they compare equal and std::sort may place them either way.
    EXPECT_LT(sorted.indexOf(QStringLiteral("abe")), sorted.indexOf(QStringLiteral("Äpfel")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("Äpfel")), sorted.indexOf(QStringLiteral("apple")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("éa")), sorted.indexOf(QStringLiteral("eb")));
    EXPECT_EQ(sorted.last(), QStringLiteral("Ωmega"));
}

TEST(TextRules, CollationKeysOrderAsTheCollation)
{
    // Pairs of the cases above and texts that mix ASCII with other letters,
    // marks after ASCII and characters beyond the first plane.
    std::vector<std::string> texts = {"abc", "ABC", "Path/To/File.MP3", "path/to/file.mp3", "Éclair", "éCLAIR",
                                      "ΣΟΦΊΑ", "σοφία", "ЖУК", "\u212A", "k", "a", "B", "ab", "", "abd",
                                      "resume", "résumé", "resumes", "e", "é", "f", "über", "Zebra", "e\u0301",
                                      "naïve", "naive", "ab\u0301c", "abc\u0301", "x\xF0\x9F\x8E\xB5",
                                      "x\xF0\x9F\x8E\xB6", "a b", "a-b", "Ωmega", "1999"};
    for (const std::string &a : texts) {
        // The key must not depend on whether the text arrives as UTF-16 or as UTF-8, or lists and
        // stored keys built from different forms would disagree.
        EXPECT_EQ(ado::collationKey(QString::fromStdString(a)), ado::collationKey(a)) << a;
        for (const std::string &b : texts) {
            const int byKeys = sign(ado::collationKey(a).compare(ado::collationKey(b)));
            EXPECT_EQ(byKeys, sign(compareText(a, b))) << a << " vs " << b;
        }
    }
}

TEST(TextRules, ANulCharacterIsNoLetterToTheCollationAsToItsKeys)
{
    // An ID3v1 field keeps the NULs of its block: a text may hold them. Such
    // a text sorts by its letters first, whether SQLite compares it or a list
    // sorts it by its key; a NUL counts only between otherwise equal texts.
    using namespace std::string_literals;
    // The s suffix keeps the full length of a literal; without it "\0b" would end at its first
    // byte and become an empty text.
    const std::vector<std::string> texts = {"\0b"s, "a"s, "b"s, "\0"s, ""s, "a\0"s, "\0\0a"s, "B\0"s, "\0\xC3\xA9"s};
    for (const std::string &a : texts) {
        for (const std::string &b : texts) {
            const int byKeys = sign(ado::collationKey(a).compare(ado::collationKey(b)));
            // PrintToString writes the NULs as visible escapes, so that a failure message shows
            // which texts were compared.
            EXPECT_EQ(sign(compareText(a, b)), byKeys) << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
        }
    }
    // Compared as raw bytes, "\0b" would come before "a". Here its letter b decides, and in the
    // next check the letters tie and the NUL puts its text first.
    EXPECT_GT(compareText("\0b"s, "a"s), 0);
    EXPECT_GT(compareText("b"s, "\0b"s), 0);
}

// An escape of 0 means that there is none, so a backslash is then an ordinary character. The
// percent sign also runs across slashes: "/music/%" takes in "a/b.mp3", while "/music/%/%" asks
// for a second slash. Accents count, so "résumé" does not match "resume".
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

// A pattern is literal when it has no unescaped wildcard and no escape left hanging at its end.
// The text handed back has its escapes removed, so "100\%\\" gives "100%\". An empty pattern
// counts as literal too.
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
        {"/m\u00FCsic/\u00C9t\u00E9 \\_1\u4E16.mp3", true, "/m\u00FCsic/\u00C9t\u00E9 _1\u4E16.mp3"},
        {"\\\u00E9\\\\", true, "\u00E9\\"},
        {"/m\u00FCsic/%", false, ""},
        {"", true, ""},
    };
    for (const Case &c : cases) {
        QString literal;
        EXPECT_EQ(ado::likeLiteral(c.pattern, U'\\', &literal), c.literal) << c.pattern;
        // What the output string holds after a false result is not laid down, so it is looked at
        // just on success.
        if (c.literal) {
            EXPECT_EQ(literal, QString::fromUtf8(c.text));
        }
    }
}

TEST(TextRules, RegisteredOnAConnectionTheyRuleEqualsOrderAndLike)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The rules belong to one connection: a handle that has not been through this call keeps
    // SQLite's built-in NOCASE and LIKE.
    ASSERT_EQ(ado::installTextRules(db), SQLITE_OK);
    // Puts the result into one string, with a bar after each column and no separate mark between
    // rows. An empty string therefore means no rows and no error.
    auto one = [db](const char *sql) {
        sqlite3_stmt *s = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))) + u'|';
        }
        // An error raised while stepping ends the loop just as the last row does; finalize returns
        // it, so failures at run time are reported like those of prepare.
        if (sqlite3_finalize(s) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    };
    ASSERT_EQ(one("CREATE TABLE t (x TEXT COLLATE NOCASE)"), QString());
    ASSERT_EQ(one("INSERT INTO t VALUES ('banana'), ('Éclair'), ('apple'), ('ÄPFEL'), ('eclair')"), QString());
    // The column's NOCASE now means the registered rule: "ÄPFEL" sorts by its letters before
    // "apple", and "eclair" precedes "Éclair" because the accent breaks the tie. The queries that
    // follow show that equality and LIKE still tell accented letters from plain ones, even where
    // they sort side by side.
    EXPECT_EQ(one("SELECT x FROM t ORDER BY x"), QStringLiteral("ÄPFEL|apple|banana|eclair|Éclair|"));
    EXPECT_EQ(one("SELECT x FROM t WHERE x = 'ÉCLAIR'"), QStringLiteral("Éclair|"));
    EXPECT_EQ(one("SELECT x FROM t WHERE x LIKE 'é%'"), QStringLiteral("Éclair|"));
    EXPECT_EQ(one("SELECT x FROM t WHERE x LIKE 'A%' ORDER BY x"), QStringLiteral("apple|"));
    EXPECT_EQ(one("SELECT 'a_c' LIKE 'A\\_C' ESCAPE '\\', 'abc' LIKE 'A\\_C' ESCAPE '\\'"),
              QStringLiteral("1|0|"));
    EXPECT_TRUE(one("SELECT 'a' LIKE 'a' ESCAPE 'xy'").startsWith(QStringLiteral("error: ESCAPE")));
    // Paths match with case, wildcards and escapes as in LIKE.
    EXPECT_EQ(one("SELECT like_with_case('/M/%', '/M/a'), like_with_case('/M/%', '/m/a'), "
                  "like_with_case('/\\_', '/_', '\\'), like_with_case('/\\_', '/x', '\\'), "
                  "like_with_case('%é', 'É'), like_with_case('%é', 'é')"),
              QStringLiteral("1|0|1|0|0|1|"));
    EXPECT_EQ(one("SELECT like_literal('/a\\_b', '\\')"), QStringLiteral("/a_b|"));
    // like_literal gives NULL for a pattern with a live wildcard. The helper would print NULL as
    // an empty column, so coalesce turns it into a visible word.
    EXPECT_EQ(one("SELECT coalesce(like_literal('/a_b', '\\'), 'pattern')"), QStringLiteral("pattern|"));
    sqlite3_close(db);
}

// The statement is prepared once and run six times, so a pattern made ready for one run must not
// serve the next. "a%" comes back after two others to show that returning to an earlier pattern
// works as well.
TEST(TextRules, ABoundPatternIsMadeAnewForEachRunOfTheStatement)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(ado::installTextRules(db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (x TEXT COLLATE NOCASE);"
                           "INSERT INTO t VALUES ('Apple'), ('banana'), ('Cherry'), ('apricot'), (NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    // The parameter feeds both functions, so either one holding on to an old pattern would add or
    // lose rows. What like_with_case finds is also found by LIKE, and the NULL row stays out
    // because its condition is NULL.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM t WHERE x LIKE ?1 OR like_with_case(?1, x) ORDER BY x", -1,
                                 &s, nullptr),
              SQLITE_OK);
    struct Case { const char *pattern, *rows; };
    const Case cases[] = {{"a%", "Apple|apricot|"}, {"%RR%", "Cherry|"}, {"b_n%", "banana|"}, {"a%", "Apple|apricot|"},
                          {"%", "Apple|apricot|banana|Cherry|"}, {"x%", ""}};
    for (const Case &c : cases) {
        // SQLITE_STATIC tells SQLite not to copy the text, which is sound here because the
        // patterns are literals that outlive the statement.
        sqlite3_bind_text(s, 1, c.pattern, -1, SQLITE_STATIC);
        QString rows;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) + u'|';
        EXPECT_EQ(rows, QString::fromUtf8(c.rows)) << c.pattern;
        // SQLite refuses a new binding on a statement that has been stepped until it is reset.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(TextRules, PatternsThatChangeFromRowToRowOrOutnumberTheKeptOnesMatchAsTheirText)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(ado::installTextRules(db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (p TEXT, x TEXT, e TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Patterns, texts and escapes that change from row to row, a pattern
    // coming back, NULLs in each place.
    struct Row { const char *pattern, *text, *escape; };
    // The third row repeats the first pattern under another escape. "a!_b%" also shows what the
    // escape changes: against "a_bc" it fails without one, as "!" is then a plain character, and
    // matches with "!", giving "0 1|".
    const Row rows[] = {{"%velvet%", "Crushed Velvet", "\\"}, {"%quartz%", "Crushed Velvet", "\\"},
                        {"%velvet%", "velour", "!"},            {"a!_b%", "a_bc", "!"},
                        {"a!_b%", "axbc", "!"},                 {"a!_b%", "a!xb", "\\"},
                        {"%\u00E9t\u00E9%", "\u00C9T\u00C9", "\\"}, {nullptr, "abc", "\\"},
                        {"%b%", nullptr, "\\"},               {"%b%", "abc", nullptr}};
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
    QString expected;
    for (const Row &r : rows) {
        for (int i = 0; i < 3; ++i) {
            const char *v = i == 0 ? r.pattern : i == 1 ? r.text : r.escape;
            // Parameters are numbered from 1, columns of the row from 0.
            v ? sqlite3_bind_text(insert, i + 1, v, -1, SQLITE_STATIC) : sqlite3_bind_null(insert, i + 1);
        }
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
        // Works out the wanted answer from a LikePattern made fresh for this row, so the SQL
        // functions are compared with a match that no kept pattern can influence. A dash stands
        // for NULL, and a NULL escape counts just for the form with three arguments.
        auto result = [&](char32_t escape, bool withEscape) {
            if (!r.pattern || !r.text || (withEscape && !r.escape))
                return QStringLiteral("-");
            return ado::LikePattern(r.pattern, escape, true).matches(r.text) ? QStringLiteral("1") : QStringLiteral("0");
        };
        expected += result(0, false) + u' ' + result(r.escape ? char32_t(r.escape[0]) : 0, true) + u'|';
    }
    sqlite3_finalize(insert);
    // Unlike the helper of the earlier test, this one shows NULL as a dash, puts a blank between
    // columns and ends each row with a bar, to fit the expected text built above.
    auto run = [db](const std::string &sql) {
        sqlite3_stmt *s = nullptr;
        QString out;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
                out += (i ? QStringLiteral(" ") : QString()) + (v ? QString::fromUtf8(v) : QStringLiteral("-"));
            }
            out += u'|';
        }
        sqlite3_finalize(s);
        return out;
    };
    // The second run has to give the same answers after the first has filled whatever is kept.
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(run("SELECT like(p, x), like(p, x, e) FROM t ORDER BY rowid"), expected);
    // One pattern and a text with an escape that changes from row to row.
    EXPECT_EQ(run("SELECT like('a!_b%', x, e) FROM t WHERE p = 'a!_b%' ORDER BY rowid"), QStringLiteral("1|0|1|"));
    // A NULL pattern gives NULL, whatever the escape.
    EXPECT_EQ(run("SELECT like(NULL, 'a', 'xy')"), QStringLiteral("-|"));

    // More patterns in one statement than are kept: forty words, each looked
    // for in every row.
    std::string sql = "SELECT ";
    QString wanted;
    // The "!" closes each word, so '%w3!%' does not match "w33!". No escape is passed, which
    // leaves "!" an ordinary character.
    for (int w = 0; w < 40; ++w)
        sql += (w ? ", " : "") + std::string("like('%w") + std::to_string(w) + "!%', x)";
    sql += " FROM (SELECT 'W7! w33!' AS x UNION ALL SELECT 'none' UNION ALL SELECT 'w39!') ORDER BY x DESC";
    // The sets follow the order of the rows. The subquery's x has no NOCASE collation, so it sorts
    // by bytes and, descending, the lower-case "w39!" comes first, then "none", then "W7! w33!"
    // with its capital. In the last row w7 matches although the text has "W7".
    for (const std::set<int> &found : {std::set<int>{39}, std::set<int>{}, std::set<int>{7, 33}}) {
        for (int w = 0; w < 40; ++w)
            wanted += (w ? QStringLiteral(" ") : QString()) + (found.count(w) ? u'1' : u'0');
        wanted += u'|';
    }
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(run(sql), wanted);
    sqlite3_close(db);
}

namespace {

// The matcher the catalogue had before patterns were made ready once: one
// token read from the pattern text at each step. The made patterns must
// match exactly as it did.
struct Reader {
    // A Reader is two pointers into text owned by the caller. Copying one saves a position to
    // return to, which is how the matcher below looks ahead and backs up.
    const unsigned char *p, *end;
    explicit Reader(std::string_view s)
        : p(reinterpret_cast<const unsigned char *>(s.data())), end(p + s.size())
    {
    }
    bool atEnd() const { return p >= end; }
    // Decodes one character and moves past it; the caller must check atEnd first, since a byte is
    // read straight away. For "\xC3\x89" the lead byte gives 3, and (3 << 6) | 9 = 0xC9, which is
    // É. Overlong forms are accepted: "\xC1\x81" gives 0x41, the letter A.
    char32_t next()
    {
        const unsigned char c = *p++;
        if (c < 0x80)
            return c;
        int extra;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray continuation byte or an impossible lead byte counts as one replacement
            // character and uses up just itself.
            return 0xFFFD;
        }
        for (int i = 0; i < extra; ++i) {
            // A sequence cut short gives one replacement character for the bytes taken so far, so
            // "\xE2\x82" is a single character to "_". The byte that broke it off is left to be
            // read next.
            if (p >= end || (*p & 0xC0) != 0x80)
                return 0xFFFD;
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        return cp;
    }
};

// Folding maps one character to one character, so the Kelvin sign becomes k, but "ß" does not
// become "ss".
char32_t referenceFold(char32_t c, bool ignoreCase)
{
    if (!ignoreCase)
        return c;
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Any is "%", One is "_", and Broken is an escape with nothing after it. The character c has a
// meaning just for Literal and is already folded.
struct Token {
    enum Kind { Any, One, Literal, Broken } kind;
    char32_t c = 0;
};

// Reads one pattern token and moves the reader past it; the pattern must not be at its end. The
// escape is looked for before the wildcards, so whatever follows it is literal. The test for a
// nonzero escape keeps a NUL in the pattern from being taken for one.
Token readToken(Reader &p, char32_t escape, bool ignoreCase)
{
    const char32_t c = p.next();
    if (escape && c == escape) {
        if (p.atEnd())
            return {Token::Broken};
        return {Token::Literal, referenceFold(p.next(), ignoreCase)};
    }
    if (c == '%')
        return {Token::Any};
    if (c == '_')
        return {Token::One};
    return {Token::Literal, referenceFold(c, ignoreCase)};
}

// Matches from left to right and, on a mismatch, goes back to the latest "%" and lets it swallow
// one more character. For "%aab" against "aaab" the first try fails at the third character; the
// star then takes one "a" and the rest fits. Remembering a single star is enough, because whatever
// an earlier one could give up, the later one can take in.
bool referenceLike(std::string_view pattern, std::string_view text, char32_t escape, bool ignoreCase)
{
    Reader p(pattern), t(text);
    bool haveStar = false;
    Reader starP = p, starT = t;
    while (!t.atEnd()) {
        if (!p.atEnd()) {
            // The token is read on a copy, so the pattern position stays put if the token does not
            // fit the text.
            Reader afterToken = p;
            const Token tok = readToken(afterToken, escape, ignoreCase);
            if (tok.kind == Token::Any) {
                haveStar = true;
                p = afterToken;
                starP = p;
                starT = t;
                continue;
            }
            if (tok.kind == Token::One) {
                t.next();
                p = afterToken;
                continue;
            }
            if (tok.kind == Token::Literal) {
                Reader afterText = t;
                if (referenceFold(afterText.next(), ignoreCase) == tok.c) {
                    t = afterText;
                    p = afterToken;
                    continue;
                }
            }
        }
        // Reached on a literal that differs, on a broken escape, or when the pattern is used up
        // while text remains. Without an earlier "%" there is nothing left to try.
        if (!haveStar)
            return false;
        // The saved text position itself moves on, so each retry starts one character later and
        // the loop must end.
        starT.next();
        t = starT;
        p = starP;
    }
    // The text is used up; what remains of the pattern can match nothing but an empty rest, so it
    // may consist of "%" alone. A hanging escape fails here as well.
    while (!p.atEnd()) {
        if (readToken(p, escape, ignoreCase).kind != Token::Any)
            return false;
    }
    return true;
}

} // namespace

TEST(TextRules, LikeMatchesAsBeforeOverAllOfUnicode)
{
    // Characters whose folding is out of the ordinary, several byte lengths,
    // malformed bytes and the pattern's own characters.
    const std::vector<std::string> pieces = {
        "a", "A", "k", "K", "\u212A" /* Kelvin */, "s", "S", "\u017F" /* long s */, "\u00DF", "\u1E9E",
        "\u00E9", "\u00C9", "e\u0301", "\u00B5" /* micro */, "\u03BC", "\u039C", "\u00FF", "\u0178",
        "\u03C3", "\u03C2", "\u03A3", "\u0130", "i", "\u0131", "\u0416", "\u0436", "\u4E16", "\U0001F600",
        "\U00010400", "\U00010428", "\xC3", "\x80", "\xE2\x82", "\xF0\x9F\x98", "\xC1\x81" /* overlong A */,
        "%", "_", "\\", "/", " ", "1"};
    struct Case { const char *pattern, *text; char32_t escape; bool ignoreCase; bool expected; };
    const Case named[] = {
        {"%k%", "\u212Aelvin", 0, true, true},
        {"%s", "bo\u017F", 0, true, true},
        {"_", "\U0001F600", 0, true, true},
        {"\u00B5%", "\u039Cicro", 0, true, true},
        {"%\u03C3", "\u039B\u039F\u0393\u039F\u03A3", 0, true, true},
        {"%\u03C3", "\u03BB\u03BF\u03B3\u03BF\u03C2", 0, true, true},
        {"\u00DF", "ss", 0, true, false},
        {"%\u00FF%", "\u0178", 0, true, true},
        {"\U00010428", "\U00010400", 0, true, true},
        {"%\xC3%", "\xC3", 0, true, true},
        {"_", "\xE2\x82", 0, true, true},
        {"a", "\xC1\x81", 0, true, true},
        {"%K%", "\u212A", 0, false, false},
        {"/m/%", "/M/a", 0, false, false},
        {"/m/\\%", "/m/%", U'\\', false, true},
        {"%\\", "abc", U'\\', true, false},
        {"a%%b", "ab", 0, true, true},
    };
    // Both matchers are held to the written answer. Agreement between the two would prove little
    // in the large comparison if the reference itself were wrong.
    for (const Case &c : named) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(referenceLike(c.pattern, c.text, c.escape, c.ignoreCase), c.expected);
        EXPECT_EQ(ado::LikePattern(c.pattern, c.escape, c.ignoreCase).matches(c.text), c.expected);
    }

    // Every pattern of up to three pieces against texts made of the same
    // pieces, with and without an escape, with and without case.
    std::vector<std::string> patterns = {""};
    // Joining pieces also makes characters that no single piece holds: "\xC3" followed by "\x80"
    // reads as À. With 41 pieces this gives 1 + 41 + 1681 x 6 = 10128 patterns.
    for (const auto &a : pieces) {
        patterns.push_back(a);
        for (const auto &b : pieces) {
            patterns.push_back(a + b);
            for (const char *c : {"%", "_", "a", "\u212A", "\\"})
                patterns.push_back(a + b + c);
        }
    }
    std::vector<std::string> texts = {""};
    for (const auto &a : pieces) {
        texts.push_back(a);
        for (const auto &b : pieces) {
            texts.push_back(a + b);
            texts.push_back("x" + a + "yy" + b + "z");
            // Longer texts, read sixteen bytes at a time with a shorter rest.
            texts.push_back(std::string(16, 'x') + a + b);
            texts.push_back(std::string(5, 'x') + a + b);
            texts.push_back(std::string(17, 'x') + a + std::string(13, 'Y') + b);
            texts.push_back(a + std::string(30, 'z') + b + "!");
        }
    }
    long long compared = 0, matched = 0, differing = 0;
    for (const char32_t escape : {char32_t(0), U'\\'}) {
        for (const bool ignoreCase : {true, false}) {
            for (size_t i = 0; i < patterns.size(); ++i) {
                const ado::LikePattern made(patterns[i], escape, ignoreCase);
                // Every text for a few patterns, a stride of them for the rest.
                const size_t step = i % 97 == 0 ? 1 : 61;
                // The start shifts with the pattern, so neighbouring patterns meet different
                // texts: pattern 62 takes texts 1, 62, 123 and so on. Trying all 10128 texts on
                // each pattern would mean over 400 million matches across the four settings.
                for (size_t j = i % step; j < texts.size(); j += step) {
                    const bool expected = referenceLike(patterns[i], texts[j], escape, ignoreCase);
                    ++compared;
                    matched += expected;
                    // The counter goes up just on a difference. The first twenty are printed in
                    // full, and the rest still count towards the final check.
                    if (made.matches(texts[j]) != expected && ++differing <= 20) {
                        ADD_FAILURE() << "'" << patterns[i] << "' ~ '" << texts[j] << "' escape " << int(escape)
                                      << (ignoreCase ? " ignoring case" : " with case") << ": expected "
                                      << expected;
                    }
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    // Keeps the test from passing because its loops hardly ran, for instance after a change to the
    // pieces or the stride.
    EXPECT_GT(compared, 1000000) << compared;
    EXPECT_GT(matched, 10000); // the table holds matches, not only misses
}

TEST(TextRules, AWordSearchedForMatchesAsBeforeWhereverItLiesInMemory)
{
    // "%word%" patterns of ASCII characters, among them letters that
    // characters outside ASCII fold to ("s", "k") and that overlong forms
    // read as (texts with "\xC1\x81" and longer ones), characters whose case
    // differs by the same bit without being letters ("@" and "`"), escaped
    // wildcards and a pattern of wildcards only.
    const char *const patterns[] = {"%velvet%", "%VELVET%", "%aab%", "%a%", "%sun%", "%ss%", "%elk%", "%k%",
                                    "%@%", "%`b%", "%x\\_y%", "%100\\%%", "%[ab]%", "%.mp3%", "%%", "%\\%",
                                    "%a b%", "%Z%"};
    // The literals are split after some hex escapes because a letter such as "a" or "b" would
    // otherwise be read as a further hex digit. The overlong forms decode to ASCII, so
    // "ve\xE0\x81\xAClvet" spells "velvet" with an l in the middle that takes three bytes.
    const char *const texts[] = {
        "", "velvet", "VELVET", "Crushed VelVet Sky", "velve", "elvet", "vvelvet", "velvevelvet", "aaab", "aab",
        "aaAb", "ab", "a", "sun", "\u017Fun", "S\u017FUN", "\u017F\u017F", "s\u017F", "ELK", "el\u212A",
        "\u212A", "@", "`", "`B", "@b", "x_y", "xay", "100%", "1000", "[ab]", "song.MP3", "a b", "z",
        "v\u00E9lvet", "velvet\u00E9", "\u00E9velvet", "\u00C9\u00E9velvet\u00E9", "\xC3velvet", "velvet\xC3",
        "\xE2\x84velvet", "caf\u00E9 s\u00FCn", "\u4E16\u754Csun", "\U0001F600aab", "su\xF0\x9F\x98n",
        "\u0915velvet\u0916", "\xC1\x81" "ab" /* overlong "A" */, "aa\xC1\x82", "ve\xE0\x81\xAClvet",
        "velve\xF0\x80\x81\xB4", "\xC0\xA0" "b"};
    // Every text at every place in a block of sixteen bytes, and after runs
    // that carry it over a block's end, with the pattern's own word around it
    // where the text's bytes end: nothing outside the text may count.
    const std::string surround = "velvetVELVETaabsunss@`b100%x_yZ";
    long long compared = 0;
    for (const char *pattern : patterns) {
        for (const bool ignoreCase : {true, false}) {
            // One made pattern serves all the texts, leads and places below, so a match must leave
            // nothing behind that changes the next.
            const ado::LikePattern made(pattern, U'\\', ignoreCase);
            for (const char *text : texts) {
                // A lead of 15 puts the start of the text on the last byte of a first block of
                // sixteen, and one of 33 puts it just past two whole blocks.
                for (const std::string &lead : {std::string(), std::string(15, '-'), std::string(33, '-')}) {
                    const std::string whole = lead + text;
                    const bool expected = referenceLike(pattern, whole, U'\\', ignoreCase);
                    for (size_t at = 0; at < 16; ++at) {
                        // The view covers the text alone, but the bytes around it in the buffer
                        // are chosen to mislead. With one byte in front, "elvet" is preceded by
                        // "v", so memory holds "velvet" while the text does not, and "%velvet%"
                        // must still fail.
                        const std::string buffer = surround.substr(0, at) + whole + surround;
                        ++compared;
                        EXPECT_EQ(made.matches(std::string_view(buffer).substr(at, whole.size())), expected)
                            << "'" << pattern << "' ~ '" << whole << "' at " << at
                            << (ignoreCase ? " ignoring case" : " with case");
                    }
                }
            }
        }
    }
    // The loops make 18 x 2 x 50 x 3 x 16 = 86400 comparisons, so this bound leaves room for
    // shortening the tables but not for a loop that drops out.
    EXPECT_GT(compared, 40000);
}

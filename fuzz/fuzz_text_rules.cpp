// Arbitrary bytes as texts and LIKE patterns for the catalogue's text rules:
// the collation, its keys, LIKE with and without case, the literal a pattern
// stands for, and all of them as an SQLite connection uses them. Every answer
// is checked against a plain reading of the rules written here, character by
// character with no shortcut:
// - UTF-8 is read a character at a time; a byte that starts no character, or
//   a character cut short, reads as U+FFFD (overlong forms are not refused);
// - case is folded character by character (Unicode's simple folding);
// - texts sort by their base letters first (each folded character's canonical
//   decomposition's first character, combining marks left out), then by the
//   folded characters; equal exactly when the folded characters are;
// - in a pattern "%" is any run of characters, "_" any one, the escape makes
//   the next character literal (an escape at the very end matches nothing).
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <sqlite3.h>

#include "fuzz_support.h"
#include "platform/ado/textrules.h"

using fuzzing::check;

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The characters of UTF-8 text.
std::vector<char32_t> characters(std::string_view text)
{
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        int more = 0;
        char32_t c = lead;
        if (lead >= 0x80) {
            if (lead >= 0xC0 && lead < 0xE0) {
                more = 1;
                c = lead & 0x1F;
            } else if (lead >= 0xE0 && lead < 0xF0) {
                more = 2;
                c = lead & 0x0F;
            } else if (lead >= 0xF0 && lead < 0xF8) {
                more = 3;
                c = lead & 0x07;
            } else {
                more = -1;
            }
        }
        for (int k = 0; k < more; ++k) {
            const bool follows = i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
            if (!follows) {
                more = -1;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        out.push_back(more < 0 ? char32_t(0xFFFD) : c);
    }
    return out;
}

char32_t folded(char32_t c)
{
    return QChar::toCaseFolded(c);
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// The base letter of a folded character, 0 for none: the first character of
// its canonical decomposition, unless that is a combining mark.
char32_t baseLetter(char32_t c)
{
    char32_t first = c;
    if (c <= 0x10FFFF && !QChar::isSurrogate(c)) {
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        first = decomposed.isEmpty() ? c : decomposed.toUcs4().front();
    }
    return isMark(first) || first == 0 ? 0 : first;
}

struct PlainKeys {
    std::vector<char32_t> bases;
    std::vector<char32_t> folds;
};

PlainKeys plainKeys(std::string_view text)
{
    PlainKeys keys;
    for (char32_t c : characters(text)) {
        keys.folds.push_back(folded(c));
        if (const char32_t base = baseLetter(keys.folds.back()))
            keys.bases.push_back(base);
    }
    return keys;
}

int plainCompare(const PlainKeys &a, const PlainKeys &b)
{
    if (a.bases != b.bases)
        return a.bases < b.bases ? -1 : 1;
    if (a.folds != b.folds)
        return a.folds < b.folds ? -1 : 1;
    return 0;
}

int plainCompare(std::string_view a, std::string_view b)
{
    return plainCompare(plainKeys(a), plainKeys(b));
}

struct Token {
    enum { Literal, AnyRun, AnyOne, Nothing } kind;
    char32_t c = 0;
};

std::vector<Token> plainTokens(std::string_view pattern, char32_t escape, bool ignoreCase)
{
    std::vector<Token> out;
    const std::vector<char32_t> chars = characters(pattern);
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (escape != 0 && c == escape) {
            if (i + 1 == chars.size()) {
                out.push_back({Token::Nothing});
                break;
            }
            c = chars[++i];
        } else if (c == '%') {
            out.push_back({Token::AnyRun});
            continue;
        } else if (c == '_') {
            out.push_back({Token::AnyOne});
            continue;
        }
        out.push_back({Token::Literal, ignoreCase ? folded(c) : c});
    }
    return out;
}

// Whether the pattern matches the whole text: a table of which pattern
// prefixes match which text prefixes.
bool plainLike(std::string_view pattern, std::string_view text, char32_t escape, bool ignoreCase)
{
    const std::vector<Token> tokens = plainTokens(pattern, escape, ignoreCase);
    std::vector<char32_t> chars = characters(text);
    if (ignoreCase)
        std::transform(chars.begin(), chars.end(), chars.begin(), folded);
    // row[j]: the tokens so far match the first j characters.
    std::vector<char> row(chars.size() + 1, 0), next(chars.size() + 1);
    row[0] = 1;
    for (const Token &t : tokens) {
        std::fill(next.begin(), next.end(), 0);
        for (size_t j = 0; j <= chars.size(); ++j) {
            switch (t.kind) {
            case Token::AnyRun:
                next[j] = row[j] || (j > 0 && next[j - 1]);
                break;
            case Token::AnyOne:
                next[j] = j > 0 && row[j - 1];
                break;
            case Token::Literal:
                next[j] = j > 0 && row[j - 1] && chars[j - 1] == t.c;
                break;
            case Token::Nothing:
                break;
            }
        }
        row.swap(next);
    }
    return row[chars.size()];
}

// The literal text of a pattern without wildcards, escapes taken out.
bool plainLiteral(std::string_view pattern, char32_t escape, std::u32string *literal)
{
    literal->clear();
    const std::vector<char32_t> chars = characters(pattern);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (escape != 0 && chars[i] == escape) {
            if (++i == chars.size())
                return false;
        } else if (chars[i] == '%' || chars[i] == '_') {
            return false;
        }
        literal->push_back(chars[i]);
    }
    return true;
}

bool validUtf8(std::string_view text)
{
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QByteArray back = decoded.toUtf8();
    return std::string_view(back.constData(), size_t(back.size())) == text;
}

std::string utf8Of(char32_t c)
{
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The texts and patterns as an SQLite connection with the rules uses them.
void checkThroughSqlite(const std::string &pattern, char32_t escape, const std::vector<std::string> &texts)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    check(ado::installTextRules(db) == SQLITE_OK);
    check(sqlite3_exec(db, "CREATE TABLE t (n INTEGER PRIMARY KEY, x TEXT COLLATE NOCASE)", nullptr, nullptr, nullptr)
          == SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO t (n, x) VALUES (?, ?)", -1, &insert, nullptr) == SQLITE_OK);
    for (size_t i = 0; i < texts.size(); ++i) {
        sqlite3_bind_int64(insert, 1, sqlite3_int64(i));
        sqlite3_bind_text(insert, 2, texts[i].data(), int(texts[i].size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert) == SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    // LIKE, the pattern bound once for every row, as the search runs it;
    // with the escape, and with case through like_with_case.
    const std::string escapeText = utf8Of(escape);
    const char *const queries[] = {
        escape ? "SELECT n FROM t WHERE x LIKE ?1 ESCAPE ?2 ORDER BY n" : "SELECT n FROM t WHERE x LIKE ?1 ORDER BY n",
        escape ? "SELECT n FROM t WHERE like_with_case(?1, x, ?2) ORDER BY n"
               : "SELECT n FROM t WHERE like_with_case(?1, x) ORDER BY n",
    };
    for (int withCase = 0; withCase < 2; ++withCase) {
        sqlite3_stmt *select = nullptr;
        check(sqlite3_prepare_v2(db, queries[withCase], -1, &select, nullptr) == SQLITE_OK);
        // Twice: the second run finds the pattern kept from the first.
        for (int run = 0; run < 2; ++run) {
            sqlite3_bind_text(select, 1, pattern.data(), int(pattern.size()), SQLITE_TRANSIENT);
            if (escape)
                sqlite3_bind_text(select, 2, escapeText.data(), int(escapeText.size()), SQLITE_TRANSIENT);
            std::vector<size_t> found;
            while (sqlite3_step(select) == SQLITE_ROW)
                found.push_back(size_t(sqlite3_column_int64(select, 0)));
            std::vector<size_t> expected;
            for (size_t i = 0; i < texts.size(); ++i)
                if (plainLike(pattern, texts[i], escape, withCase == 0))
                    expected.push_back(i);
            check(found == expected);
            sqlite3_reset(select);
        }
        sqlite3_finalize(select);
    }

    // The column sorts as the collation does; "=" holds where it says equal.
    sqlite3_stmt *ordered = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT x FROM t ORDER BY x, n", -1, &ordered, nullptr) == SQLITE_OK);
    std::string previous;
    bool first = true;
    while (sqlite3_step(ordered) == SQLITE_ROW) {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(ordered, 0));
        const std::string now(bytes ? bytes : "", size_t(sqlite3_column_bytes(ordered, 0)));
        check(first || plainCompare(previous, now) <= 0);
        previous = now;
        first = false;
    }
    sqlite3_finalize(ordered);
    sqlite3_stmt *equal = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE x = ?1", -1, &equal, nullptr) == SQLITE_OK);
    sqlite3_bind_text(equal, 1, pattern.data(), int(pattern.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(equal) == SQLITE_ROW);
    const auto equals = size_t(sqlite3_column_int64(equal, 0));
    sqlite3_finalize(equal);
    check(equals == size_t(std::count_if(texts.begin(), texts.end(),
                                         [&](const std::string &t) { return plainCompare(pattern, t) == 0; })));
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the escape; then texts, each led by its length
    // (a byte); the first text is also the pattern.
    if (size == 0)
        return 0;
    static const char32_t escapes[] = {0, '\\', '%', '_', 'a', 'A', 0xE9, 0x17F, 0x212A, 0x1F600};
    const char32_t escape = escapes[data[0] % std::size(escapes)];
    std::vector<std::string> texts;
    for (size_t at = 1; at < size && texts.size() < 16;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        texts.emplace_back(reinterpret_cast<const char *>(data + at + 1), length);
        at += 1 + length;
    }
    if (texts.empty())
        return 0;
    const std::string &pattern = texts.front();

    const ado::LikePattern ignoringCase(pattern, escape, true);
    const ado::LikePattern withCase(pattern, escape, false);
    for (const std::string &text : texts) {
        check(ignoringCase.matches(text) == plainLike(pattern, text, escape, true));
        check(withCase.matches(text) == plainLike(pattern, text, escape, false));
        check(ado::likeMatch(pattern, text, escape) == plainLike(pattern, text, escape, true));
    }
    // The long texts the word search reads sixteen bytes at a time.
    const std::string joined = texts.size() > 1 ? texts[1] + texts.back() + texts[1] : std::string();
    check(ignoringCase.matches(joined) == plainLike(pattern, joined, escape, true));

    std::u32string literal;
    QString found;
    const bool hasLiteral = plainLiteral(pattern, escape, &literal);
    check(ado::likeLiteral(pattern, escape, &found) == hasLiteral);
    if (hasLiteral) {
        const std::string literalText = QString::fromUcs4(literal.data(), qsizetype(literal.size())).toStdString();
        if (validUtf8(pattern))
            check(found == QString::fromUcs4(literal.data(), qsizetype(literal.size())));
        if (validUtf8(pattern))
            check(withCase.matches(literalText) && ignoringCase.matches(literalText));
    }

    std::vector<PlainKeys> plain;
    std::vector<std::string> keys;
    for (const std::string &text : texts) {
        plain.push_back(plainKeys(text));
        keys.push_back(ado::collationKey(text));
        if (validUtf8(text))
            check(ado::collationKey(QString::fromStdString(text)) == keys.back());
    }
    for (size_t a = 0; a < texts.size(); ++a) {
        for (size_t b = 0; b < texts.size(); ++b) {
            const int expected = plainCompare(plain[a], plain[b]);
            check(sign(ado::compareText(texts[a], texts[b])) == expected);
            check(sign(keys[a].compare(keys[b])) == expected);
        }
    }

    checkThroughSqlite(pattern, escape, texts);
    return 0;
}

#include "platform/ado/textrules.h"

#include <QChar>
#include <sqlite3.h>
#include <vector>

namespace ado {
namespace {

// Reads UTF-8 one code point at a time; malformed bytes read as U+FFFD.
struct Utf8Reader {
    const unsigned char *p;
    const unsigned char *end;

    Utf8Reader(std::string_view s)
        : p(reinterpret_cast<const unsigned char *>(s.data())), end(p + s.size())
    {
    }
    bool atEnd() const { return p >= end; }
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
            return 0xFFFD;
        }
        for (int i = 0; i < extra; ++i) {
            if (p >= end || (*p & 0xC0) != 0x80)
                return 0xFFFD;
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        return cp;
    }
};

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

bool isMark(char32_t c)
{
    const auto cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
        || cat == QChar::Mark_Enclosing;
}

// The plain letter under a folded character: canonical decompositions are
// followed to their first character; a lone combining mark has none (0).
char32_t base(char32_t c)
{
    for (int depth = 0; depth < 4 && c >= 0x80; ++depth) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            break;
        const QString d = QChar::decomposition(c);
        if (d.isEmpty())
            break;
        c = d.at(0).isHighSurrogate() && d.size() > 1 ? QChar::surrogateToUcs4(d.at(0), d.at(1))
                                                      : d.at(0).unicode();
    }
    return isMark(c) ? 0 : c;
}

struct Keys {
    std::vector<char32_t> primary; // base letters
    std::vector<char32_t> folded;
};

Keys keysOf(std::string_view s)
{
    Keys k;
    Utf8Reader r(s);
    while (!r.atEnd()) {
        const char32_t f = fold(r.next());
        k.folded.push_back(f);
        if (const char32_t b = base(f))
            k.primary.push_back(b);
    }
    return k;
}

int compareSequences(const std::vector<char32_t> &a, const std::vector<char32_t> &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int collate(void *, int n1, const void *s1, int n2, const void *s2)
{
    return compareText(std::string_view(static_cast<const char *>(s1), size_t(n1)),
                       std::string_view(static_cast<const char *>(s2), size_t(n2)));
}

struct PatternToken {
    enum Kind { Any, One, Literal, Broken } kind;
    char32_t c = 0;
};

PatternToken readToken(Utf8Reader &p, char32_t escape)
{
    const char32_t c = p.next();
    if (escape && c == escape) {
        if (p.atEnd())
            return {PatternToken::Broken};
        return {PatternToken::Literal, fold(p.next())};
    }
    if (c == '%')
        return {PatternToken::Any};
    if (c == '_')
        return {PatternToken::One};
    return {PatternToken::Literal, fold(c)};
}

// The escape argument of LIKE ... ESCAPE: exactly one character.
bool escapeOf(sqlite3_value *v, char32_t *escape)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    if (!text)
        return false;
    Utf8Reader r(std::string_view(text, size_t(sqlite3_value_bytes(v))));
    if (r.atEnd())
        return false;
    *escape = r.next();
    return r.atEnd();
}

std::string_view textOf(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    }
    char32_t escape = 0;
    if (argc == 3 && !escapeOf(argv[2], &escape))
        return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    const std::string_view pattern = textOf(argv[0]);
    const std::string_view text = textOf(argv[1]);
    sqlite3_result_int(ctx, likeMatch(pattern, text, escape) ? 1 : 0);
}

void likeLiteralFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL && !escapeOf(argv[1], &escape))
        return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    QString literal;
    if (!likeLiteral(textOf(argv[0]), escape, &literal))
        return sqlite3_result_null(ctx);
    const QByteArray utf8 = literal.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

int compareText(std::string_view a, std::string_view b)
{
    // Most catalogue texts are ASCII: compare folded bytes until a character
    // outside ASCII turns up, then compare the rest with the full rules (the
    // common ASCII prefix is equal under both keys).
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80)
            break;
        const char32_t fa = fold(ca), fb = fold(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (i == n && (i == a.size() || i == b.size())) {
        const bool aRest = i < a.size(), bRest = i < b.size();
        if (!aRest && !bRest)
            return 0;
        // A longer text whose rest is only combining marks still sorts by its
        // accents: fall through to the full rules for that rest.
        if (aRest ? static_cast<unsigned char>(a[i]) < 0x80 : static_cast<unsigned char>(b[i]) < 0x80)
            return aRest ? 1 : -1;
    }
    const Keys ka = keysOf(a.substr(i));
    const Keys kb = keysOf(b.substr(i));
    if (const int c = compareSequences(ka.primary, kb.primary))
        return c;
    return compareSequences(ka.folded, kb.folded);
}

bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape)
{
    Utf8Reader p(pattern), t(text);
    // The classic wildcard walk: on a mismatch, go back to the last "%" and let
    // it swallow one more character. At most pattern x text steps.
    bool haveStar = false;
    Utf8Reader starP = p, starT = t;
    while (!t.atEnd()) {
        if (!p.atEnd()) {
            Utf8Reader afterToken = p;
            const PatternToken tok = readToken(afterToken, escape);
            if (tok.kind == PatternToken::Any) {
                haveStar = true;
                p = afterToken;
                starP = p;
                starT = t;
                continue;
            }
            if (tok.kind == PatternToken::One) {
                t.next();
                p = afterToken;
                continue;
            }
            if (tok.kind == PatternToken::Literal) {
                Utf8Reader afterText = t;
                if (fold(afterText.next()) == tok.c) {
                    t = afterText;
                    p = afterToken;
                    continue;
                }
            }
        }
        if (!haveStar)
            return false;
        starT.next();
        t = starT;
        p = starP;
    }
    while (!p.atEnd()) {
        if (readToken(p, escape).kind != PatternToken::Any)
            return false;
    }
    return true;
}

bool likeLiteral(std::string_view pattern, char32_t escape, QString *literal)
{
    literal->clear();
    Utf8Reader p(pattern);
    while (!p.atEnd()) {
        const char32_t c = p.next();
        if (escape && c == escape) {
            if (p.atEnd())
                return false;
            const char32_t lit = p.next();
            literal->append(QStringView(QChar::fromUcs4(lit)));
        } else if (c == '%' || c == '_') {
            return false;
        } else {
            literal->append(QStringView(QChar::fromUcs4(c)));
        }
    }
    return true;
}

int installTextRules(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, collate);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like_literal", 2, flags, nullptr, likeLiteralFunction,
                                     nullptr, nullptr);
    return rc;
}

} // namespace ado

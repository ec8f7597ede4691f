#include "platform/ado/textrules.h"

#include <QChar>
#include <sqlite3.h>
#include <vector>

namespace ado {
namespace {

// The next character of UTF-8 text at `p`; malformed bytes read as U+FFFD.
inline char32_t decodeNext(const unsigned char *&p, const unsigned char *end)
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

// Reads UTF-8 one code point at a time.
struct Utf8Reader {
    const unsigned char *p;
    const unsigned char *end;

    Utf8Reader(std::string_view s)
        : p(reinterpret_cast<const unsigned char *>(s.data())), end(p + s.size())
    {
    }
    bool atEnd() const { return p >= end; }
    char32_t next() { return decodeNext(p, end); }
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

// Tokens of a compiled pattern besides its literal characters, which are
// code points (below 0x200000 even for malformed UTF-8).
constexpr char32_t kAnyRun = 0xFFFFFFFF; // "%"
constexpr char32_t kAnyOne = 0xFFFFFFFE; // "_"
constexpr char32_t kNothing = 0xFFFFFFFD; // an escape at the very end: matches no text

bool isLiteral(char32_t token)
{
    return token < kNothing;
}

// fold() of every character of one or two UTF-8 bytes.
const char32_t *foldTable()
{
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(0x800);
        for (char32_t c = 0; c < 0x800; ++c)
            t[c] = fold(c);
        return t;
    }();
    return table.data();
}

// The next character of the text, folded when case is ignored.
template <bool IgnoreCase>
inline char32_t nextKey(const unsigned char *&p, const unsigned char *end, const char32_t *folds)
{
    if constexpr (!IgnoreCase) {
        return decodeNext(p, end);
    } else {
        if (*p < 0x80)
            return folds[*p++];
        const char32_t c = decodeNext(p, end);
        return c < 0x800 ? folds[c] : fold(c);
    }
}

// The first character at or after `t` whose key is `wanted`; null when none.
template <bool IgnoreCase>
const unsigned char *seek(const unsigned char *t, const unsigned char *end, char32_t wanted,
                          const char32_t *folds)
{
    while (t < end) {
        if (*t < 0x80) {
            if ((IgnoreCase ? folds[*t] : char32_t(*t)) == wanted)
                return t;
            ++t;
            continue;
        }
        const unsigned char *at = t;
        if (nextKey<IgnoreCase>(t, end, folds) == wanted)
            return at;
    }
    return nullptr;
}

// The classic wildcard walk: on a mismatch, go back to the last "%" and let it
// swallow one more character. A "%" followed by a literal skips straight to
// the next place that literal can match, which is where the walk would get to
// one character at a time. At most pattern x text steps.
template <bool IgnoreCase>
bool walk(const std::vector<char32_t> &tokens, std::string_view text)
{
    const char32_t *folds = IgnoreCase ? foldTable() : nullptr;
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *const end = t + text.size();
    const char32_t *tok = tokens.data();
    const char32_t *const tokEnd = tok + tokens.size();
    const char32_t *starTok = nullptr;
    const unsigned char *starT = nullptr;
    // Moves the place the last "%" resumes from to where its next token can match.
    auto resume = [&]() {
        if (starTok < tokEnd && isLiteral(*starTok))
            starT = seek<IgnoreCase>(starT, end, *starTok, folds);
        return starT != nullptr;
    };
    while (t < end) {
        if (tok < tokEnd) {
            const char32_t k = *tok;
            if (k == kAnyRun) {
                starTok = ++tok;
                if (starTok == tokEnd) // a "%" at the end takes whatever is left
                    return true;
                starT = t;
                if (!resume())
                    return false;
                t = starT;
                continue;
            }
            if (k == kAnyOne) {
                decodeNext(t, end);
                ++tok;
                continue;
            }
            if (k != kNothing) {
                const unsigned char *after = t;
                if (nextKey<IgnoreCase>(after, end, folds) == k) {
                    t = after;
                    ++tok;
                    continue;
                }
            }
        }
        if (!starTok)
            return false;
        decodeNext(starT, end);
        if (!resume())
            return false;
        t = starT;
        tok = starTok;
    }
    for (; tok < tokEnd; ++tok) {
        if (*tok != kAnyRun)
            return false;
    }
    return true;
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

// like(pattern, text [, escape]), and like_with_case with the same arguments.
// The pattern is made ready once per statement and kept with it.
template <bool IgnoreCase>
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
    auto *kept = static_cast<const LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!kept || !kept->madeFrom(pattern, escape, IgnoreCase)) {
        sqlite3_set_auxdata(ctx, 0, new LikePattern(pattern, escape, IgnoreCase),
                            [](void *made) { delete static_cast<LikePattern *>(made); });
        // SQLite may drop it at once when memory is short.
        kept = static_cast<const LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!kept)
            return sqlite3_result_int(ctx, LikePattern(pattern, escape, IgnoreCase).matches(text) ? 1 : 0);
    }
    sqlite3_result_int(ctx, kept->matches(text) ? 1 : 0);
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

LikePattern::LikePattern(std::string_view pattern, char32_t escape, bool ignoreCase)
    : source_(pattern), escape_(escape), ignoreCase_(ignoreCase)
{
    tokens_.reserve(pattern.size());
    Utf8Reader p(pattern);
    while (!p.atEnd()) {
        char32_t c = p.next();
        if (escape && c == escape) {
            if (p.atEnd()) {
                tokens_.push_back(kNothing);
                break;
            }
            c = p.next();
        } else if (c == '%') {
            if (tokens_.empty() || tokens_.back() != kAnyRun) // "%%" is "%"
                tokens_.push_back(kAnyRun);
            continue;
        } else if (c == '_') {
            tokens_.push_back(kAnyOne);
            continue;
        }
        tokens_.push_back(ignoreCase ? fold(c) : c);
    }
}

bool LikePattern::matches(std::string_view text) const
{
    return ignoreCase_ ? walk<true>(tokens_, text) : walk<false>(tokens_, text);
}

bool LikePattern::madeFrom(std::string_view pattern, char32_t escape, bool ignoreCase) const
{
    return escape == escape_ && ignoreCase == ignoreCase_ && pattern == source_;
}

bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape)
{
    return LikePattern(pattern, escape, true).matches(text);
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
    for (int args : {2, 3}) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, "like", args, flags, nullptr, likeFunction<true>, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, "like_with_case", args, flags, nullptr, likeFunction<false>, nullptr,
                                         nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like_literal", 2, flags, nullptr, likeLiteralFunction,
                                     nullptr, nullptr);
    return rc;
}

} // namespace ado

#include "platform/ado/textrules.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <sqlite3.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes where a character keyed `wanted` may begin: its ASCII forms, and
// every byte outside ASCII, whose character is read in full (it may fold to
// an ASCII letter, as the Kelvin sign does to "k"). An ASCII byte is always a
// character of its own.
struct Candidates {
    unsigned char lower;
    unsigned char upper; // both 0x80 when `wanted` is not ASCII
};

// The offset of the first candidate among the `count` bytes at `t`; `count`
// when there is none. Sixteen bytes at a time where the processor can.
inline size_t firstCandidate(const unsigned char *t, size_t count, Candidates c)
{
#if defined(__SSE2__)
    const __m128i lower = _mm_set1_epi8(static_cast<char>(c.lower));
    const __m128i upper = _mm_set1_epi8(static_cast<char>(c.upper));
    auto stops = [&](const unsigned char *block16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block16));
        // The high bit of each byte: outside ASCII, or equal to a form.
        return unsigned(_mm_movemask_epi8(
            _mm_or_si128(bytes, _mm_or_si128(_mm_cmpeq_epi8(bytes, lower), _mm_cmpeq_epi8(bytes, upper)))));
    };
    size_t at = 0;
    for (; count - at >= 16; at += 16) {
        if (const unsigned found = stops(t + at))
            return at + size_t(std::countr_zero(found));
    }
    if (at < count) {
        // The last sixteen bytes again, less those already looked at; a
        // shorter text through a copy.
        unsigned found;
        if (count >= 16) {
            found = stops(t + count - 16) >> (16 - (count - at));
        } else {
            // Copied in at most two overlapping pieces of a fixed size,
            // which the compiler does without a library call.
            alignas(16) unsigned char rest[16] = {};
            if (count >= 8) {
                std::memcpy(rest, t, 8);
                std::memcpy(rest + count - 8, t + count - 8, 8);
            } else if (count >= 4) {
                std::memcpy(rest, t, 4);
                std::memcpy(rest + count - 4, t + count - 4, 4);
            } else {
                for (size_t i = 0; i < count; ++i)
                    rest[i] = t[i];
            }
            found = stops(rest) & ((1u << count) - 1);
        }
        if (found)
            return at + size_t(std::countr_zero(found));
    }
    return count;
#else
    for (size_t at = 0; at < count; ++at) {
        if (t[at] >= 0x80 || t[at] == c.lower || t[at] == c.upper)
            return at;
    }
    return count;
#endif
}

// The first character at or after `t` whose key is `wanted`; null when none.
template <bool IgnoreCase>
const unsigned char *seek(const unsigned char *t, const unsigned char *end, char32_t wanted,
                          const char32_t *folds)
{
    const auto lower = static_cast<unsigned char>(wanted < 0x80 ? wanted : 0x80);
    const auto upper = static_cast<unsigned char>(IgnoreCase && lower >= 'a' && lower <= 'z' ? lower - 32 : lower);
    while (t < end) {
        t += firstCandidate(t, size_t(end - t), {lower, upper});
        if (t >= end)
            break;
        if (*t < 0x80)
            return t;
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
bool walk(const std::vector<char32_t> &tokens, std::string_view text, const char32_t *folds)
{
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

// The search a "%...%" pattern of plain characters stands for, the commonest
// pattern of all (a word searched in a field): whether `needle` occurs in the
// text. It matches exactly as the walk does, with less to decide per step.
template <bool IgnoreCase>
bool contains(const char32_t *needle, size_t length, std::string_view text, const char32_t *folds)
{
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *const end = t + text.size();
    while ((t = seek<IgnoreCase>(t, end, needle[0], folds))) {
        const unsigned char *p = t;
        nextKey<IgnoreCase>(p, end, folds); // the first character, found by seek
        size_t matched = 1;
        while (matched < length && p < end && nextKey<IgnoreCase>(p, end, folds) == needle[matched])
            ++matched;
        if (matched == length)
            return true;
        if (p >= end) // the text ran out: a later start has less of it
            return false;
        decodeNext(t, end);
    }
    return false;
}

// The ASCII characters that some character outside ASCII folds to (the long
// s to "s", the Kelvin sign to "k"), read once from Unicode's tables.
const std::array<bool, 0x80> &foldedFromOutsideAscii()
{
    static const std::array<bool, 0x80> table = [] {
        std::array<bool, 0x80> t{};
        const char32_t *folds = foldTable();
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (const char32_t f = c < 0x800 ? folds[c] : fold(c); f < 0x80)
                t[f] = true;
        }
        return t;
    }();
    return table;
}

enum class Found { No, Yes, Unsure };

// Whether the `m` ASCII bytes `needle` occur in the `n` bytes at `t`, each
// text byte taken with `bits` of its place in the needle set (0x20 turns
// an upper case letter into its lower case). An ASCII byte of UTF-8 is a
// character of its own and the bytes of a longer character are outside
// ASCII, so a match of bytes is a match of characters. A character outside
// ASCII can still stand where a match begins or goes on: a malformed, overlong
// one reads as an ASCII character ("\xC1\x81" as "A"), and with
// `OutsideMatters` any of them might fold to one of the needle's. There the
// answer is Unsure, for the full comparison to settle.
//
// The text is read sixteen aligned bytes at a time, the first and last block
// partly outside it: an aligned block never crosses into another page, so
// those bytes can be read, and their answers are masked off. This is the one
// read the address sanitizer would take for a fault.
template <bool OutsideMatters>
#if defined(__SSE2__)
__attribute__((no_sanitize("address")))
#endif
Found searchBytes(const unsigned char *t, size_t n, const unsigned char *needle, const unsigned char *bits, size_t m)
{
    if (m > n)
        return Found::No; // every character is a byte or more
    const unsigned char *const end = t + n;
    const unsigned char *const last = end - m; // the last place a match can begin
    // Whether the character at `at`, outside ASCII, leaves the answer open.
    auto unsure = [end](const unsigned char *at) { return OutsideMatters || decodeNext(at, end) < 0x80; };
    // The rest of the needle at `at`, whose first byte matched.
    auto matchesAt = [&](const unsigned char *at) {
        size_t j = 1;
        while (j < m && (at[j] | bits[j]) == needle[j])
            ++j;
        if (j == m)
            return Found::Yes;
        return at[j] >= 0x80 && unsure(at + j) ? Found::Unsure : Found::No;
    };
#if defined(__SSE2__)
    const auto *block = reinterpret_cast<const unsigned char *>(reinterpret_cast<std::uintptr_t>(t) & ~std::uintptr_t(15));
    const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
    const __m128i firstBits = _mm_set1_epi8(static_cast<char>(bits[0]));
    unsigned keep = ~0u << (t - block); // none of the bytes before the text
    for (;; block += 16) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i *>(block));
        __m128i stops = _mm_cmpeq_epi8(_mm_or_si128(bytes, firstBits), first);
        if constexpr (OutsideMatters) {
            stops = _mm_or_si128(stops, bytes); // the high bit of every byte outside ASCII
        } else {
            // The first bytes of the characters that may be overlong ASCII:
            // 0xC0 and 0xC1, 0xE0 and 0xF0.
            const __m128i twoBytes = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(char(0xFE))),
                                                    _mm_set1_epi8(char(0xC0)));
            const __m128i longer = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(char(0xEF))),
                                                  _mm_set1_epi8(char(0xE0)));
            stops = _mm_or_si128(stops, _mm_or_si128(twoBytes, longer));
        }
        unsigned found = unsigned(_mm_movemask_epi8(stops)) & keep;
        keep = ~0u;
        const bool lastBlock = last - block < 16;
        if (lastBlock)
            found &= (2u << (last - block)) - 1; // none after the last place
        for (; found; found &= found - 1) {
            const unsigned char *at = block + std::countr_zero(found);
            if (*at >= 0x80) {
                if (unsure(at))
                    return Found::Unsure;
            } else if (const Found f = matchesAt(at); f != Found::No) {
                return f;
            }
        }
        if (lastBlock)
            return Found::No;
    }
#else
    for (const unsigned char *at = t; at <= last; ++at) {
        if (*at >= 0x80) {
            if (unsure(at))
                return Found::Unsure;
        } else if ((*at | bits[0]) == needle[0]) {
            if (const Found f = matchesAt(at); f != Found::No)
                return f;
        }
    }
    return Found::No;
#endif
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

// Whether two short texts hold the same bytes, without a library call: the
// patterns of a statement are compared on every test of every row.
inline bool sameBytes(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    auto word = [](const char *p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    for (size_t i = 0; i + 8 < n; i += 8) {
        if (word(a.data() + i) != word(b.data() + i))
            return false;
    }
    return word(a.data() + n - 8) == word(b.data() + n - 8);
}

// The patterns made ready on one connection for one of the LIKE functions,
// found again by their text: the tests of a statement (a word in each field)
// share them row after row. A statement with more patterns than it holds
// makes some anew, as one whose pattern changes from row to row does.
//
// A test whose pattern stays the same over a run of its statement (a bound
// value) is also handed its pattern to keep, through SQLite's auxiliary data,
// and finds it there on the next rows without reading or comparing the
// pattern. An entry so handed out is not replaced until SQLite gives it back.
class PatternCache {
public:
    struct Entry {
        std::string text;
        char32_t escape = 0;
        std::unique_ptr<LikePattern> made;
        int handedOut = 0; // tests keeping it
        // SQLite gave it back right after the test it was handed to: the
        // pattern changes from row to row, where handing it out only costs.
        bool changes = false;
    };

    explicit PatternCache(bool ignoreCase) : ignoreCase_(ignoreCase) {}

    // The entry holding `pattern`, made when there is none. Null when every
    // entry is handed out: the pattern is then made in `spare`.
    Entry *find(std::string_view pattern, char32_t escape, std::unique_ptr<LikePattern> &spare)
    {
        for (Entry &e : entries_) {
            if (e.made && e.escape == escape && sameBytes(e.text, pattern))
                return &e;
        }
        for (size_t tried = 0; tried < entries_.size(); ++tried) {
            Entry &e = entries_[next_];
            next_ = (next_ + 1) % entries_.size();
            if (e.handedOut == 0) {
                e.made = std::make_unique<LikePattern>(pattern, escape, ignoreCase_);
                e.text.assign(pattern);
                e.escape = escape;
                e.changes = false;
                return &e;
            }
        }
        spare = std::make_unique<LikePattern>(pattern, escape, ignoreCase_);
        return nullptr;
    }

private:
    std::array<Entry, 16> entries_;
    size_t next_ = 0; // the entry a new pattern takes
    const bool ignoreCase_;
};

// The entry handed out by the LIKE test running on this thread, until the
// next test begins.
thread_local const PatternCache::Entry *g_handedJustNow = nullptr;

void giveBack(void *handed)
{
    auto *e = static_cast<PatternCache::Entry *>(handed);
    --e->handedOut;
    if (e == g_handedJustNow)
        e->changes = true;
}

// like(pattern, text [, escape]), and like_with_case with the same arguments.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    g_handedJustNow = nullptr;
    const auto *textText = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    if (!textText || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL))
        return sqlite3_result_null(ctx);
    const std::string_view text(textText, size_t(sqlite3_value_bytes(argv[1])));
    // A pattern kept from an earlier row is one that is not NULL.
    const auto *kept = static_cast<const PatternCache::Entry *>(sqlite3_get_auxdata(ctx, 0));
    if (!kept && sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3 && !escapeOf(argv[2], &escape))
        return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    if (kept && kept->escape == escape)
        return sqlite3_result_int(ctx, kept->made->matches(text) ? 1 : 0);

    const auto *patternText = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!patternText)
        return sqlite3_result_null(ctx);
    const std::string_view pattern(patternText, size_t(sqlite3_value_bytes(argv[0])));
    auto *cache = static_cast<PatternCache *>(sqlite3_user_data(ctx));
    std::unique_ptr<LikePattern> spare;
    PatternCache::Entry *e = cache->find(pattern, escape, spare);
    const bool matched = (e ? *e->made : *spare).matches(text);
    if (e && !e->changes) {
        ++e->handedOut;
        g_handedJustNow = e;
        sqlite3_set_auxdata(ctx, 0, e, giveBack);
    }
    sqlite3_result_int(ctx, matched ? 1 : 0);
}

// The text `pattern` stands for when it has no wildcard outside an escape,
// as UTF-8: its bytes with the escapes left out. The scan asks this for every
// file it meets, so runs without an escape are copied whole.
bool literalBytes(std::string_view pattern, char32_t escape, std::string *literal)
{
    literal->clear();
    literal->reserve(pattern.size());
    Utf8Reader p(pattern);
    const unsigned char *run = p.p; // the start of the bytes not copied yet
    while (!p.atEnd()) {
        // An ASCII byte is a character of its own: only those can be the
        // wildcards, and the usual escape ("\\") is one of them.
        if (*p.p < 0x80 && *p.p != escape && *p.p != '%' && *p.p != '_') {
            ++p.p;
            continue;
        }
        const unsigned char *at = p.p;
        const char32_t c = p.next();
        if (escape && c == escape) {
            if (p.atEnd())
                return false;
            literal->append(reinterpret_cast<const char *>(run), size_t(at - run));
            run = p.p;
            p.next();
        } else if (c == '%' || c == '_') {
            return false;
        }
    }
    literal->append(reinterpret_cast<const char *>(run), size_t(p.p - run));
    return true;
}

void likeLiteralFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL && !escapeOf(argv[1], &escape))
        return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    // Asked for every file a scan meets: the buffer is kept between calls.
    thread_local std::string literal;
    if (!literalBytes(textOf(argv[0]), escape, &literal))
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, literal.data(), int(literal.size()), SQLITE_TRANSIENT);
}

} // namespace

int compareText(std::string_view a, std::string_view b)
{
    // Most catalogue texts are ASCII: compare folded bytes until a character
    // outside ASCII turns up, then compare the rest with the full rules (the
    // common ASCII prefix is equal under both keys). A NUL is no letter, so it
    // is weighed by the full rules too.
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80 || ca == 0 || cb == 0)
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

namespace {

// Appends `c` + 1 as UTF-8 (UTF-8 keeps the order of code points).
void putKeyCharacter(std::string &to, char32_t c)
{
    const char32_t v = c + 1;
    if (v < 0x80) {
        to.push_back(char(v));
    } else if (v < 0x800) {
        to.push_back(char(0xC0 | (v >> 6)));
        to.push_back(char(0x80 | (v & 0x3F)));
    } else if (v < 0x10000) {
        to.push_back(char(0xE0 | (v >> 12)));
        to.push_back(char(0x80 | ((v >> 6) & 0x3F)));
        to.push_back(char(0x80 | (v & 0x3F)));
    } else {
        to.push_back(char(0xF0 | (v >> 18)));
        to.push_back(char(0x80 | ((v >> 12) & 0x3F)));
        to.push_back(char(0x80 | ((v >> 6) & 0x3F)));
        to.push_back(char(0x80 | (v & 0x3F)));
    }
}

// The key of a text whose folded characters `walk` hands, one by one, to the
// function it is given: the base letters, a zero byte, the folded characters,
// as compareText weighs them. Each character is one more than its code point,
// so that the zero byte sorts before any character and a shorter sequence
// before a longer one it begins.
template <typename Walk>
std::string keyOf(size_t length, Walk walk)
{
    std::string key;
    key.reserve(2 * length + 1);
    walk([&](char32_t folded) {
        if (folded < 0x80) {
            if (folded)
                putKeyCharacter(key, folded); // ASCII is its own base letter
        } else if (const char32_t b = base(folded)) {
            putKeyCharacter(key, b);
        }
    });
    key.push_back('\0');
    walk([&](char32_t folded) { putKeyCharacter(key, folded); });
    return key;
}

} // namespace

std::string collationKey(std::string_view text)
{
    return keyOf(text.size(), [text](auto &&each) {
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        const auto *end = p + text.size();
        while (p < end)
            each(fold(decodeNext(p, end)));
    });
}

std::string collationKey(QStringView text)
{
    return keyOf(text.size(), [text](auto &&each) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
            else if (QChar::isSurrogate(c))
                c = 0xFFFD; // a lone surrogate, as malformed UTF-8 reads
            each(fold(c));
        }
    });
}

LikePattern::LikePattern(std::string_view pattern, char32_t escape, bool ignoreCase)
    : escape_(escape), ignoreCase_(ignoreCase), folds_(foldTable())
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
    contains_ = tokens_.size() >= 3 && tokens_.front() == kAnyRun && tokens_.back() == kAnyRun
             && std::all_of(tokens_.begin() + 1, tokens_.end() - 1, isLiteral);
    if (contains_ && std::all_of(tokens_.begin() + 1, tokens_.end() - 1, [](char32_t c) { return c < 0x80; })) {
        byteSearch_ = ByteSearch::AnyText;
        for (auto c = tokens_.begin() + 1; c != tokens_.end() - 1; ++c) {
            needle_.push_back(char(*c));
            // Folded, a letter is in lower case: its upper case differs by 0x20.
            caseBits_.push_back(ignoreCase && *c >= 'a' && *c <= 'z' ? 0x20 : 0);
            if (ignoreCase && foldedFromOutsideAscii()[*c])
                byteSearch_ = ByteSearch::AsciiText;
        }
    }
}

bool LikePattern::matches(std::string_view text) const
{
    if (byteSearch_ != ByteSearch::No) {
        const auto *t = reinterpret_cast<const unsigned char *>(text.data());
        const auto *needle = reinterpret_cast<const unsigned char *>(needle_.data());
        const auto *bits = reinterpret_cast<const unsigned char *>(caseBits_.data());
        const Found found = byteSearch_ == ByteSearch::AnyText
                              ? searchBytes<false>(t, text.size(), needle, bits, needle_.size())
                              : searchBytes<true>(t, text.size(), needle, bits, needle_.size());
        if (found != Found::Unsure)
            return found == Found::Yes;
    }
    if (contains_) {
        const char32_t *needle = tokens_.data() + 1;
        const size_t length = tokens_.size() - 2;
        return ignoreCase_ ? contains<true>(needle, length, text, folds_) : contains<false>(needle, length, text, folds_);
    }
    return ignoreCase_ ? walk<true>(tokens_, text, folds_) : walk<false>(tokens_, text, folds_);
}

bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape)
{
    return LikePattern(pattern, escape, true).matches(text);
}

bool likeLiteral(std::string_view pattern, char32_t escape, QString *literal)
{
    std::string bytes;
    const bool found = literalBytes(pattern, escape, &bytes);
    *literal = found ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size())) : QString();
    return found;
}

int installTextRules(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, collate);
    auto forget = [](void *cache) { delete static_cast<PatternCache *>(cache); };
    const struct {
        const char *name;
        bool ignoreCase;
    } likes[] = {{"like", true}, {"like_with_case", false}};
    for (const auto &like : likes) {
        for (int args : {2, 3}) {
            if (rc == SQLITE_OK)
                rc = sqlite3_create_function_v2(db, like.name, args, flags, new PatternCache(like.ignoreCase),
                                                likeFunction, nullptr, nullptr, forget);
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like_literal", 2, flags, nullptr, likeLiteralFunction,
                                     nullptr, nullptr);
    return rc;
}

} // namespace ado

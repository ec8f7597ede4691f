/*
 * Works out from the source text alone which section and key the GetTranslation calls ask for.
 * Each file read has its comments blanked and its named literal constants gathered, and then
 * Scanner goes through the calls. A call written with literals gives a key at once; one fed by the
 * parameters of the function around it is followed outward to that function's callers until
 * literals turn up. Positions are offsets into the blanked text, which keeps the length of the
 * original, so the quote marks and line numbers stay in step with it. Matching rests on patterns
 * and bracket counting, not on a parser.
 */
#include "shipped/translation_calls.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace shipped_testing {

namespace {

// The code with its comments blanked (line breaks kept, so lines still
// count), and which characters lie inside a string or character literal.
struct Code {
    QString text;
    // Runs parallel to `text`, one flag for each character, the delimiting quotes included; the
    // bracket counters skip flagged characters, so a ")" in a caption closes nothing.
    std::vector<bool> quoted;
};

// One pass from left to right, deciding at each character whether a comment, a raw string, a plain
// literal or ordinary code starts there. Blanking writes spaces over characters and never removes
// any, so `quoted`, sized from the input, stays valid. Because literals are consumed whole, a "//"
// inside a string does not start a comment.
Code withoutComments(const QString &in)
{
    Code out{in, std::vector<bool>(size_t(in.size()), false)};
    QString &t = out.text;
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t.at(i);
        const QChar next = i + 1 < n ? t.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            while (i < n && t.at(i) != u'\n')
                t[i++] = u' ';
        } else if (c == u'/' && next == u'*') {
            while (i < n && !(t.at(i) == u'*' && i + 1 < n && t.at(i + 1) == u'/')) {
                if (t.at(i) != u'\n')
                    t[i] = u' ';
                ++i;
            }
            for (int k = 0; k < 2 && i < n; ++k)
                t[i++] = u' ';
        } else if (c == u'R' && next == u'"') {
            // A raw string: R"delim( ... )delim"
            const qsizetype open = t.indexOf(u'(', i + 2);
            // The delimiter is whatever stands between the quote and the "(", so R"re(a)b)re" ends
            // only at )re" and not at the first ")". An unclosed raw string is marked to the end
            // of the text.
            const QString close = u')' + t.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = open < 0 ? -1 : t.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            for (qsizetype k = i; k < stop; ++k)
                out.quoted[size_t(k)] = true;
            i = stop;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && t.at(i - 1).isDigit() && next.isLetterOrNumber()))) {
            // A string, or a character literal (not a digit separator: 1'000).
            out.quoted[size_t(i)] = true;
            ++i;
            while (i < n && t.at(i) != c && t.at(i) != u'\n') {
                out.quoted[size_t(i)] = true;
                // A backslash takes the next character with it, so the \" in "a\"b" does not end
                // the string. A line break does end it, which keeps a stray quote from swallowing
                // the lines below.
                if (t.at(i) == u'\\' && i + 1 < n)
                    out.quoted[size_t(++i)] = true;
                ++i;
            }
            if (i < n)
                out.quoted[size_t(i++)] = true;
        } else {
            ++i;
        }
    }
    return out;
}

int lineAt(const QString &text, qsizetype pos)
{
    return int(QStringView(text).left(pos).count(u'\n')) + 1;
}

// The arguments of the call whose "(" is at `open`, split at the commas of
// its own level; nothing when the call does not close.
std::optional<QStringList> argumentsAt(const Code &code, qsizetype open)
{
    const QString &t = code.text;
    QStringList args;
    // `open` must be the index of the "(" itself, which raises the depth to 1. Only commas at that
    // depth split, so f(a, g(b, c)) gives "a" and "g(b, c)".
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < t.size(); ++i) {
        if (code.quoted[size_t(i)])
            continue;
        const QChar c = t.at(i);
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                const QString last = t.mid(start, i - start).trimmed();
                // Keeps f() an empty list rather than a list of one empty argument.
                if (!last.isEmpty() || !args.isEmpty())
                    args << last;
                return args;
            }
        } else if (c == u',' && depth == 1) {
            args << t.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return std::nullopt;
}

// Names bound to one literal text in the file; a name bound to two texts is
// no constant.
QHash<QString, QString> constantsOf(const QString &text)
{
    // The three forms in turn: a name assigned from a wrapped literal, a QLatin1String or view
    // built with its text, and a char array or pointer set to a plain literal.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(
            R"re(\b(\w+)\s*=\s*(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\)\s*;)re")),
        QRegularExpression(QStringLiteral(R"re(\bQLatin1String(?:View)?\s+(\w+)\s*[({]\s*"((?:[^"\\]|\\.)*)"\s*[)}])re")),
        QRegularExpression(QStringLiteral(
            R"re(\bchar\s*(?:const\s*)?\*?\s*(?:const\s+)?(\w+)\s*(?:\[\s*\])?\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re")),
    };
    QHash<QString, QString> found;
    // Names with conflicting texts are only noted here and removed after all the patterns have
    // run; removing one at once would let a third binding bring it back. The same text bound twice
    // is no conflict.
    QSet<QString> twice;
    for (const QRegularExpression &re : patterns) {
        for (const QRegularExpressionMatch &m : re.globalMatch(text)) {
            const QString name = m.captured(1), value = m.captured(2);
            if (found.contains(name) && found.value(name) != value)
                twice.insert(name);
            found.insert(name, value);
        }
    }
    for (const QString &name : twice)
        found.remove(name);
    return found;
}

// One argument as far as the text tells: `text` is the caption for Literal and the identifier for
// Name, and stays empty for Unknown.
struct Arg {
    enum Kind { Literal, Name, Unknown } kind = Unknown;
    QString text;
};

QString unescape(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'\\' && i + 1 < s.size())
            ++i;
        out += s.at(i);
    }
    return out;
}

// Peels the wrappers, then tries literal, constant and plain name in that order. An expression of
// another shape, and an empty argument, come back as Unknown.
Arg classify(QString arg, const QHash<QString, QString> &constants)
{
    static const QRegularExpression wrapper(QStringLiteral(
        R"re(^(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|QString)\s*\((.*)\)$)re"),
        QRegularExpression::DotMatchesEverythingOption);
    // One literal, or several that the compiler joins ("a" "b").
    static const QRegularExpression literal(QStringLiteral(R"re(^(?:u?8?"(?:[^"\\]|\\.)*"\s*)+(?:_s|_L1)?$)re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression name(QStringLiteral(R"re(^\w+$)re"));
    arg = arg.trimmed();
    // Wrappers can be nested: QString(QStringLiteral("a")) takes two rounds to become "a". Each
    // round shortens the text, so the loop ends.
    for (QRegularExpressionMatch m = wrapper.match(arg); m.hasMatch(); m = wrapper.match(arg))
        arg = m.captured(1).trimmed();
    if (literal.match(arg).hasMatch()) {
        QString text;
        for (const QRegularExpressionMatch &m : piece.globalMatch(arg))
            text += unescape(m.captured(1));
        return {Arg::Literal, text};
    }
    if (name.match(arg).hasMatch()) {
        // A constant of the file counts as the literal it stands for, so it has to be looked up
        // before the name is taken for a possible parameter.
        if (constants.contains(arg))
            return {Arg::Literal, constants.value(arg)};
        return {Arg::Name, arg};
    }
    return {};
}

// The end of the block that opens at the first "{" from `from`.
qsizetype blockEnd(const Code &code, qsizetype from)
{
    const qsizetype open = code.text.indexOf(u'{', from);
    if (open < 0)
        return -1;
    int depth = 0;
    for (qsizetype i = open; i < code.text.size(); ++i) {
        if (code.quoted[size_t(i)])
            continue;
        if (code.text.at(i) == u'{')
            ++depth;
        else if (code.text.at(i) == u'}' && --depth == 0)
            return i;
    }
    return -1;
}

// A function or a lambda held in a variable, around a place of the code.
struct Helper {
    QString name;
    QStringList parameters;
    // The header's span in the text; resolve() uses it so that the helper's own header is not
    // taken for a call of it.
    qsizetype headerStart = 0;
    qsizetype headerEnd = 0;
    bool local = false; // a lambda, or a function only its own file sees
};

// Position `pos` is inside when some unnamed namespace opens before it and its block closes after
// it. An unclosed block gives -1 and so never counts.
bool inAnonymousNamespace(const Code &code, qsizetype pos)
{
    static const QRegularExpression anonymous(QStringLiteral(R"re(\bnamespace\s*\{)re"));
    for (const QRegularExpressionMatch &m : anonymous.globalMatch(code.text))
        if (m.capturedStart() < pos && blockEnd(code, m.capturedStart()) > pos)
            return true;
    return false;
}

// Of the functions and lambdas whose block spans `pos`, picks the one that starts last, which is
// the innermost. A lambda inside a function therefore wins over the function, and the names of its
// own parameters are the ones compared.
std::optional<Helper> helperAround(const Code &code, qsizetype pos)
{
    static const QRegularExpression lambda(
        QStringLiteral(R"re(\b(?:const\s+)?auto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(([^)]*)\))re"));
    static const QRegularExpression function(QStringLiteral(
        R"re((?:^|[\n;{}])\s*(?:(?:static|inline|constexpr)\s+)*(?:const\s+)?[\w:<>]+[\s*&]+(?:\w+::)*(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?\{)re"));
    static const QStringList keywords{QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                      QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return")};
    std::optional<Helper> best;
    for (const QRegularExpression *re : {&lambda, &function}) {
        for (const QRegularExpressionMatch &m : re->globalMatch(code.text)) {
            // The function pattern also fits "else if (x) {", with "else" as the type and "if" as
            // the name; the keyword list turns such matches away.
            if (m.capturedStart() >= pos || (best && m.capturedStart() < best->headerStart)
                || keywords.contains(m.captured(1)))
                continue;
            // The function pattern has already consumed the "{", so the search steps back one
            // character; the lambda pattern stops at the ")".
            const qsizetype end = blockEnd(code, m.capturedEnd() - (re == &function ? 1 : 0));
            if (end < pos)
                continue; // one that ended before the place
            Helper h{m.captured(1), {}, m.capturedStart(), m.capturedEnd(),
                     // A member function is called unqualified only from its class's file.
                     re == &lambda || m.captured().contains(QLatin1String("static "))
                         || m.captured().contains(QLatin1String("::")) || inAnonymousNamespace(code, m.capturedStart())};
            for (QString p : m.captured(2).split(u',', Qt::SkipEmptyParts)) {
                // Cuts a default value first, then keeps the last word: "int n = 2" gives "n".
                p = p.section(u'=', 0, 0).trimmed();
                static const QRegularExpression last(QStringLiteral(R"re((\w+)\s*$)re"));
                h.parameters << last.match(p).captured(1);
            }
            best = h;
        }
    }
    return best;
}

// Whether the name at `at` is declared or defined there (a type stands
// before it, past any "Class::"), rather than called.
bool declares(const QString &text, qsizetype at)
{
    // Reads backwards from the name. In "QString Foo::bar(" it steps over "Foo::" and finds the
    // word QString, so bar is declared there; in "return bar(" the word is on the list of
    // non-types, so it is a call.
    qsizetype i = at - 1;
    const auto skipBlanks = [&] {
        while (i >= 0 && text.at(i).isSpace())
            --i;
    };
    const auto skipWord = [&] {
        while (i >= 0 && (text.at(i).isLetterOrNumber() || text.at(i) == u'_'))
            --i;
    };
    skipBlanks();
    while (i >= 1 && text.at(i) == u':' && text.at(i - 1) == u':') {
        i -= 2;
        skipWord();
        skipBlanks();
    }
    if (i < 0)
        return false;
    const QChar c = text.at(i);
    // A single "&" belongs to a reference type, a double one is the logical operator before a
    // call.
    if (c == u'&')
        return !(i > 0 && text.at(i - 1) == u'&');
    if (c == u'*' || c == u'>')
        return true;
    if (!c.isLetterOrNumber() && c != u'_')
        return false;
    const qsizetype end = i + 1;
    skipWord();
    static const QStringList notTypes{QStringLiteral("return"), QStringLiteral("else"), QStringLiteral("case"),
                                      QStringLiteral("throw")};
    return !notTypes.contains(text.mid(i + 1, end - i - 1));
}

// Whether `code` declares or defines a function that `use` finds.
bool definesOwn(const Code &code, const QRegularExpression &use)
{
    for (const QRegularExpressionMatch &m : use.globalMatch(code.text))
        if (!code.quoted[size_t(m.capturedStart())] && declares(code.text, m.capturedStart()))
            return true;
    return false;
}

struct Source {
    QString relative;
    Code code;
    // Kept per file, so a name is looked up among the constants of the file in which it is used.
    QHash<QString, QString> constants;
};

// What a helper passes on to GetTranslation: each of section, key and
// built-in text is a literal or the helper's parameter at an index.
struct Passed {
    Arg section, key, english;
    // -1 means that the value is not a parameter of the helper.
    int sectionAt = -1, keyAt = -1, englishAt = -1;
};

class Scanner {
public:
    explicit Scanner(std::vector<Source> sources) : sources_(std::move(sources))
    {
        QString headers;
        for (const Source &s : sources_)
            if (s.relative.endsWith(QLatin1String(".h")))
                headers += s.code.text + u'\n';
        // The text is already free of comments; this second pass is for the quote marks, which
        // must match the joined text.
        headers_ = withoutComments(headers);
    }

    // Lists a site for each call outside quotes, resolved or not. It moves the result out, so a
    // Scanner is good for one run.
    TranslationCalls run()
    {
        static const QRegularExpression call(QStringLiteral(R"re(\bGetTranslation\s*\()re"));
        for (size_t f = 0; f < sources_.size(); ++f) {
            const Source &src = sources_[f];
            for (const QRegularExpressionMatch &m : call.globalMatch(src.code.text)) {
                if (src.code.quoted[size_t(m.capturedStart())])
                    continue;
                CallSite site{src.relative, lineAt(src.code.text, m.capturedStart()), false};
                if (const std::optional<QStringList> args = argumentsAt(src.code, m.capturedEnd() - 1))
                    site.resolved = resolve(f, m.capturedStart(), *args, 0);
                out_.sites.push_back(site);
            }
        }
        return std::move(out_);
    }

private:
    // The keys of a call whose arguments are `args`, at `pos` of file `f`:
    // written out there, or given by every caller of the function around it.
    bool resolve(size_t f, qsizetype pos, const QStringList &args, int depth)
    {
        const Source &src = sources_[f];
        if (args.size() < 2)
            return false;
        const Arg section = classify(args[0], src.constants), key = classify(args[1], src.constants);
        const Arg english = args.size() > 2 ? classify(args[2], src.constants) : Arg{};
        if (section.kind == Arg::Literal && key.kind == Arg::Literal) {
            // The file and line are those of the call reached last, so a key that comes through a
            // helper is reported where the helper is called.
            out_.keys.push_back({section.text, key.text, english.kind == Arg::Literal ? english.text : QString(),
                                 src.relative, lineAt(src.code.text, pos)});
            return true;
        }
        const std::optional<Helper> helper = helperAround(src.code, pos);
        // The GetTranslation call has depth 0, so callers are followed through at most four
        // helpers. The limit also ends the walk when a helper calls itself.
        if (!helper || depth > 3)
            return false;
        const auto parameter = [&](const Arg &a) {
            return a.kind == Arg::Name ? int(helper->parameters.indexOf(a.text)) : -1;
        };
        const Passed passed{section, key, english, parameter(section), parameter(key), parameter(english)};
        // Section and key must both be traceable; an untraceable built-in text only leaves
        // `english` empty.
        if ((section.kind != Arg::Literal && passed.sectionAt < 0) || (key.kind != Arg::Literal && passed.keyAt < 0))
            return false;
        // A function a header declares is called from anywhere; others from their own file.
        const QRegularExpression use(QStringLiteral(R"re((?<![\w.>~])%1\s*\()re").arg(helper->name));
        bool everywhere = false;
        // A local helper is searched for in an empty string, so `everywhere` stays false for it.
        // For others, a header must declare the name with the same number of parameters.
        for (const QRegularExpressionMatch &d : use.globalMatch(helper->local ? QString() : headers_.text)) {
            const std::optional<QStringList> params = argumentsAt(headers_, d.capturedEnd() - 1);
            everywhere = everywhere
                         || (declares(headers_.text, d.capturedStart()) && params
                             && params->size() == helper->parameters.size());
        }
        bool all = true;
        int calls = 0;
        for (size_t g = 0; g < sources_.size(); ++g) {
            if (g != f && !everywhere)
                continue;
            const Source &other = sources_[g];
            if (g != f && !other.relative.endsWith(QLatin1String(".h")) && definesOwn(other.code, use))
                continue; // a file with a function of that name of its own calls that one
            for (const QRegularExpressionMatch &u : use.globalMatch(other.code.text)) {
                const qsizetype at = u.capturedStart();
                if (other.code.quoted[size_t(at)] || (g == f && at >= helper->headerStart && at < helper->headerEnd))
                    continue;
                const std::optional<QStringList> given = argumentsAt(other.code, u.capturedEnd() - 1);
                // The call must reach the highest index needed: with the section at 0 and the key
                // at 1 it takes at least two arguments.
                if (!given || given->size() <= std::max({passed.sectionAt, passed.keyAt, passed.englishAt}))
                    continue; // another function of that name
                if (declares(other.code.text, at))
                    continue;
                // The caller's arguments in GetTranslation's order.
                const auto pick = [&](const Arg &fixed, int index) {
                    // Puts a fixed literal back in quotes because the next resolve() classifies
                    // source text again. For a helper that fixes section "Main" and is called with
                    // "Open", the next round sees both as literals.
                    return index < 0 ? (fixed.kind == Arg::Literal ? u'"' + fixed.text + u'"' : QString())
                                     : given->at(index);
                };
                ++calls;
                // resolve() stands before "&& all" so that it runs for every caller, even after
                // one has failed. Keys already found stay listed although the site ends up
                // unresolved.
                all = resolve(g, at, {pick(section, passed.sectionAt), pick(key, passed.keyAt),
                                      pick(english, passed.englishAt)},
                              depth + 1)
                      && all;
            }
        }
        // A helper without a call found proves nothing, so its site stays unresolved.
        return all && calls > 0;
    }

    std::vector<Source> sources_;
    Code headers_; // every header, one after another
    TranslationCalls out_;
};

} // namespace

TranslationCalls ScanTranslationCalls(const QString &root)
{
    std::vector<Source> sources;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cuts `root` and the slash after it, so `root` must come without a trailing slash: "/x"
        // turns "/x/src/a.cpp" into "src/a.cpp".
        const QString relative = path.mid(root.size() + 1);
        if (relative.startsWith(QLatin1String("src/shell/translation.")))
            continue; // the lookup itself
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Code code = withoutComments(QString::fromUtf8(f.readAll()));
        // Must be taken before `code` is moved into the list on the next line.
        QHash<QString, QString> constants = constantsOf(code.text);
        sources.push_back({relative, std::move(code), std::move(constants)});
    }
    return Scanner(std::move(sources)).run();
}

} // namespace shipped_testing

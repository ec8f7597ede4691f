// Arbitrary text as a saved query's SQL in Jet's dialect: cut into pieces and
// turned into SQLite's. Beyond crashes and sanitizer reports it traps on
// broken promises: pieces that do not cover the text end to end, a quoted
// text or a bracketed name changed or lost, two words run together, a
// comment opened where the statement had none, a TOP that does not become a
// LIMIT of the same count.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/ado/sqltext.h"

using ado::SqlToken;

using fuzzing::check;

namespace {

bool quoted(SqlToken::Kind kind)
{
    return kind == SqlToken::Text || kind == SqlToken::Name;
}

// A quoted text or name the statement leaves open: it runs to the end, and
// whatever is written after it lands inside.
bool unterminated(const QString &sql, const SqlToken &t)
{
    if (!quoted(t.kind))
        return false;
    const QChar close = t.kind == SqlToken::Name ? QChar(u']') : sql.at(t.start);
    if (t.length < 2 || sql.at(t.start + t.length - 1) != close)
        return true;
    // "'a''" ends on a doubled quote, which is no end.
    if (t.kind == SqlToken::Text) {
        qsizetype run = 0;
        for (qsizetype i = t.start + t.length - 1; i > t.start && sql.at(i) == close; --i)
            ++run;
        return run % 2 == 0;
    }
    return false;
}

struct Reading {
    QStringList quotedParts; // quoted texts and names, in order
    QStringList words;       // words but those the translation takes or adds
    QString code;            // the text with every quoted part as "Q"
    qsizetype tops = 0, limits = 0;
    bool open = false; // ends inside a quoted part
    // A #date# right beside a '...' text: written as a quoted text, the date
    // runs into it. Jet refuses two literals in a row, so no statement has it.
    bool dateBesideText = false;
};

Reading read(const QString &sql)
{
    Reading r;
    const QList<SqlToken> tokens = ado::tokenize(sql);
    qsizetype at = 0;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const SqlToken &t = tokens[k];
        if (t.kind == SqlToken::Date) {
            const bool textBefore = k > 0 && sql.at(t.start - 1) == u'\'';
            const bool textAfter = k + 1 < tokens.size() && sql.at(tokens[k + 1].start) == u'\'';
            r.dateBesideText = r.dateBesideText || textBefore || textAfter;
        }
        // The pieces follow one another, none empty, over the whole text.
        check(t.start == at && t.length > 0 && t.start + t.length <= sql.size());
        at += t.length;
        const QString text = sql.mid(t.start, t.length);
        switch (t.kind) {
        case SqlToken::Space:
            check(text.trimmed().isEmpty());
            break;
        case SqlToken::Text:
            check(text.front() == u'\'' || text.front() == u'"');
            break;
        case SqlToken::Name:
            check(text.front() == u'[');
            break;
        case SqlToken::Date:
            check(text.front() == u'#' && text.back() == u'#' && text.size() >= 3 && !text.contains(u'\n'));
            break;
        case SqlToken::Number:
            check(text.front().isDigit());
            break;
        case SqlToken::Word:
        case SqlToken::Symbol:
            break;
        }
        if (quoted(t.kind) || t.kind == SqlToken::Date) {
            if (quoted(t.kind))
                r.quotedParts << text;
            r.code += u'Q';
            r.open = r.open || unterminated(sql, t);
            continue;
        }
        r.code += text;
        if (t.kind != SqlToken::Word)
            continue;
        const QString upper = text.toUpper();
        if (upper == QLatin1String("TOP"))
            ++r.tops;
        else if (upper == QLatin1String("LIMIT"))
            ++r.limits;
        else if (upper != QLatin1String("TRUE") && upper != QLatin1String("FALSE"))
            r.words << upper;
    }
    check(at == sql.size());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString jet = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString sqlite = ado::translateJet(jet);
    check(ado::translateJet(QString()).isEmpty());

    const Reading before = read(jet);
    const Reading after = read(sqlite);
    if (before.open || before.dateBesideText)
        return 0; // statements SQLite and Jet refuse whatever the translation does

    // Every quoted text and name is there as written, in order; a date
    // turned into a quoted text comes in between.
    qsizetype next = 0;
    for (const QString &part : after.quotedParts) {
        if (next < before.quotedParts.size() && part == before.quotedParts[next])
            ++next;
    }
    check(next == before.quotedParts.size());
    check(!after.open);

    check(after.limits - before.limits == before.tops - after.tops);
    // Words stay apart and no comment opens. (A "#" beside a changed word may
    // make a date of what was none, as in "#True#", which no statement of
    // Jet's has: the pieces after it are then cut otherwise.)
    if (before.code.contains(u'#'))
        return 0;
    check(after.words == before.words);
    check(after.code.count(QLatin1String("--")) <= before.code.count(QLatin1String("--")));
    check(after.code.count(QLatin1String("/*")) <= before.code.count(QLatin1String("/*")));
    return 0;
}

/*
 * Cuts SQL text into tokens that cover it end to end, then rewrites Jet's constructs for SQLite.
 * translateJet copies the tokens into editable pieces and walks them once, replacing or blanking
 * their texts but never removing one, so piece indexes hold throughout. A LIMIT cannot go where
 * its TOP stood, so it waits on a stack until the SELECT's closing bracket or the statement's end.
 * The collected LIMITs are spliced in as the pieces are joined.
 */
#include "platform/ado/sqltext.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace ado {
namespace {

bool isWordChar(QChar c)
{
    // The 0x80 test also takes in surrogate halves, so a character of two UTF-16 units is not
    // split into symbols.
    return c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x80 || c == u'$';
}

// A #...# on one line that holds only what a date or time is written with.
qsizetype dateEnd(const QString &sql, qsizetype start)
{
    // The closing "#" must come within 40 characters of the opening one. On -1 the "#" becomes an
    // ordinary symbol.
    for (qsizetype i = start + 1; i < sql.size() && i - start <= 40; ++i) {
        const QChar c = sql.at(i);
        if (c == u'#')
            return i > start + 1 ? i + 1 : -1;
        if (!(c.isDigit() || c == u'/' || c == u'-' || c == u':' || c == u' ' || c == u'.'
              || c == u'A' || c == u'P' || c == u'M' || c == u'a' || c == u'p' || c == u'm'))
            return -1;
    }
    return -1;
}

qsizetype quotedEnd(const QString &sql, qsizetype start, QChar close, bool doubled)
{
    for (qsizetype i = start + 1; i < sql.size(); ++i) {
        if (sql.at(i) != close)
            continue;
        // A doubled quote is part of the text: in 'it''s' the quotes at 3 and 4 are skipped
        // together and the token ends after 6. Bracketed names pass false and end at the first
        // "]".
        if (doubled && i + 1 < sql.size() && sql.at(i + 1) == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return sql.size();
}

QString dateLiteral(QStringView inside)
{
    const QString text = inside.trimmed().toString();
    static const char *const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
        "M/d/yyyy H:mm:ss",    "M/d/yyyy h:mm:ss AP", "M/d/yyyy H:mm",    "M/d/yyyy",
    };
    // The whole text must fit a format, so at most one reading of a day and month order is tried:
    // 1/2/2020 is January 2.
    for (const char *format : formats) {
        const QString f = QString::fromLatin1(format);
        const QDateTime when = QDateTime::fromString(text, f);
        if (when.isValid()) {
            // Only a format without a time drops it. #1/2/2020# becomes '2020-01-02', while a
            // midnight that was written out stays as 00:00:00.
            if (when.time() == QTime(0, 0) && !f.contains(u':'))
                return QLatin1Char('\'') + when.date().toString(Qt::ISODate) + QLatin1Char('\'');
            return QLatin1Char('\'') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                + QLatin1Char('\'');
        }
    }
    return {};
}

struct Piece {
    SqlToken::Kind kind;
    QString text;
};

bool isWord(const Piece &p, QLatin1StringView word)
{
    // The kind is checked first so that [Top] or 'true' is never taken for a keyword.
    return p.kind == SqlToken::Word && p.text.compare(word, Qt::CaseInsensitive) == 0;
}

// Index of the next piece that is not a blank, or pieces.size().
qsizetype nextCode(const QList<Piece> &pieces, qsizetype i)
{
    while (i < pieces.size() && pieces[i].kind == SqlToken::Space)
        ++i;
    return i;
}

qsizetype previousCode(const QList<Piece> &pieces, qsizetype i)
{
    // Gives -1 when only blanks, or nothing, come before; callers must test for it before
    // indexing.
    while (i >= 0 && pieces[i].kind == SqlToken::Space)
        --i;
    return i;
}

} // namespace

QList<SqlToken> tokenize(const QString &sql)
{
    QList<SqlToken> out;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        // Each token takes at least one character and the next starts where it ends, so the loop
        // finishes and joining the tokens gives back the input.
        qsizetype end = i + 1;
        SqlToken::Kind kind = SqlToken::Symbol;
        if (c.isSpace()) {
            kind = SqlToken::Space;
            while (end < sql.size() && sql.at(end).isSpace())
                ++end;
        } else if (c == u'\'' || c == u'"') {
            kind = SqlToken::Text;
            end = quotedEnd(sql, i, c, true);
        } else if (c == u'[') {
            kind = SqlToken::Name;
            end = quotedEnd(sql, i, u']', false);
        } else if (c == u'#' && dateEnd(sql, i) > 0) {
            kind = SqlToken::Date;
            end = dateEnd(sql, i);
        } else if (c.isDigit()) {
            // Digits are word characters too, so this test has to come before the word test. "a1"
            // is one word, but "1a" is a number and then a word.
            kind = SqlToken::Number;
            while (end < sql.size() && (sql.at(end).isDigit() || sql.at(end) == u'.'))
                ++end;
        } else if (isWordChar(c)) {
            kind = SqlToken::Word;
            while (end < sql.size() && isWordChar(sql.at(end)))
                ++end;
        }
        out.append({kind, i, end - i});
        i = end;
    }
    return out;
}

QString translateJet(const QString &sql)
{
    QList<Piece> pieces;
    for (const SqlToken &t : tokenize(sql))
        pieces.append({t.kind, sql.mid(t.start, t.length)});

    struct Limit {
        qsizetype selectDepth;
        QString count;
    };
    QList<Limit> open; // SELECT TOP n waiting for the end of its SELECT
    // Kept apart so that the piece indexes don't shift. Entries are added in rising index order,
    // which the single pass of the final join relies on.
    QList<QPair<qsizetype, QString>> inserts; // (before piece index, text)
    int depth = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        Piece &p = pieces[i];
        if (p.kind == SqlToken::Symbol && p.text == u'(') {
            ++depth;
        } else if (p.kind == SqlToken::Symbol && p.text == u')') {
            // Compared before the depth drops, so it meets the depth its SELECT was found at. In
            // "IN (SELECT TOP 3 id FROM t)" both are 1 and LIMIT 3 lands before the ")"; a
            // function call's brackets inside it close at 2 and leave it waiting.
            while (!open.isEmpty() && open.last().selectDepth == depth) {
                inserts.append({i, QStringLiteral(" LIMIT ") + open.last().count});
                open.removeLast();
            }
            --depth;
        } else if (p.kind == SqlToken::Date) {
            const QString literal = dateLiteral(QStringView(p.text).mid(1, p.text.size() - 2));
            // A date in none of the known formats keeps its original #...# text.
            if (!literal.isEmpty()) {
                p.text = literal;
                p.kind = SqlToken::Text;
            }
        } else if (isWord(p, QLatin1StringView("TRUE")) || isWord(p, QLatin1StringView("FALSE"))) {
            const qsizetype before = previousCode(pieces, i - 1);
            // After a "." the word is a column name, as in t.True, and stays.
            if (before < 0 || pieces[before].text != u'.') {
                const bool isTrue = isWord(p, QLatin1StringView("TRUE"));
                p.text = isTrue ? QStringLiteral("-1") : QStringLiteral("0");
                // "-True" is minus -1, not the comment "--1" that would hide
                // the rest of the line.
                if (isTrue && i > 0 && pieces[i - 1].text.endsWith(u'-'))
                    p.text.prepend(u' ');
            }
        } else if (isWord(p, QLatin1StringView("DELETE"))) {
            const qsizetype star = nextCode(pieces, i + 1);
            if (star < pieces.size() && pieces[star].text == u'*') {
                const qsizetype from = nextCode(pieces, star + 1);
                // Without FROM behind it the "*" is left alone.
                if (from < pieces.size() && isWord(pieces[from], QLatin1StringView("FROM"))) {
                    // "DELETE*FROM" keeps its two words apart.
                    const bool between = star == i + 1 && from == star + 1;
                    pieces[star].text = between ? QStringLiteral(" ") : QString();
                }
            }
        } else if (isWord(p, QLatin1StringView("SELECT"))) {
            qsizetype top = nextCode(pieces, i + 1);
            if (top < pieces.size()
                && (isWord(pieces[top], QLatin1StringView("DISTINCT"))
                    || isWord(pieces[top], QLatin1StringView("ALL"))))
                top = nextCode(pieces, top + 1);
            if (top < pieces.size() && isWord(pieces[top], QLatin1StringView("TOP"))) {
                const qsizetype count = nextCode(pieces, top + 1);
                // Only a plain whole number counts as a limit; otherwise TOP and what follows stay
                // as written.
                if (count < pieces.size() && pieces[count].kind == SqlToken::Number
                    && !pieces[count].text.contains(u'.')) {
                    open.append({depth, pieces[count].text});
                    for (qsizetype k = top; k <= count; ++k)
                        pieces[k].text.clear();
                    // The blank before TOP remains, so dropping this one turns "SELECT TOP 5 a"
                    // into "SELECT a" with a single space.
                    if (count + 1 < pieces.size() && pieces[count + 1].kind == SqlToken::Space)
                        pieces[count + 1].text.clear();
                }
            }
        }
    }
    // The outermost SELECTs end with the statement (before a closing ";").
    qsizetype tail = pieces.size();
    // Stepping back over blanks and semicolons makes "SELECT TOP 5 a FROM t;" end in "LIMIT 5;"
    // and not "; LIMIT 5".
    while (tail > 0 && (pieces[tail - 1].kind == SqlToken::Space || pieces[tail - 1].text == u';'))
        --tail;
    for (qsizetype k = open.size() - 1; k >= 0; --k)
        inserts.append({tail, QStringLiteral(" LIMIT ") + open[k].count});

    QString out;
    out.reserve(sql.size() + 16);
    qsizetype next = 0;
    // Runs one past the last piece, because a LIMIT at the very end has pieces.size() as its
    // index.
    for (qsizetype i = 0; i <= pieces.size(); ++i) {
        while (next < inserts.size() && inserts[next].first == i)
            out += inserts[next++].second;
        if (i < pieces.size())
            out += pieces[i].text;
    }
    return out;
}

} // namespace ado

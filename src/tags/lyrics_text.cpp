#include "tags/lyrics_text.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "tags/number_text.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The first line end at or after `from`; the text's size when there is none.
qsizetype lineEndFrom(const QString &text, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
        if (isLineEnd(text[i]))
            return i;
    }
    return text.size();
}

// The whole seconds a stamp's candidate (what stands between its brackets)
// names, or nothing when it names none.
std::optional<qint32> stampSeconds(QStringView minutes, QStringView seconds)
{
    if (!tags::isNumberText(minutes) || !tags::isNumberText(seconds))
        return std::nullopt;
    const double m = tags::leadingNumber(minutes);
    const double s = tags::leadingNumber(seconds);
    if (!(m >= 0) || !(s >= 0))
        return std::nullopt;
    // The default rounding mode sends halves to the even neighbour.
    const double total = std::nearbyint(m * 60 + s);
    if (!(total <= double(std::numeric_limits<qint32>::max())))
        return std::nullopt;
    return qint32(total);
}

} // namespace

TimedLyrics ParseTimeTags(const QString &text)
{
    TimedLyrics parsed;
    QString &out = parsed.Text;
    out.reserve(text.size());
    // The shown text is built as the search goes: up to `copied` the input is
    // in `out`, less the stamps taken out. The search goes on after whatever
    // it met, so the whole parse is one pass over the text.
    qsizetype copied = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        const QStringView candidate = QStringView(text).mid(open + 1, close - open - 1);
        const qsizetype colon = candidate.indexOf(u':');
        if (colon < 0)
            break;
        from = close + 1;
        const bool oneLine = !candidate.contains(u'\n') && !candidate.contains(u'\r');
        const std::optional<qint32> time =
            oneLine ? stampSeconds(candidate.left(colon), candidate.mid(colon + 1)) : std::nullopt;
        if (!time || parsed.Lines.contains(*time))
            continue;
        out.append(QStringView(text).mid(copied, open - copied));
        parsed.Lines.insert(*time, LyricsData{*time, int(out.size()), 0});
        copied = close + 1;
    }
    out.append(QStringView(text).mid(copied));
    // Lengths are measured in the text as shown, so a bracket pair left on a
    // line is part of what its highlight covers.
    QList<qsizetype> lineEnds;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (isLineEnd(out[i]))
            lineEnds.append(i);
    }
    lineEnds.append(out.size());
    for (LyricsData &line : parsed.Lines)
        line.Length = int(*std::lower_bound(lineEnds.cbegin(), lineEnds.cend(), line.Start) - line.Start);
    return parsed;
}

QString TimeStamp(qint32 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    return QStringLiteral("[%1:%2]").arg(s / 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

StampedLine StampLine(const QString &text, int caret, const QString &stamp)
{
    const qsizetype at = std::clamp<qsizetype>(caret, 0, text.size());
    qsizetype lineStart = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (isLineEnd(text[i])) {
            lineStart = i + 1;
            break;
        }
    }
    // A caret between the CR and the LF of one line end stands at the next line.
    if (lineStart > 0 && text[lineStart - 1] == u'\r' && lineStart < text.size() && text[lineStart] == u'\n')
        ++lineStart;
    StampedLine result;
    result.Text = text;
    result.Text.insert(lineStart, stamp);
    const QString &out = result.Text;
    const qsizetype end = lineEndFrom(out, std::max(at, lineStart) + stamp.size());
    qsizetype next = end;
    if (end < out.size()) {
        next = end + 1;
        if (out[end] == u'\r' && next < out.size() && out[next] == u'\n')
            ++next;
    }
    result.Caret = int(next);
    return result;
}

LineEnds LineEndsOf(const QString &text)
{
    const qsizetype end = lineEndFrom(text, 0);
    if (end >= text.size() || text[end] == u'\n')
        return LineEnds::LF;
    return end + 1 < text.size() && text[end + 1] == u'\n' ? LineEnds::CRLF : LineEnds::CR;
}

QString WithLF(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString WithLineEnds(const QString &lfText, LineEnds ends)
{
    QString out = lfText;
    switch (ends) {
    case LineEnds::LF: break;
    case LineEnds::CRLF: out.replace(u'\n', QStringLiteral("\r\n")); break;
    case LineEnds::CR: out.replace(u'\n', u'\r'); break;
    }
    return out;
}

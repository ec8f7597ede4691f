#include "tags/number_text.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tags {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
// Left out wherever it stands when a text's leading number is read.
bool isPassedOver(QChar c) { return isBlank(c) || c == u'\n'; }
// A character that can be part of a number other than a digit.
bool isNumberSign(QChar c)
{
    return c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E' || c == u'd' || c == u'D';
}

// Length of the decimal number at the start of `s` (sign, digits, fraction,
// exponent), 0 when there is none. Digits are counted, not stored, so a long
// text costs one pass.
qsizetype numberPrefix(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < s.size() && isDigit(s[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    return i;
}

double parse(QStringView number)
{
    QByteArray latin = number.toLatin1();
    for (char &c : latin) {
        if (c == 'd' || c == 'D')
            c = 'e';
    }
    bool ok = false;
    const double value = latin.toDouble(&ok);
    if (ok)
        return value;
    // Out of range: only the sign of the mantissa and exponent matter then.
    const bool negative = latin.startsWith('-');
    const bool tiny = latin.contains("e-");
    if (tiny)
        return 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

} // namespace

double leadingNumber(QStringView text)
{
    // Most texts asked about are plain whole numbers ("17", a track, a
    // year): those are counted up without a copy. 15 digits always fit a
    // double exactly.
    qint64 whole = 0;
    int digits = 0;
    bool plain = true;
    for (QChar c : text) {
        if (isPassedOver(c))
            continue;
        if (!isDigit(c)) {
            plain = !isNumberSign(c);
            break;
        }
        if (++digits > 15) {
            plain = false;
            break;
        }
        whole = whole * 10 + (c.unicode() - u'0');
    }
    if (plain)
        return double(whole);
    // Only these characters can be part of a number, so the copy stops at the
    // first other one and a long text costs no more than its number part.
    QString compact;
    for (QChar c : text) {
        if (isPassedOver(c))
            continue;
        if (!isDigit(c) && !isNumberSign(c))
            break;
        compact.append(c);
    }
    const qsizetype n = numberPrefix(compact);
    return n == 0 ? 0.0 : parse(QStringView(compact).left(n));
}

bool isNumberText(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    const QStringView core = text.mid(start, end - start);
    return !core.isEmpty() && numberPrefix(core) == core.size();
}

std::optional<qint16> toInteger16(QStringView text)
{
    if (!isNumberText(text))
        return std::nullopt;
    const QStringView core = text.trimmed();
    // A track's plain digits need no parse as a double.
    if (core.size() <= 9 && std::all_of(core.begin(), core.end(), isDigit)) {
        qint32 whole = 0;
        for (QChar c : core)
            whole = whole * 10 + (c.unicode() - u'0');
        if (whole > 32767)
            return std::nullopt;
        return static_cast<qint16>(whole);
    }
    const double value = std::nearbyint(parse(core));
    if (!(value >= -32768.0 && value <= 32767.0))
        return std::nullopt;
    return static_cast<qint16>(value);
}

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

} // namespace tags

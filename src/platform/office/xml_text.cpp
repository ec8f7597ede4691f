#include "platform/office/xml_text.h"

namespace office {
namespace {

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// The code point at `i` (a surrogate pair taken whole; a lone surrogate as
// itself, which no XML character is), and the units it takes in `step`.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype &step)
{
    const char16_t u = text[i].unicode();
    step = 1;
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        step = 2;
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    }
    return u;
}

} // namespace

void appendXmlText(QByteArray &out, QStringView text, bool attribute)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = text[i].unicode();
        // Plain ASCII is nearly every character of a list: one test and out.
        if (u >= 0x20 && u < 0x80 && u != u'&' && u != u'<' && u != u'>' && u != u'"') {
            out.append(char(u));
            ++i;
            continue;
        }
        qsizetype step = 1;
        const char32_t c = codePointAt(text, i, step);
        i += step;
        switch (c) {
        case U'&': out.append("&amp;"); break;
        case U'<': out.append("&lt;"); break;
        case U'>': out.append("&gt;"); break;
        case U'"': out.append(attribute ? "&quot;" : "\""); break;
        default:
            if (isXmlChar(c))
                appendUtf8(out, c);
        }
    }
}

QString withoutForbiddenXml(const QString &text, bool keepControls)
{
    const QStringView view(text);
    auto allowed = [keepControls](char32_t c) { return isXmlChar(c) || (keepControls && c > 0 && c < 0x20); };
    qsizetype i = 0, step = 1;
    while (i < view.size() && allowed(codePointAt(view, i, step)))
        i += step;
    if (i == view.size())
        return text; // the usual case: nothing to drop, nothing copied
    QString out = text.left(i);
    while (i < view.size()) {
        const char32_t c = codePointAt(view, i, step);
        if (allowed(c))
            out.append(view.mid(i, step));
        i += step;
    }
    return out;
}

} // namespace office

#pragma once
// Text for XML parts. XML 1.0 cannot carry every character a catalogue may
// hold (control characters, U+FFFE, U+FFFF, a surrogate without its pair):
// those are dropped, and markup characters are escaped, so a title can never
// break the file that lists it.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace office {

// Whether XML 1.0 allows the code point in a document.
constexpr bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends `text` to `out` as UTF-8 character data: "&", "<" and ">" escaped
// (and '"' too, for an attribute value), characters XML forbids left out.
void appendXmlText(QByteArray &out, QStringView text, bool attribute = false);

// `text` without the characters XML forbids. Control characters other than
// tab, line feed and carriage return are kept when `keepControls` is set (the
// workbook library writes them in Excel's own escaped form).
QString withoutForbiddenXml(const QString &text, bool keepControls = false);

} // namespace office

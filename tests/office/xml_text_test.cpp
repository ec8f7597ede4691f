/*
 * Checks how text is made fit for XML: appendXmlText() escapes markup and drops characters XML
 * cannot hold, and withoutForbiddenXml() only drops them. Expected output is compared byte by
 * byte, as UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/office/xml_text.h"
#include "support/printers.h"

namespace {

// With attribute set, double quotes are escaped too, since they would end the value; in element
// text they stay.
struct XmlCase {
    QString text;
    bool attribute;
    QByteArray expected;
};

TEST(XmlText, EscapesMarkupAndDropsWhatXmlCannotCarry)
{
    // Half of a surrogate pair is no character and is dropped, while a whole pair comes out as
    // four bytes.
    const QChar lone = QChar(char16_t(0xD800));
    const XmlCase cases[] = {
        {QStringLiteral("AC/DC"), false, "AC/DC"},
        {QStringLiteral("&<>\"'"), false, "&amp;&lt;&gt;\"'"},
        {QStringLiteral("say \"hi\""), true, "say &quot;hi&quot;"},
        {QStringLiteral("a\x01" "b\x1F" "c\td\ne"), false, "abc\td\ne"},
        {QStringLiteral("x") + QChar(char16_t(0xFFFE)) + QChar(char16_t(0xFFFF)) + u'y', false, "xy"},
        {QStringLiteral("a") + lone + u'b', false, "ab"},
        {QString::fromUtf8("Ángel \xF0\x9F\x8E\xB5"), false, "\xC3\x81ngel \xF0\x9F\x8E\xB5"},
    };
    for (const XmlCase &c : cases) {
        QByteArray out;
        office::appendXmlText(out, c.text, c.attribute);
        EXPECT_EQ(out, c.expected) << c.text.toStdString();
    }
}

TEST(XmlText, CleaningKeepsControlsOnlyWhenAsked)
{
    const QString text = QStringLiteral("a\x01") + QChar(char16_t(0xFFFF)) + QChar(u'\0') + QStringLiteral("b");
    EXPECT_EQ(office::withoutForbiddenXml(text), QStringLiteral("ab"));
    // The flag brings back U+0001 but not NUL or U+FFFF.
    EXPECT_EQ(office::withoutForbiddenXml(text, true), QStringLiteral("a\x01" "b"));
}

} // namespace

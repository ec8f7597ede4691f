#pragma once
// Numbers written as text the way the tags and the catalogue have always read
// them: a leading number part ("17abc" is 17), a whole-text number check, and a
// conversion to a 16-bit whole number that rounds halves to even.
#include <QString>
#include <QStringView>
#include <optional>

namespace tags {

// The value of the number that begins the text; blanks, tabs and line feeds
// anywhere in it are passed over ("1 7" is 17); 0 when it begins with none.
double leadingNumber(QStringView text);
// Whether the whole text, blanks around it aside, is one decimal number
// (sign, digits, an optional fraction and exponent).
bool isNumberText(QStringView text);
// The whole text as a number rounded to the nearest whole one (halves to even),
// or nullopt when it is no number or does not fit 16 bits.
std::optional<qint16> toInteger16(QStringView text);
// A number as decimal text: whole numbers without a fraction.
QString numberText(double value);

} // namespace tags

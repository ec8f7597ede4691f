#pragma once
// The values that cross the database layer. A Variant of the programs is a
// QVariant: Empty is an invalid QVariant, Null is a QVariant holding nullptr
// (distinct from Empty), and Boolean, number, date and text are what they seem.
#include <QVariant>

namespace ado {

// VB's type codes, as the literal rules and the field lists name them.
enum VbVarType : int {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbBoolean = 11,
    vbVariant = 12,
    vbDecimal = 14,
    vbByte = 17,
    vbLongLong = 20,
    vbArray = 8192,
};

inline QVariant Empty() { return QVariant(); }
inline QVariant Null() { return QVariant::fromValue(nullptr); }
inline bool IsEmpty(const QVariant &v) { return !v.isValid(); }
inline bool IsNull(const QVariant &v) { return v.typeId() == QMetaType::Nullptr; }

// VarType of a value: the code above for what it holds (vbString for text,
// vbDate for a date or date and time, vbDouble for a fraction...).
int VarType(const QVariant &v);
bool IsNumeric(const QVariant &v);
bool IsDate(const QVariant &v);

// A date's text as statements and reasons show it: "2003-01-15", with
// " 13:45:00" when it has a time of day.
QString DateText(const QVariant &v);

} // namespace ado

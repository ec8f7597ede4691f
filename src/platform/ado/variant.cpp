/*
 * Classes a QVariant under VB's type codes by the type it holds, never by its content, and writes
 * dates as text. IsNumeric and IsDate both ask VarType, so a Qt type moved to another code there
 * changes their answers too.
 */
#include "platform/ado/variant.h"

#include <QDate>
#include <QDateTime>

namespace ado {

int VarType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return vbEmpty;
    case QMetaType::Nullptr: return vbNull;
    case QMetaType::Bool: return vbBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar: return vbInteger;
    case QMetaType::UChar: return vbByte;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long: return vbLong;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::ULong: return vbLongLong;
    case QMetaType::Float: return vbSingle;
    case QMetaType::Double: return vbDouble;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return vbDate;
    case QMetaType::QString:
    case QMetaType::QChar: return vbString;
    case QMetaType::QVariantList:
    // The sum is 8204, which equals neither plain code; callers testing for an array must mask out
    // vbArray.
    case QMetaType::QStringList: return vbArray | vbVariant;
    default: return vbObject;
    }
}

bool IsNumeric(const QVariant &v)
{
    switch (VarType(v)) {
    // Empty counts as a number but Null does not, and text such as "12" fails because only the
    // type is asked.
    case vbEmpty:
    case vbBoolean:
    case vbInteger:
    case vbByte:
    case vbLong:
    case vbLongLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbDecimal: return true;
    default: return false;
    }
}

bool IsDate(const QVariant &v)
{
    return VarType(v) == vbDate;
}

QString DateText(const QVariant &v)
{
    QDateTime when;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    when = v.toDateTime();
    // Midnight cannot be told from a missing time: 2003-01-15 00:00:00 gives "2003-01-15".
    if (when.time() == QTime(0, 0))
        return when.date().toString(Qt::ISODate);
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace ado

/*
 * Turns variants into SQL literals and into values to bind. Two routes use the helpers: literalOf
 * goes by the value's own type, campoLiteral by the type code declared for the field. isSet
 * decides which fields take part in a built statement.
 */
#include "db/sql_literals.h"

#include <QDate>
#include <QDateTime>

#include "platform/ado/variant.h"

using namespace ado;

namespace sql_literals {

// A single apostrophe would end the literal early, so O'Neil becomes O''Neil.
QString doubled(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString textOf(const QVariant &v)
{
    switch (VarType(v)) {
    case vbEmpty:
    case vbNull: return {};
    case vbBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case vbSingle:
    // Fifteen digits hide binary rounding: 0.1 + 0.2 reads 0.3.
    case vbDouble: return QString::number(v.toDouble(), 'g', 15);
    case vbDate: return DateText(v);
    default: return v.toString();
    }
}

QString numberText(const QVariant &v)
{
    switch (VarType(v)) {
    case vbEmpty: return QStringLiteral("0");
    case vbBoolean: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case vbString: {
        bool ok = false;
        // Text is trimmed and read with "." as the decimal separator, so " 3.50 " gives 3.5. Text
        // that is no number is returned as it came.
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : v.toString();
    }
    default: return textOf(v);
    }
}

QVariant numberValue(const QVariant &v)
{
    switch (VarType(v)) {
    case vbEmpty: return 0;
    case vbBoolean: return v.toBool() ? -1 : 0;
    case vbString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    default: return v;
    }
}

// The test goes by the value's type, not the field's: the number 0 is unset, but the text "0" is
// set, as is a single blank.
bool isSet(const QVariant &v)
{
    switch (VarType(v)) {
    case vbEmpty:
    case vbNull: return false;
    case vbString: return !v.toString().isEmpty();
    case vbBoolean: return v.toBool();
    case vbDate: return v.toDateTime() != QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    default: return IsNumeric(v) ? v.toDouble() != 0 : true;
    }
}

QVariant boundValueOf(const QVariant &v)
{
    switch (VarType(v)) {
    case vbNull: return Null();
    case vbString:
        // A text is bound as the value it is, not a copy made through a
        // conversion: an INSERT binds several for each row it adds.
        if (v.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(v.constData()) == QLatin1String("<NULL>") ? Null() : v;
        return v.toString() == QLatin1String("<NULL>") ? Null() : QVariant(v.toString());
    case vbBoolean: return v.toBool() ? -1 : 0;
    case vbDate: return DateText(v);
    default: return numberValue(v);
    }
}

Literal literalOf(const QVariant &v)
{
    const QVariant bind = boundValueOf(v);
    // The bound value decides about NULL, so the text "<NULL>" reads as a bare NULL without
    // quotes.
    switch (IsNull(bind) ? vbNull : VarType(v)) {
    case vbNull: return {QStringLiteral("NULL"), bind};
    case vbString: return {QLatin1Char('\'') + doubled(bind.toString()) + QLatin1Char('\''), bind};
    case vbBoolean: return {v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"), bind};
    case vbDate: return {QLatin1Char('#') + bind.toString() + QLatin1Char('#'), bind};
    default: return {numberText(v), bind};
    }
}

// The declared type wins over the value's own: the number 5 in a text field becomes '5', and the
// text "5" in a numeric field becomes 5. "<NULL>" has no special meaning here and stays ordinary
// text.
Literal campoLiteral(const QVariant &v, int tipo)
{
    switch (tipo) {
    case vbString: {
        const QString s = textOf(v);
        return {QLatin1Char('\'') + doubled(s) + QLatin1Char('\''), s};
    }
    case vbBoolean: return {v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"), v.toBool() ? -1 : 0};
    case vbDate: return {QLatin1Char('#') + DateText(v) + QLatin1Char('#'), DateText(v)};
    default: return {numberText(v), numberValue(v)};
    }
}

} // namespace sql_literals

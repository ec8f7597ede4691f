/*
 * Turns loosely typed values into plain numbers and text, so that rows of differing schemas can be
 * read alike: what is missing or Null becomes 0 or empty text.
 */
#include "upgrade/old_rows.h"

#include <cmath>

#include "platform/ado/variant.h"

qint32 CountRows(ado::Recordset &rs)
{
    if (rs.Eof())
        return 0;
    rs.MoveFirst();
    qint32 count = 0;
    while (!rs.Eof()) {
        ++count;
        rs.MoveNext();
    }
    return count;
}

qint16 ReadDuplicatedEntry(const ado::Recordset &rs)
{
    return DuplicatedEntryOf(rs.Value(QStringLiteral("DuplicatedEntry")));
}

qint16 DuplicatedEntryOf(const QVariant &value)
{
    if (!value.isValid() || ado::IsNull(value))
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                : value.toDouble(&ok);
    // Rounded half to even, as the old conversion did; a value beyond 16
    // bits failed there, which read as 0.
    const double whole = std::nearbyint(number);
    // The negated range also catches NaN, which fails both comparisons. 2.5 has become 2 and
    // passes; 32767.5 has become 32768 and reads as 0.
    if (!ok || !(whole >= -32768 && whole <= 32767))
        return 0;
    return qint16(whole);
}

QString TextOf(const QVariant &value)
{
    if (!value.isValid() || ado::IsNull(value))
        return {};
    // Fifteen significant digits drop binary rounding noise: the sum of 0.1 and 0.2 reads "0.3".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString ReadDiskLabel(const ado::Recordset &rs)
{
    return TextOf(rs.Value(QStringLiteral("Disk_Label")));
}

/*
 * Overloads of PrintTo that GoogleTest calls to show Qt values when an assertion fails.
 */
#pragma once
// Readable values in test failures.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// GoogleTest finds PrintTo through the argument's namespace, so the overloads must share Qt's.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (int i = 0; i < l.size(); ++i)
        *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}
// Shows at most 64 bytes in hex: "AB" prints as QByteArray(2) 41 42.
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(" << b.size() << ") " << b.left(64).toHex(' ').toStdString()
        << (b.size() > 64 ? " ..." : "");
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << "QVariant(" << (v.isValid() ? v.typeName() : "invalid") << ", "
        << v.toString().toStdString() << ')';
}
QT_END_NAMESPACE

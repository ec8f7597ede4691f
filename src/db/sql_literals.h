#pragma once
// How the database object writes a value into a statement: the literal the
// statement shows and the value bound in its place, for statements given
// with their values and for those built from field lists alike.
#include <QString>
#include <QVariant>

namespace sql_literals {

struct Literal {
    QString text;  // as it reads in the statement
    QVariant bind; // what is bound in its place
};

QString doubled(QString text);
// VB's CStr, with "." as the decimal separator whatever the locale.
QString textOf(const QVariant &v);
// A number's literal: its text with "." and no leading blank; 0 for Empty.
QString numberText(const QVariant &v);
QVariant numberValue(const QVariant &v);
// A value is set unless it is Empty or equals Empty (0, "", False, the zero
// date) or is Null.
bool isSet(const QVariant &v);
// What is bound in place of a value: "<NULL>" and Null are NULL, other text
// is itself, Booleans are -1 and 0, dates their text, numbers (and Empty)
// numbers.
QVariant boundValueOf(const QVariant &v);
// The literal of one value of a statement, as it reads in the statement
// shown: NULL for what is bound as NULL, other text quoted with its
// apostrophes doubled, dates between "#".
Literal literalOf(const QVariant &v);
// The literal of a field-list value taken as a value of type code `tipo`.
Literal campoLiteral(const QVariant &v, int tipo);

} // namespace sql_literals

#pragma once
// Handing a list of catalogue rows to Listwright: the table "Lists To Print"
// is refilled with the rows of a query, and Listwright is started to list
// them (it empties the table when done).
#include <QString>
#include <QVariantList>

class ADOclass;

// The rows to list: a SELECT of catalogue rows with "?" markers and their
// values, or a saved query by name with its values.
struct ListQuery {
    QString statement;  // the SELECT, or the saved query's name
    QVariantList values;
    bool savedQuery = false;
};

// The statement of a saved query with its numbered parameters ("?1", "?2",
// each perhaps used more than once) turned into one "?" per use, and the
// values in the order of those uses. False when there is no such query.
bool ExpandSavedQuery(ADOclass &ado, const QString &name, const QVariantList &values, QString *statement,
                      QVariantList *ordered);
// `statement` with each "?N" outside quoted texts and [names] turned into
// "?", the values following in the order of use; false when a number names
// no value.
bool PositionalParameters(const QString &statement, const QVariantList &values, QString *out,
                          QVariantList *ordered);

// Empties "Lists To Print" and fills it with the rows of `rows`, in one
// transaction, then starts Listwright with the argument "ListsToPrint"; the
// window does not wait for it. Nothing is started when a step failed: false,
// with the reason in `reason`.
bool SendToListGenerator(ADOclass &ado, const ListQuery &rows, QString *reason);
// The same, telling a failure through the dialogs.
void SendToListGenerator(ADOclass &ado, const ListQuery &rows);

/*
 * Refills a database table with the rows of a query and then starts another program to work on
 * them. A saved query is first fetched by name and its numbered markers are rewritten for
 * positional binding; a plain SELECT goes through unchanged. Deleting and inserting share one
 * transaction, and the program starts only after the commit, so it finds the finished rows. Each
 * failure ends the run with a reason, which the last overload shows in a message box.
 */
#include "catalogue/list_generator.h"

#include <QStringList>

#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "shell/paths.h"
#include "shell/translation.h"

namespace {

const QString kListwright = QStringLiteral("Listwright");

} // namespace

// For values {x, y}, "a = ?2 OR b = ?1 OR c = ?2" becomes "a = ? OR b = ? OR c = ?" with {y, x,
// y}. Both outputs are cleared before the inputs are read, so they must not be the same objects as
// the inputs. After false they hold a partial result.
bool PositionalParameters(const QString &statement, const QVariantList &values, QString *out,
                          QVariantList *ordered)
{
    out->clear();
    ordered->clear();
    QChar closing; // inside a quoted text or a [name] until this character
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        // A doubled quote inside a text closes it and opens it again at once, so the copy stays
        // right without a special case.
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            out->append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'?') {
            qsizetype end = i + 1;
            while (end < statement.size() && statement[end].isDigit())
                ++end;
            if (end > i + 1) {
                bool ok = false;
                const int n = statement.mid(i + 1, end - i - 1).toInt(&ok);
                // Numbers start at 1, so "?0" is refused, as is one too long for an int.
                if (!ok || n < 1 || n > values.size())
                    return false;
                out->append(u'?');
                ordered->append(values[n - 1]);
                // Stops on the last digit, since the loop's own increment then moves past it.
                i = end - 1;
                continue;
            }
            // A bare "?" takes the next value, as a plain statement's marker does.
            const qsizetype next = ordered->size();
            // The position is the count of values used so far, numbered markers included: after
            // one "?2", a bare "?" takes the second value.
            if (next >= values.size())
                return false;
            ordered->append(values[next]);
        }
        out->append(c);
    }
    return true;
}

bool ExpandSavedQuery(ADOclass &ado, const QString &name, const QVariantList &values, QString *statement,
                      QVariantList *ordered)
{
    const SQLResult found = ado.ExecuteSQL(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = ?"), SQLSelect,
                                           QVariantList{name}, QStringLiteral("?"));
    const auto &rs = found.recordset();
    if (!ado.SQLSucceded || !rs || rs->Eof())
        return false;
    return PositionalParameters(rs->Value(QStringLiteral("SQL")).toString(), values, statement, ordered);
}

bool SendToListGenerator(ADOclass &ado, const ListQuery &rows, QString *reason)
{
    // Copies, so that expanding a saved query can overwrite them while the caller's values are
    // still being read.
    QString select = rows.statement;
    QVariantList values = rows.values;
    if (rows.savedQuery && !ExpandSavedQuery(ado, rows.statement, rows.values, &select, &values)) {
        *reason = QStringLiteral("The saved query \"%1\" could not be read. %2").arg(rows.statement, ado.Reason);
        return false;
    }
    const QString insert = QStringLiteral("INSERT INTO [Lists To Print]\r") + select;
    if (!ado.BeginTrans()) {
        *reason = ado.Reason;
        return false;
    }
    // The reason is taken before the rollback, which works on the same object and could replace
    // it.
    auto fail = [&] {
        *reason = ado.Reason;
        ado.RollBackTrans();
        return false;
    };
    ado.ExecuteSQL(QStringLiteral("DELETE * FROM [Lists To Print]"), SQLDetect);
    if (!ado.SQLSucceded)
        return fail();
    ado.ExecuteSQL(insert, SQLDetect, values, QStringLiteral("?"));
    if (!ado.SQLSucceded)
        return fail();
    if (!ado.CommitTrans())
        return fail();
    const QString program = SuiteProgramPath(kListwright);
    // The transaction is already committed here, so if the start fails the rows stay in the table
    // until the next call deletes them.
    if (!platform::shell().startProgram(program, {QStringLiteral("ListsToPrint")}, AppFolder())) {
        *reason = QStringLiteral("%1 could not be started.").arg(program);
        return false;
    }
    return true;
}

void SendToListGenerator(ADOclass &ado, const ListQuery &rows)
{
    QString reason;
    if (!SendToListGenerator(ado, rows, &reason))
        platform::MsgBox(GetTranslation(QStringLiteral("Messages"), QStringLiteral("ListsNotMade"),
                                        QStringLiteral("The lists could not be made."))
                             + QStringLiteral("\n\n") + reason,
                         platform::vbExclamation);
}

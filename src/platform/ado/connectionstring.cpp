/*
 * Looks up one item by scanning the text left to right through views, copying only the value it
 * returns.
 */
#include "platform/ado/connectionstring.h"


namespace ado {

QString connectionItem(const QString &connectionString, const QString &key)
{
    const QStringView text(connectionString);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u';', start);
        if (end < 0)
            end = text.size();
        const QStringView item = text.mid(start, end - start);
        // After the last item this is one past the size, which ends the loop: for "A=1" it goes
        // from 0 to 4.
        start = end + 1;
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0 || item.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = item.mid(eq + 1).trimmed();
        // A lone quote would match itself as both ends of a pair, so it is kept as the value.
        if (value.size() >= 2) {
            const QChar q = value.front();
            if ((q == u'"' || q == u'\'') && value.back() == q)
                value = value.mid(1, value.size() - 2);
        }
        return value.toString();
    }
    return {};
}

} // namespace ado

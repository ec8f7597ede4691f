#include "platform/ado/connectionstring.h"

#include <QStringList>

namespace ado {

QString connectionItem(const QString &connectionString, const QString &key)
{
    const QStringList items = connectionString.split(u';');
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            continue;
        if (item.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = item.mid(eq + 1).trimmed();
        if (value.size() >= 2) {
            const QChar q = value.front();
            if ((q == u'"' || q == u'\'') && value.back() == q)
                value = value.mid(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

} // namespace ado

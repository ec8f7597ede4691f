#pragma once
// An OLE DB connection text: "Key=Value" items joined by ";". Keys compare
// without regard to case, blanks around keys and values are dropped, one pair
// of quotes around a value is removed, and the first item with a key wins.
// An item without "=" (such as the trailing "Jet OLEDB" of the catalogue's
// text) carries nothing.
#include <QString>

namespace ado {

QString connectionItem(const QString &connectionString, const QString &key);

} // namespace ado

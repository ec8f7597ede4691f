#include "platform/ado/recordset.h"

namespace ado {

int FieldList::IndexOf(const QString &name) const
{
    return byFoldedName_.value(name.toCaseFolded(), -1);
}

Recordset::Recordset(const QStringList &names, std::vector<QVariant> cells)
    : open_(true), cells_(std::move(cells))
{
    fields_.names_ = names;
    for (int i = 0; i < names.size(); ++i) {
        // The first of two fields with one name is the one found by name.
        const QString key = names[i].toCaseFolded();
        if (!fields_.byFoldedName_.contains(key))
            fields_.byFoldedName_.insert(key, i);
    }
    rows_ = names.isEmpty() ? 0 : qsizetype(cells_.size()) / names.size();
}

void Recordset::Close()
{
    open_ = false;
    fields_ = {};
    cells_.clear();
    rows_ = 0;
    row_ = 0;
}

QVariant Recordset::Value(int index) const
{
    if (Eof() || index < 0 || index >= fields_.Count())
        return {};
    return cells_[size_t(row_ * fields_.Count() + index)];
}

QVariant Recordset::Value(const QString &name) const
{
    return Value(fields_.IndexOf(name));
}

} // namespace ado

/*
 * Finds fields by case-folded name and reads cells from one flat vector stored row after row,
 * checking cursor and field index before each access.
 */
#include "platform/ado/recordset.h"

namespace ado {

int FieldList::IndexOf(const QString &name) const
{
    return byFoldedName_.value(name.toCaseFolded(), -1);
}

std::shared_ptr<const FieldList> makeFieldList(const QStringList &names)
{
    auto fields = std::make_shared<FieldList>();
    fields->names_ = names;
    for (int i = 0; i < names.size(); ++i) {
        // The first of two fields with one name is the one found by name.
        const QString key = names[i].toCaseFolded();
        if (!fields->byFoldedName_.contains(key))
            fields->byFoldedName_.insert(key, i);
    }
    return fields;
}

std::shared_ptr<const FieldList> Recordset::noFields()
{
    // Unopened and closed recordsets share this one empty list, because Fields() dereferences the
    // pointer without a check.
    static const std::shared_ptr<const FieldList> none = std::make_shared<FieldList>();
    return none;
}

Recordset::Recordset(const QStringList &names, std::vector<QVariant> cells)
    : Recordset(makeFieldList(names), std::move(cells))
{
}

Recordset::Recordset(std::shared_ptr<const FieldList> fields, std::vector<QVariant> cells)
    : open_(true), fields_(std::move(fields)), cells_(std::move(cells))
{
    const int count = fields_->Count();
    // No fields would mean dividing by zero. Cells short of a full row don't count: 7 cells under
    // 3 fields make 2 rows.
    rows_ = count == 0 ? 0 : qsizetype(cells_.size()) / count;
}

void Recordset::Close()
{
    open_ = false;
    fields_ = noFields();
    cells_.clear();
    rows_ = 0;
    row_ = 0;
}

QVariant Recordset::Value(int index) const
{
    if (Eof() || index < 0 || index >= fields_->Count())
        return {};
    return cells_[size_t(row_ * fields_->Count() + index)];
}

QVariant Recordset::Value(const QString &name) const
{
    // A missing name gives -1, which the index overload's range check turns into an empty
    // QVariant.
    return Value(fields_->IndexOf(name));
}

} // namespace ado

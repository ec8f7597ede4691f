#include "catalogue/ui/list_rows.h"

#include "catalogue/ui/web_pane.h"
#include "platform/ui/keyed_list.h"

KeyedListRows::KeyedListRows(platform::KeyedListView &list, WebPane *pane) : list_(list), pane_(pane) {}

std::optional<QString> KeyedListRows::SelectedCell(const QString &key) const
{
    const int row = list_.selectedRow();
    return row < 0 ? std::nullopt : list_.rows().cell(row, key);
}

void KeyedListRows::ShowWebInfo()
{
    if (pane_)
        pane_->ShowWebInfo(list_);
}

bool KeyedListRows::HasRows() const
{
    return list_.rows().count() > 0;
}

void KeyedListRows::SetSelectedCell(const QString &key, const QString &text)
{
    const int row = list_.selectedRow();
    // A row without the cell keeps it missing.
    if (row < 0 || !list_.rows().cell(row, key))
        return;
    list_.rows().setCell(row, key, text);
    // The pane that shows the row shows what it holds now.
    if (pane_ && pane_->list() == &list_)
        pane_->ShowWebInfo(list_);
}

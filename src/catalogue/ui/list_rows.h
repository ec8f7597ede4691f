#pragma once
// A keyed list as the player and the tag editor read it: the cells of its
// selected row by column key, and the catalogue window's information pane
// showing that row. The catalogue window's list and the search window's list
// are handed to them this way.
#include <QPointer>

#include "catalogue/ui/played_list.h"
#include "tags/ui/tag_editor_list.h"

class WebPane;
namespace platform {
class KeyedListView;
}

class KeyedListRows final : public PlayedList, public TagEditorList {
public:
    // `pane` (may be null) is the pane that shows the selected row.
    KeyedListRows(platform::KeyedListView &list, WebPane *pane);

    std::optional<QString> SelectedCell(const QString &key) const override;
    void ShowWebInfo() override;
    bool HasRows() const override;
    void SetSelectedCell(const QString &key, const QString &text) override;

private:
    platform::KeyedListView &list_;
    QPointer<WebPane> pane_;
};

#pragma once
// The catalogue's file list as the tag editor reads and writes it: whether it
// has rows, and the cells of its selected row by column key ("Path",
// "Label", "Title", "Artist", "Album", "Comment", "Year", "Genre"). The
// catalogue window implements it over its list and hands it to the editor.
#include <QString>
#include <optional>

class TagEditorList {
public:
    virtual ~TagEditorList() = default;
    virtual bool HasRows() const = 0;
    // The selected row's cell; nothing when no row is selected or the row has
    // no such cell.
    virtual std::optional<QString> SelectedCell(const QString &key) const = 0;
    // Sets the selected row's cell; a row without that cell is left as it is.
    virtual void SetSelectedCell(const QString &key, const QString &text) = 0;
};

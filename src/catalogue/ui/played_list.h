#pragma once
// The list a song is played from: the catalogue window's file list or the
// search window's. The player reads the selected row's cells (the "Label"
// cell names the disc a file is on; a playlist entry's row has none) and has
// the catalogue window's information pane show that row.
#include <QString>
#include <optional>

class PlayedList {
public:
    virtual ~PlayedList() = default;
    // The selected row's cell by column key; nothing when no row is selected
    // or the row has no such cell.
    virtual std::optional<QString> SelectedCell(const QString &key) const = 0;
    // The catalogue window's information pane shows the list's selected row.
    virtual void ShowWebInfo() = 0;
};

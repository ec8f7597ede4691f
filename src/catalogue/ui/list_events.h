#pragma once
// How the file list answers the user: a click shows the pane's labels and
// enables the file commands when a file row is selected; a double click or
// Enter opens the row; the right button makes the row under the mouse the
// only selected one and shows the file popup ("Pop") for a file row, the CD
// popup ("CD") for a CD row and nothing for other rows; a typed character
// jumps to the next row that begins with it; Select All and Invert Selection.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "catalogue/ui/browsing_state.h"

class Activation;
class QKeyEvent;
class WebPane;
namespace platform {
class KeyedListModel;
class KeyedListView;
} // namespace platform

// A row that stands for a file: its key begins with "/" and it has a "Path" cell
// (the "No items found." row has none).
bool IsFileRow(const platform::KeyedListModel &rows, int row);
// The popup of a row: "Pop" for a file row, "CD" for a CD row, none (empty) for others.
QString PopupMenuFor(const platform::KeyedListModel &rows, int row);
// The character a key types for the search by first letter, upper-cased:
// from the key's text, so the keypad's digits are digits. None (empty) for
// Shift, Ctrl or Alt alone, for keys that type nothing printable, and for keys
// held with Ctrl or Alt.
QString SearchCharacter(const QString &keyText, Qt::KeyboardModifiers modifiers);
// The row the search by first letter moves to: the next row whose first
// cell begins with `character`, after the selected row when its text sorts at
// or after the character, else from the top, wrapping once; -1 when none.
int NextRowByLetter(const platform::KeyedListModel &rows, int selectedRow, const QString &character);

class ListEvents : public QObject {
    Q_OBJECT
public:
    ListEvents(platform::KeyedListView &list, WebPane &pane, BrowsingState &state, Activation &activation,
               QObject *parent = nullptr);

    void LV_Click();
    void LV_ItemClick();
    void LV_DblClick();
    void LV_MouseDown(Qt::MouseButton button, const QPoint &viewportPos);
    // True when the key was taken.
    bool LV_KeyDown(int key, const QString &text, Qt::KeyboardModifiers modifiers);
    void ShowCPPop(const QString &menu);
    void EnableFileCommands(bool enabled);
    void submnuSelectAll_Click();
    void submnuInvertSelection_Click();

    // Shows a stored popup ("Pop" or "CD") at a point of the screen.
    std::function<void(const QString &menu, const QPoint &globalPos)> showPopup;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::KeyedListView &LV;
    WebPane &pane_;
    BrowsingState &state_;
    Activation &activation_;
};

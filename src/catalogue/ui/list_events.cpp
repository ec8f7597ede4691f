/*
 * Turns the file list's mouse, selection and key events into calls on the web pane, the activation
 * object and the popup callback. The free functions decide from row keys, cells and typed text
 * alone; the ListEvents methods read the selected row, ask them and act on the answer. Keys come
 * in through an event filter on the list, which sees them before the list does and decides whether
 * the list still gets them.
 */
#include "catalogue/ui/list_events.h"

#include <QCursor>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include "catalogue/node_keys.h"
#include "catalogue/ui/activation.h"
#include "catalogue/ui/web_pane.h"
#include "platform/ui/keyed_list.h"

bool IsFileRow(const platform::KeyedListModel &rows, int row)
{
    return rows.rowKey(row).startsWith(kFileRowPrefix) && rows.cell(row, QStringLiteral("Path")).has_value();
}

QString PopupMenuFor(const platform::KeyedListModel &rows, int row)
{
    if (IsFileRow(rows, row))
        return QStringLiteral("Pop");
    if (rows.rowKey(row).startsWith(kCDPrefix))
        return QStringLiteral("CD");
    return {};
}

QString SearchCharacter(const QString &keyText, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString character = FirstCharacter(keyText);
    // toUcs4 joins a surrogate pair into one code point, so a character outside the 16-bit range
    // is tested whole. Control characters such as Backspace's text fail the test.
    if (character.isEmpty() || !QChar::isPrint(character.toUcs4().value(0)))
        return {};
    return character.toUpper();
}

int NextRowByLetter(const platform::KeyedListModel &rows, int selectedRow, const QString &character)
{
    if (character.isEmpty())
        return -1;
    auto begins = [&](int row) { return FirstCharacter(rows.textAt(row, 1)).toUpper() == character; };
    // With "Beta" selected, "B" gives "BETA" >= "B", so the search goes on below that row and
    // repeated presses step through the matches. "M" sorts after "BETA", so that search begins at
    // the top.
    int start = -1;
    if (selectedRow >= 0 && rows.textAt(selectedRow, 1).toUpper().compare(character) >= 0)
        start = selectedRow;
    for (int row = start + 1; row < rows.count(); ++row) {
        if (begins(row))
            return row;
    }
    // This pass covers the whole list, the selected row included, so a sole match is found again.
    // With Abba, Beta, Blur and Blur selected, "B" finds nothing below and comes back to Beta.
    for (int row = 0; row < rows.count(); ++row) {
        if (begins(row))
            return row;
    }
    return -1;
}

ListEvents::ListEvents(platform::KeyedListView &list, WebPane &pane, BrowsingState &state, Activation &activation,
                       QObject *parent)
    : QObject(parent), LV(list), pane_(pane), state_(state), activation_(activation)
{
    LV.installEventFilter(this);
    connect(&LV, &platform::KeyedListView::leftClick, this, &ListEvents::LV_Click);
    connect(&LV, &platform::KeyedListView::clicked, this, &ListEvents::LV_ItemClick);
    connect(&LV, &platform::KeyedListView::doubleClicked, this, &ListEvents::LV_DblClick);
    connect(&LV, &platform::KeyedListView::rightButtonDown, this,
            [this](const QPoint &pos) { LV_MouseDown(Qt::RightButton, pos); });
    // Moving with the arrow keys changes the selection too: the pane and the
    // file commands follow it.
    connect(LV.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int row = LV.selectedRow();
        EnableFileCommands(row >= 0 && IsFileRow(LV.rows(), row));
        pane_.scheduleSelectionInfo();
    });
}

void ListEvents::EnableFileCommands(bool enabled)
{
    // The hook is optional and looked up at each call, so it may be set after this object is made.
    if (activation_.hooks().enableFileCommands)
        activation_.hooks().enableFileCommands(enabled);
}

void ListEvents::LV_Click()
{
    state_.ObjectClicked = ClickedControl::List;
    const int row = LV.selectedRow();
    // Needed besides the selectionChanged handler: a click on a row already selected changes no
    // selection, so that signal stays silent.
    EnableFileCommands(row >= 0 && IsFileRow(LV.rows(), row));
    pane_.ShowWebPane(true);
    pane_.scheduleSelectionInfo();
}

void ListEvents::LV_ItemClick()
{
    state_.ObjectClicked = ClickedControl::List;
    pane_.scheduleSelectionInfo();
}

void ListEvents::LV_DblClick()
{
    activation_.ItemClick(&LV);
}

void ListEvents::LV_MouseDown(Qt::MouseButton button, const QPoint &viewportPos)
{
    if (button != Qt::RightButton)
        return;
    const int hit = LV.rowAt(viewportPos);
    // A right click below the last row hits nothing and leaves the selection alone; the popup then
    // belongs to the row already selected.
    if (hit >= 0)
        LV.selectOnly(hit);
    const int row = LV.selectedRow();
    if (row < 0)
        return;
    const QString menu = PopupMenuFor(LV.rows(), row);
    if (menu.isEmpty())
        return;
    state_.PopupFromSearch = false;
    ShowCPPop(menu);
}

void ListEvents::ShowCPPop(const QString &menu)
{
    if (showPopup)
        showPopup(menu, QCursor::pos());
}

bool ListEvents::LV_KeyDown(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: LV_DblClick(); return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: return false;
    default: break;
    }
    const QString character = SearchCharacter(text, modifiers);
    if (character.isEmpty())
        return false;
    // Found before the selection is cleared, because the search starts from the selected row. A
    // character without a match still clears the selection and counts as taken.
    const int found = NextRowByLetter(LV.rows(), LV.selectedRow(), character);
    LV.clearSelection();
    if (found >= 0) {
        LV.selectOnly(found);
        LV.scrollToRow(found);
        LV_Click();
    }
    return true;
}

void ListEvents::submnuSelectAll_Click()
{
    LV.selectAllRows();
    pane_.scheduleSelectionInfo();
}

void ListEvents::submnuInvertSelection_Click()
{
    LV.invertSelection();
    pane_.scheduleSelectionInfo();
}

bool ListEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &LV && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Nothing selected yet: the key first selects the row with the focus
        // frame; Enter then opens it.
        if (LV.selectCurrentRowFor(*key)) {
            LV_Click();
            // Any other key is used up by selecting the row, so an arrow key does not also move on
            // from it.
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return true;
        }
        return LV_KeyDown(key->key(), key->text(), key->modifiers());
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Shows a flat list of whole selectable rows over its own model, with column widths in twips and
 * sorting by header click. A click sets the sort column and direction, and applySort passes them
 * to the model. Fill brackets a bulk change: it stops drawing, batches the model's changes and
 * sorts once when the outermost Fill ends. Selection lives in the view's selection model, apart
 * from the current row, so the row methods have to consider both.
 */
#include "platform/ui/keyed_list.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "platform/twips.h"

namespace platform {

KeyedListView::KeyedListView(QWidget *parent) : QTreeView(parent)
{
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own sorting stays off; columnClick decides the order and has the model sort.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &KeyedListView::columnClick);
    // A new list resets the header's sections: the columns keep their widths.
    connect(&model_, &QAbstractItemModel::modelReset, this, &KeyedListView::applyColumnWidths);
}

KeyedListView::~KeyedListView() = default;

void KeyedListView::setColumns(const QList<ListColumn> &columns)
{
    model_.setColumns(columns);
    applyColumnWidths();
}

void KeyedListView::applyColumnWidths()
{
    const QList<ListColumn> &kept = model_.columns();
    for (int i = 0; i < int(kept.size()); ++i) {
        // A width of zero or less hides the column; 1500 twips show it at 100 pixels.
        setColumnHidden(i, kept[i].widthTwips <= 0);
        if (kept[i].widthTwips > 0)
            header()->resizeSection(i, pixelsFromTwips(kept[i].widthTwips));
    }
    // Only puts the arrow back in the header; the rows are not sorted here.
    if (sorted_)
        header()->setSortIndicator(sortKey_, sortOrder_);
}

// The current row counts only while it is selected; otherwise the topmost selected row is taken.
// With rows 2 and 5 selected and 7 current but unselected, the result is 2. Without a selection it
// is -1.
int KeyedListView::selectedRow() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> KeyedListView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows.append(i.row());
    // The selection model gives rows in the order of its ranges, not from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool KeyedListView::isRowSelected(int row) const
{
    return row >= 0 && row < model_.count() && selectionModel()->isRowSelected(row, {});
}

void KeyedListView::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= model_.count())
        return;
    // Changes this row alone: other selected rows and the current row stay as they are.
    selectionModel()->select(model_.index(row, 0), (selected ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect)
                                                         | QItemSelectionModel::Rows);
}

void KeyedListView::selectOnly(int row)
{
    if (row < 0 || row >= model_.count())
        return;
    // Moves the current row along with the selection, so the next arrow key starts from here.
    selectionModel()->setCurrentIndex(model_.index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void KeyedListView::selectAllRows()
{
    // An empty model has no last row from which to build the range.
    if (model_.count() == 0)
        return;
    const QItemSelection all(model_.index(0, 0), model_.index(model_.count() - 1, model_.columnCount() - 1));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void KeyedListView::invertSelection()
{
    if (model_.count() == 0)
        return;
    const QItemSelection all(model_.index(0, 0), model_.index(model_.count() - 1, model_.columnCount() - 1));
    // Toggle flips each row: with row 1 of four selected, rows 0, 2 and 3 are selected afterwards.
    selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

int KeyedListView::rowAt(const QPoint &viewportPos) const
{
    const QModelIndex i = indexAt(viewportPos);
    return i.isValid() ? i.row() : -1;
}

// Handles a list that has a current row but no selection: the key selects that row instead of
// moving on, so Down on current row 0 selects row 0. Returns true only when it selected something.
bool KeyedListView::selectCurrentRowFor(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_Space:
        break;
    default:
        return false;
    }
    // Keypad keys count like the others, but with Shift, Ctrl or Alt the key keeps the view's own
    // meaning.
    if (event.modifiers() & ~Qt::KeypadModifier)
        return false;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || selectionModel()->hasSelection())
        return false;
    selectOnly(current.row());
    return true;
}

void KeyedListView::keyPressEvent(QKeyEvent *event)
{
    // Enter goes on to the view's own handling (its activation) once the row is selected.
    if (selectCurrentRowFor(*event) && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void KeyedListView::scrollToRow(int row)
{
    if (row >= 0 && row < model_.count())
        scrollTo(model_.index(row, 0));
}

void KeyedListView::mousePressEvent(QMouseEvent *event)
{
    // A right press does not reach the view, so it leaves the selection alone. The signal carries
    // a viewport position, which rowAt accepts.
    if (event->button() == Qt::RightButton) {
        event->accept();
        Q_EMIT rightButtonDown(event->position().toPoint());
        return;
    }
    QTreeView::mousePressEvent(event);
}

void KeyedListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The view handles the release before leftClick is emitted, so receivers see its effect on the
    // selection. The signal also comes for a release over empty space.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftClick();
}

void KeyedListView::columnClick(int column)
{
    if (column < 0 || column >= model_.columnCount())
        return;
    // A second click on the same column reverses the order. Another column takes over the current
    // direction: after column 2 descending, column 0 also starts descending.
    if (sorted_ && column == sortKey_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortKey_ = column;
    sorted_ = true;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(sortKey_, sortOrder_);
    applySort();
}

void KeyedListView::applySort()
{
    // The sort column can lie past the end once fewer columns are set; the rows then keep their
    // order.
    if (sorted_ && sortKey_ < model_.columnCount())
        model_.sortRows(sortKey_, sortOrder_);
}

// Whether the view's own drawing was on, not the state it takes from a held
// window: putting that back would hold the list for good once the window is
// drawn again.
KeyedListView::Fill::Fill(KeyedListView &view)
    : view_(view), wasEnabled_(!view.testAttribute(Qt::WA_ForceUpdatesDisabled)), batch_(view.model_)
{
    // Counts nested fills, so that only the outermost one sorts.
    ++view_.fillDepth_;
    view_.setUpdatesEnabled(false);
}

KeyedListView::Fill::~Fill()
{
    if (--view_.fillDepth_ == 0)
        view_.applySort(); // inside the batch: no layout change announced
    // An inner Fill found drawing already off and leaves it off; the outermost one restores it.
    // batch_ is destroyed only after this body.
    view_.setUpdatesEnabled(wasEnabled_);
}

} // namespace platform

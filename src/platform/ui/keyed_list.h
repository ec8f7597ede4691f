#pragma once
#include <QTreeView>

#include "platform/models/keyed_list_model.h"

class QKeyEvent;

namespace platform {

// The list control: a flat QTreeView over a KeyedListModel it owns, several
// rows selectable. A header click sorts: the first click turns sorting on by
// that column; a click on the sort column reverses the order; a click on
// another column sorts by it in the current order.
class KeyedListView : public QTreeView {
    Q_OBJECT
public:
    explicit KeyedListView(QWidget *parent = nullptr);
    ~KeyedListView() override;

    KeyedListModel &rows() { return model_; }
    const KeyedListModel &rows() const { return model_; }
    void setImageMap(const ImageMap *images) { model_.setImageMap(images); }

    // Replaces the columns and sizes them from their twips.
    void setColumns(const QList<ListColumn> &columns);

    // The selected row that has the focus, else the first selected row; -1 when none.
    int selectedRow() const;
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // Makes `row` the only selected row and the current one.
    void selectOnly(int row);
    void selectAllRows();
    void invertSelection();
    // The row at a point of the viewport; -1 when none.
    int rowAt(const QPoint &viewportPos) const;
    // A list that took the focus with no row selected shows its focus frame
    // on the current row, which Enter, Down, Home and Space would pass by:
    // the first of them selects that row instead. True when `event` is such
    // a key and the row was selected (the key has then done its part).
    bool selectCurrentRowFor(const QKeyEvent &event);
    void scrollToRow(int row);

    bool sorted() const { return sorted_; }
    int sortKey() const { return sortKey_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    // The header click on `column` (0-based).
    void columnClick(int column);

    // Fills the list with drawing suspended; a sorted list is sorted again at the end.
    class Fill {
    public:
        explicit Fill(KeyedListView &view);
        ~Fill();
        Fill(const Fill &) = delete;
        Fill &operator=(const Fill &) = delete;

    private:
        KeyedListView &view_;
        bool wasEnabled_;
        KeyedListModel::Batch batch_;
    };

Q_SIGNALS:
    // The right button went down at a point of the viewport. The list does not
    // change its selection for it: whoever shows a menu decides.
    void rightButtonDown(const QPoint &viewportPos);
    // A left click anywhere in the list, once the list has taken it.
    void leftClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applySort();
    void applyColumnWidths();

    KeyedListModel model_;
    bool sorted_ = false;
    int sortKey_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int fillDepth_ = 0;
};

} // namespace platform

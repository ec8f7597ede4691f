#pragma once
// A report-style list whose rows are found by key, as the programs' lists are
// used: one row per unique key (a second row with a key already held is
// refused), cells found by their column's key, columns given with captions and
// widths in twips. Rows live in a small table model with a hash from key to
// row beside it; the view is a QTreeView drawn as a flat list. Rows stay in
// the order they were added until the user first clicks a header.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "platform/models/keyed_tree_model.h"

namespace platform {

struct ListColumn {
    QString key;
    QString caption;
    qint32 widthTwips = 0;
    // What the caption was made from, for its owner to make it anew (a change
    // of language); empty where the caption never changes.
    QString captionKey = {};
};

// Order of two cell texts when the user sorts by a column: without regard to
// letter case, then by the texts themselves so that the order is total.
int compareListText(const QString &a, const QString &b);

class KeyedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // At most this many columns; cells are marked present in one 64-bit word.
    static constexpr int kMaxColumns = 64;

    explicit KeyedListModel(QObject *parent = nullptr);
    ~KeyedListModel() override;

    // Replaces the columns (at most kMaxColumns are kept). Rows keep the cells
    // of the columns whose key is still there.
    void setColumns(const QList<ListColumn> &columns);
    const QList<ListColumn> &columns() const { return columns_; }
    // Gives a column another caption (a change of language); rows, widths and
    // the sort order stay.
    void setColumnCaption(int column, const QString &caption);
    // The column of `key`; -1 when there is none.
    int columnIndex(const QString &key) const { return columnByKey_.value(key, -1); }

    // Adds a row at the end; its text is the first column's. Returns the row,
    // or -1 when the key is held already.
    int addRow(const QString &key, const QString &text = {}, const QString &icon = {});
    bool removeRow(int row);
    void clear();
    int count() const { return int(rows_.size()); }
    int findRow(const QString &key) const { return byKey_.value(key, -1); }

    QString rowKey(int row) const;
    QString rowText(int row) const;
    QString rowIcon(int row) const;
    // Gives the row another key; false when another row holds it.
    bool setRowKey(int row, const QString &key);
    // Changes the row's text (its first column).
    bool setRowText(int row, const QString &text);
    // Cells of columns 1 and on (column 0 is the row's text).
    bool setCell(int row, int column, const QString &text);
    bool setCell(int row, const QString &columnKey, const QString &text);
    // The cell's text; nothing when the row has no such cell.
    std::optional<QString> cell(int row, const QString &columnKey) const;
    std::optional<QString> cellAt(int row, int column) const;
    // The text shown in `column` (empty for a missing cell).
    QString textAt(int row, int column) const;

    // Sorts the rows by one column; equal texts keep their order.
    void sortRows(int column, Qt::SortOrder order);

    void setImageMap(const ImageMap *images) { images_ = images; }

    // Many changes as one: no row is announced while a batch is open; the
    // views take the whole list anew when the last batch closes.
    class Batch {
    public:
        explicit Batch(KeyedListModel &model);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        KeyedListModel &model_;
    };

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString key;
        QString icon;
        QList<QString> cells; // by column; cells[0] is the row's text
        quint64 present = 1;  // bit i: the row has a cell in column i
    };
    bool valid(int row) const { return row >= 0 && size_t(row) < rows_.size(); }
    void reindexFrom(int row);

    QList<ListColumn> columns_;
    QHash<QString, int> columnByKey_;
    std::vector<Row> rows_;
    QHash<QString, int> byKey_;
    const ImageMap *images_ = nullptr;
    int batchDepth_ = 0;
};

} // namespace platform

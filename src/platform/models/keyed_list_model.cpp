/*
 * Keeps the rows of a flat list in a vector and finds them by key through a hash from key to row
 * number, so whatever moves rows must put the hash right as well. Cell texts are stored by column
 * position, with one bit per column telling a cell that was set from one that was not; setColumns
 * carries both over when the columns change. Adding, removing and sorting rows are announced to
 * the views as they happen, unless a Batch is open, when the single reset of the outermost batch
 * stands for them.
 */
#include "platform/models/keyed_list_model.h"

#include <algorithm>
#include <numeric>


namespace platform {

int compareListText(const QString &a, const QString &b)
{
    // Case decides only between texts that differ in nothing else: for "a" and "A" the first
    // comparison gives 0, and the second puts "A" (65) before "a" (97).
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b);
}

KeyedListModel::KeyedListModel(QObject *parent) : QAbstractTableModel(parent) {}

KeyedListModel::~KeyedListModel() = default;

void KeyedListModel::setColumns(const QList<ListColumn> &columns)
{
    // The old columns are kept until the rows are moved over, since the mapping below needs their
    // keys.
    const QList<ListColumn> before = columns_;
    if (batchDepth_ == 0)
        beginResetModel();
    columns_ = columns.mid(0, kMaxColumns);
    columnByKey_.clear();
    for (int i = int(columns_.size()) - 1; i >= 0; --i)
        columnByKey_.insert(columns_[i].key, i); // the first column of a key wins
    // Cells follow their column's key; the row's text stays in column 0.
    std::vector<int> from(size_t(columns_.size()), -1);
    // `from[i]` is the old column that fills new column i, or -1. With old keys a, b, c and new
    // keys a, c, d it becomes -1, 2, -1, so a row with all three cells (present 7) ends with its
    // old cell 2 in column 1 and present 3. When the keys are unique and only captions or widths
    // differ, `same` stays true and the rows are left alone.
    bool same = before.size() == columns_.size();
    for (int i = 1; i < int(columns_.size()); ++i) {
        for (int j = 1; j < int(before.size()); ++j) {
            if (before[j].key == columns_[i].key) {
                from[size_t(i)] = j;
                break;
            }
        }
        same = same && from[size_t(i)] == i;
    }
    if (!same) {
        for (Row &row : rows_) {
            QList<QString> cells(columns_.size());
            quint64 present = 1;
            cells[0] = row.cells.value(0);
            for (int i = 1; i < int(columns_.size()); ++i) {
                const int j = from[size_t(i)];
                if (j > 0 && (row.present >> j & 1u)) {
                    cells[i] = row.cells.value(j);
                    present |= quint64(1) << i;
                }
            }
            row.cells = std::move(cells);
            row.present = present;
        }
    }
    if (batchDepth_ == 0)
        endResetModel();
}

int KeyedListModel::addRow(const QString &key, const QString &text, const QString &icon)
{
    const int row = int(rows_.size());
    auto it = byKey_.constFind(key);
    if (it != byKey_.constEnd())
        return -1;
    if (batchDepth_ == 0)
        beginInsertRows({}, row, row);
    byKey_.insert(key, row);
    Row r;
    r.key = key;
    r.icon = icon;
    // At least one cell is made even when there are no columns yet, because the row's text lives
    // in cells[0]. The cells after it stay unmarked in `present` until setCell fills them.
    r.cells.resize(std::max<qsizetype>(1, columns_.size()));
    r.cells[0] = text;
    rows_.push_back(std::move(r));
    if (batchDepth_ == 0)
        endInsertRows();
    return row;
}

void KeyedListModel::reindexFrom(int row)
{
    for (size_t i = size_t(row); i < rows_.size(); ++i)
        byKey_[rows_[i].key] = int(i);
}

bool KeyedListModel::removeRow(int row)
{
    if (!valid(row))
        return false;
    if (batchDepth_ == 0)
        beginRemoveRows({}, row, row);
    // The key is read out of the row itself, so its hash entry has to go before the row is erased.
    byKey_.remove(rows_[size_t(row)].key);
    rows_.erase(rows_.begin() + row);
    // The rows behind the removed one have moved up: with rows 0 to 3 and row 1 removed, the old
    // rows 2 and 3 are now 1 and 2, and their hash entries must follow.
    reindexFrom(row);
    if (batchDepth_ == 0)
        endRemoveRows();
    return true;
}

void KeyedListModel::clear()
{
    if (batchDepth_ == 0)
        beginResetModel();
    rows_.clear();
    byKey_.clear();
    if (batchDepth_ == 0)
        endResetModel();
}

QString KeyedListModel::rowKey(int row) const
{
    return valid(row) ? rows_[size_t(row)].key : QString();
}

QString KeyedListModel::rowText(int row) const
{
    return valid(row) ? rows_[size_t(row)].cells.value(0) : QString();
}

QString KeyedListModel::rowIcon(int row) const
{
    return valid(row) ? rows_[size_t(row)].icon : QString();
}

bool KeyedListModel::setRowKey(int row, const QString &key)
{
    if (!valid(row))
        return false;
    // A row given the key it already has succeeds without a change; a key of another row is
    // refused, since the hash can name only one row per key.
    const int holder = findRow(key);
    if (holder == row)
        return true;
    if (holder >= 0)
        return false;
    byKey_.remove(rows_[size_t(row)].key);
    rows_[size_t(row)].key = key;
    byKey_.insert(key, row);
    return true;
}

bool KeyedListModel::setRowText(int row, const QString &text)
{
    if (!valid(row))
        return false;
    rows_[size_t(row)].cells[0] = text;
    if (batchDepth_ == 0) {
        const QModelIndex i = index(row, 0);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
    }
    return true;
}

bool KeyedListModel::setCell(int row, int column, const QString &text)
{
    if (!valid(row) || column < 1 || column >= int(columns_.size()))
        return false;
    Row &r = rows_[size_t(row)];
    r.cells[column] = text;
    // An empty text marks the cell as present too, so cellAt then answers an empty string, where a
    // cell never set gives nullopt.
    r.present |= quint64(1) << column;
    if (batchDepth_ == 0) {
        const QModelIndex i = index(row, column);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
    }
    return true;
}

bool KeyedListModel::setCell(int row, const QString &columnKey, const QString &text)
{
    // An unknown key gives column -1, which the other setCell refuses, just as it refuses column 0
    // when the first column's key is passed.
    return setCell(row, columnIndex(columnKey), text);
}

std::optional<QString> KeyedListModel::cellAt(int row, int column) const
{
    if (!valid(row) || column < 0 || column >= int(columns_.size()))
        return std::nullopt;
    const Row &r = rows_[size_t(row)];
    if (!(r.present >> column & 1u))
        return std::nullopt;
    return r.cells.value(column);
}

std::optional<QString> KeyedListModel::cell(int row, const QString &columnKey) const
{
    const int column = columnIndex(columnKey);
    return column < 1 ? std::nullopt : cellAt(row, column);
}

QString KeyedListModel::textAt(int row, int column) const
{
    return cellAt(row, column).value_or(QString());
}

void KeyedListModel::sortRows(int column, Qt::SortOrder order)
{
    if (rows_.size() < 2)
        return;
    std::vector<int> order_(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    // The comparison is turned round for descending order rather than the result reversed, so rows
    // with equal texts keep their order both ways. Missing cells compare as empty texts.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = compareListText(textAt(a, column), textAt(b, column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    if (batchDepth_ == 0)
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    // `order_` gives the old row for each new place and `newRow` is its inverse: texts c, a, b
    // sorted ascending give order_ 1, 2, 0 and newRow 2, 0, 1.
    for (size_t i = 0; i < order_.size(); ++i) {
        newRow[size_t(order_[i])] = int(i);
        sorted.push_back(std::move(rows_[size_t(order_[i])]));
    }
    rows_ = std::move(sorted);
    reindexFrom(0);
    if (batchDepth_ == 0) {
        // Persistent indexes, such as those behind a view's selection, still carry the old row
        // numbers here and are sent to the new places of their rows. The list is taken after
        // layoutAboutToBeChanged because listeners may create such indexes in answer to it.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &i : before)
            after.append(index(newRow[size_t(i.row())], i.column()));
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
}

KeyedListModel::Batch::Batch(KeyedListModel &model) : model_(model)
{
    // Only the outermost batch opens the reset: two nested ones take the depth from 0 to 2 and
    // back, and the destructor that reaches 0 closes it.
    if (model_.batchDepth_++ == 0)
        model_.beginResetModel();
}

KeyedListModel::Batch::~Batch()
{
    if (--model_.batchDepth_ == 0)
        model_.endResetModel();
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int KeyedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row()))
        return {};
    const Row &r = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return index.column() < r.cells.size() ? r.cells[index.column()] : QString();
    case Qt::DecorationRole: {
        // Icons are looked up by name at each request in a map the model only points to, so the
        // map must live as long as it is set here.
        if (index.column() != 0 || !images_ || r.icon.isEmpty())
            return {};
        const auto it = images_->constFind(r.icon);
        return it == images_->constEnd() ? QVariant() : QVariant(*it);
    }
    default: return {};
    }
}

void KeyedListModel::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= int(columns_.size()) || columns_[column].caption == caption)
        return;
    columns_[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return columns_[section].caption;
}

} // namespace platform

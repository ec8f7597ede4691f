#include "platform/models/keyed_tree_model.h"

#include <algorithm>

namespace platform {

KeyedTreeModel::KeyedTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

KeyedTreeModel::~KeyedTreeModel() = default;

const TreeNode *KeyedTreeModel::add(const QString &parentKey, const QString &key, const QString &text,
                                    const QString &image, const QString &selectedImage)
{
    TreeNode *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = byKey_.value(parentKey);
        if (!parent)
            return nullptr;
    }
    // One lookup both refuses a taken key and reserves the slot for a new one.
    TreeNode *&slot = byKey_[key];
    if (slot)
        return nullptr;
    ++generation_;
    std::vector<TreeNode *> &siblings = parent ? parent->children : top_;
    const int row = int(siblings.size());
    if (batchDepth_ == 0)
        beginInsertRows(indexOf(parent), row, row);
    auto node = std::make_unique<TreeNode>();
    node->key = key;
    node->text = text;
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = parent;
    node->row = row;
    node->index = qint32(order_.size()) + 1;
    slot = node.get();
    siblings.push_back(node.get());
    order_.push_back(std::move(node));
    if (batchDepth_ == 0)
        endInsertRows();
    return slot;
}

void KeyedTreeModel::collect(TreeNode *node, std::vector<TreeNode *> &out) const
{
    out.push_back(node);
    for (TreeNode *child : node->children)
        collect(child, out);
}

bool KeyedTreeModel::remove(const QString &key)
{
    TreeNode *node = byKey_.value(key);
    if (!node)
        return false;
    std::vector<TreeNode *> &siblings = node->parent ? node->parent->children : top_;
    ++generation_;
    if (batchDepth_ == 0)
        beginRemoveRows(indexOf(node->parent), node->row, node->row);
    siblings.erase(siblings.begin() + node->row);
    for (size_t i = size_t(node->row); i < siblings.size(); ++i)
        siblings[i]->row = qint32(i);
    std::vector<TreeNode *> gone;
    collect(node, gone);
    for (TreeNode *n : gone) {
        byKey_.remove(n->key);
        expanded_.remove(n);
        n->index = 0; // marks it for the sweep below
    }
    if (gone.size() == 1 && node == order_.back().get())
        order_.pop_back();
    else
        std::erase_if(order_, [](const std::unique_ptr<TreeNode> &n) { return n->index == 0; });
    renumber();
    if (batchDepth_ == 0)
        endRemoveRows();
    return true;
}

void KeyedTreeModel::renumber()
{
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i]->index = qint32(i) + 1;
}

void KeyedTreeModel::clear()
{
    ++generation_;
    if (batchDepth_ == 0)
        beginResetModel();
    top_.clear();
    byKey_.clear();
    expanded_.clear();
    order_.clear();
    if (batchDepth_ == 0)
        endResetModel();
}

void KeyedTreeModel::reserve(qint32 nodes)
{
    if (nodes <= count())
        return;
    byKey_.reserve(nodes);
    order_.reserve(size_t(nodes));
}

const TreeNode *KeyedTreeModel::nodeAt(qint32 index) const
{
    if (index < 1 || index > count())
        return nullptr;
    return order_[size_t(index) - 1].get();
}

QString KeyedTreeModel::fullPath(const TreeNode *node) const
{
    if (!node)
        return {};
    QString path = node->text;
    for (const TreeNode *p = node->parent; p; p = p->parent)
        path = p->text + kPathSeparator + path;
    return path;
}

QStringList KeyedTreeModel::allFullPaths() const
{
    // A parent is always added before its children, so its path is known first.
    QStringList paths;
    paths.reserve(qsizetype(order_.size()));
    for (const auto &node : order_) {
        if (!node->parent) {
            paths.append(node->text);
            continue;
        }
        paths.append(paths.at(node->parent->index - 1) + kPathSeparator + node->text);
    }
    return paths;
}

namespace {

// The lowest Index among `nodes` and their descendants whose path from here is `rest`.
const TreeNode *findPath(const std::vector<TreeNode *> &nodes, QStringView rest)
{
    const TreeNode *best = nullptr;
    for (const TreeNode *n : nodes) {
        if (!rest.startsWith(n->text))
            continue;
        const TreeNode *found = nullptr;
        if (rest.size() == n->text.size())
            found = n;
        else if (rest.at(n->text.size()) == KeyedTreeModel::kPathSeparator)
            found = findPath(n->children, rest.mid(n->text.size() + 1));
        if (found && (!best || found->index < best->index))
            best = found;
    }
    return best;
}

} // namespace

const TreeNode *KeyedTreeModel::findByFullPath(const QString &path) const
{
    return findPath(top_, path);
}

bool KeyedTreeModel::setText(const QString &key, const QString &text)
{
    TreeNode *node = byKey_.value(key);
    if (!node)
        return false;
    node->text = text;
    ++generation_;
    if (batchDepth_ == 0) {
        const QModelIndex i = indexOf(node);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
    }
    return true;
}

bool KeyedTreeModel::setImages(const QString &key, const QString &image, const QString &selectedImage)
{
    TreeNode *node = byKey_.value(key);
    if (!node)
        return false;
    node->image = image;
    node->selectedImage = selectedImage;
    if (batchDepth_ == 0) {
        const QModelIndex i = indexOf(node);
        Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
    }
    return true;
}

void KeyedTreeModel::setExpanded(const QString &key, bool expanded)
{
    TreeNode *node = byKey_.value(key);
    if (!node)
        return;
    markExpanded(node, expanded);
    if (batchDepth_ == 0)
        Q_EMIT expansionRequested(indexOf(node), expanded);
}

void KeyedTreeModel::noteExpanded(const QModelIndex &index, bool expanded)
{
    if (TreeNode *node = index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr)
        markExpanded(node, expanded);
}

void KeyedTreeModel::markExpanded(TreeNode *node, bool expanded)
{
    node->expanded = expanded;
    if (expanded)
        expanded_.insert(node);
    else
        expanded_.remove(node);
}

std::vector<const TreeNode *> KeyedTreeModel::expandedNodes() const
{
    std::vector<const TreeNode *> nodes(expanded_.cbegin(), expanded_.cend());
    std::sort(nodes.begin(), nodes.end(), [](const TreeNode *a, const TreeNode *b) { return a->index < b->index; });
    return nodes;
}

void KeyedTreeModel::setCurrentKey(const QString &key)
{
    if (key == currentKey_)
        return;
    const QModelIndex before = indexOf(currentKey_);
    currentKey_ = key;
    if (batchDepth_ > 0)
        return;
    if (before.isValid())
        Q_EMIT dataChanged(before, before, {Qt::DecorationRole});
    const QModelIndex now = indexOf(key);
    if (now.isValid())
        Q_EMIT dataChanged(now, now, {Qt::DecorationRole});
}

QModelIndex KeyedTreeModel::indexOf(const TreeNode *node) const
{
    if (!node)
        return {};
    return createIndex(node->row, 0, const_cast<TreeNode *>(node));
}

const TreeNode *KeyedTreeModel::nodeOf(const QModelIndex &index)
{
    return index.isValid() ? static_cast<const TreeNode *>(index.internalPointer()) : nullptr;
}

KeyedTreeModel::Batch::Batch(KeyedTreeModel &model) : model_(model)
{
    if (model_.batchDepth_++ == 0)
        model_.beginResetModel();
}

KeyedTreeModel::Batch::~Batch()
{
    if (--model_.batchDepth_ == 0)
        model_.endResetModel();
}

QModelIndex KeyedTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TreeNode *p = nodeOf(parent);
    const std::vector<TreeNode *> &children = p ? p->children : top_;
    if (size_t(row) >= children.size())
        return {};
    return createIndex(row, 0, children[size_t(row)]);
}

QModelIndex KeyedTreeModel::parent(const QModelIndex &child) const
{
    const TreeNode *n = nodeOf(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int KeyedTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeNode *p = nodeOf(parent);
    return int(p ? p->children.size() : top_.size());
}

int KeyedTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool KeyedTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant KeyedTreeModel::data(const QModelIndex &index, int role) const
{
    const TreeNode *n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole: return n->text;
    case Qt::DecorationRole: {
        if (!images_)
            return {};
        const QString &picture = n->key == currentKey_ && !n->selectedImage.isEmpty() ? n->selectedImage : n->image;
        const auto it = images_->constFind(picture);
        return it == images_->constEnd() ? QVariant() : QVariant(*it);
    }
    default: return {};
    }
}

} // namespace platform

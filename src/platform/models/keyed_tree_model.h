#pragma once
// A tree whose nodes are found by key, as the programs' trees are used: one
// node per unique key (a second node with a key already held is refused), the
// node's Index in the order of adding, its Parent and Children, and its
// FullPath (the texts from the root down). Nodes live in a small model with a
// hash from key to node beside it, so no lookup walks the tree; the view is a
// plain QTreeView over it.
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

namespace platform {

// Pictures by key, such as a window's image list of tree and list pictures.
using ImageMap = QHash<QString, QIcon>;

struct TreeNode {
    QString key;
    QString text;
    QString image;         // key in the image map
    QString selectedImage; // shown while the node is the current one; none when empty
    TreeNode *parent = nullptr;
    std::vector<TreeNode *> children;
    qint32 index = 0; // 1-based, in the order the nodes were added
    qint32 row = 0;   // position among the parent's children
    bool expanded = false;
};

class KeyedTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr QChar kPathSeparator = u'\\';

    explicit KeyedTreeModel(QObject *parent = nullptr);
    ~KeyedTreeModel() override;

    // Adds a node as the last child of `parentKey` (a top node when empty).
    // Refused, returning null, when the key is taken or the parent is missing.
    const TreeNode *add(const QString &parentKey, const QString &key, const QString &text,
                        const QString &image = {}, const QString &selectedImage = {});
    // Removes the node and everything under it; later nodes' Index closes up.
    bool remove(const QString &key);
    void clear();
    // Room for `nodes` nodes in all, so a large build does not grow its tables step by step.
    void reserve(qint32 nodes);

    const TreeNode *node(const QString &key) const { return byKey_.value(key); }
    bool contains(const QString &key) const { return byKey_.contains(key); }
    // The node of 1-based `index`; null outside 1..count().
    const TreeNode *nodeAt(qint32 index) const;
    qint32 count() const { return qint32(order_.size()); }
    // Grows with every change of the nodes (added, removed, renamed), so a copy
    // taken at one generation can tell whether it still holds.
    quint64 generation() const { return generation_; }
    // Top nodes, in the order they were added.
    const std::vector<TreeNode *> &topNodes() const { return top_; }

    QString fullPath(const TreeNode *node) const;
    QString fullPath(const QString &key) const { return fullPath(node(key)); }
    // Every node's full path, by Index - 1; one pass over the nodes.
    QStringList allFullPaths() const;
    // The node with the lowest Index whose full path is `path` (letter case
    // counts); null when none.
    const TreeNode *findByFullPath(const QString &path) const;

    bool setText(const QString &key, const QString &text);
    bool setImages(const QString &key, const QString &image, const QString &selectedImage);
    void setExpanded(const QString &key, bool expanded);
    // A view's own expansion or collapse of the node, kept for later rebuilds.
    void noteExpanded(const QModelIndex &index, bool expanded);
    // The expanded nodes, parents before children.
    std::vector<const TreeNode *> expandedNodes() const;

    // Pictures for the nodes' image keys; not owned.
    void setImageMap(const ImageMap *images) { images_ = images; }
    // The node shown with its selected image.
    void setCurrentKey(const QString &key);
    QString currentKey() const { return currentKey_; }

    QModelIndex indexOf(const TreeNode *node) const;
    QModelIndex indexOf(const QString &key) const { return indexOf(node(key)); }
    static const TreeNode *nodeOf(const QModelIndex &index);

    // Many changes as one: while a batch is open no row is announced, and the
    // views take the whole tree anew when the last batch closes.
    class Batch {
    public:
        explicit Batch(KeyedTreeModel &model);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        KeyedTreeModel &model_;
    };

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

Q_SIGNALS:
    // A node's expansion was set through setExpanded; views follow it.
    void expansionRequested(const QModelIndex &index, bool expanded);

private:
    void collect(TreeNode *node, std::vector<TreeNode *> &out) const;
    void renumber();
    void markExpanded(TreeNode *node, bool expanded);

    std::vector<std::unique_ptr<TreeNode>> order_;
    std::vector<TreeNode *> top_;
    QHash<QString, TreeNode *> byKey_;
    QSet<TreeNode *> expanded_;
    const ImageMap *images_ = nullptr;
    QString currentKey_;
    int batchDepth_ = 0;
    quint64 generation_ = 0;
};

} // namespace platform

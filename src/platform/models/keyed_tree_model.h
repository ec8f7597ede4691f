#pragma once
// A tree whose nodes are found by key, as the programs' trees are used: one
// node per unique key (a second node with a key already held is refused), the
// node's Index in the order of adding, its Parent and Children, and its
// FullPath (the texts from the root down). The view is a plain QTreeView over
// it.
//
// A catalogue's tree holds a node for every title, artist, album and folder:
// a million of them, of which a user opens a few. The model keeps every node
// in a compact row of its own tables (key and text in one shared buffer, the
// key found through an open-addressed hash of those rows, so no lookup walks
// the tree) and makes a TreeNode object only for a node someone asks for by
// key, by Index, through the view's selection or as a child of a node asked
// for. A node made late is the node made early: same key, text, pictures,
// Index, parent and children.
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform {

// Pictures by key, such as a window's image list of tree and list pictures.
using ImageMap = QHash<QString, QIcon>;

class KeyedTreeModel;
struct TreeNode;

// A node's children, in order. It reads like a vector of nodes; the node
// objects are made the first time the list is read, while its size and
// emptiness are known without them.
class TreeNodeChildren {
public:
    using const_iterator = std::vector<TreeNode *>::const_iterator;

    operator const std::vector<TreeNode *> &() const { return nodes(); }
    const std::vector<TreeNode *> &nodes() const;
    size_t size() const;
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return nodes().begin(); }
    const_iterator end() const { return nodes().end(); }
    std::vector<TreeNode *>::const_reverse_iterator rbegin() const { return nodes().rbegin(); }
    std::vector<TreeNode *>::const_reverse_iterator rend() const { return nodes().rend(); }
    TreeNode *at(size_t i) const { return nodes().at(i); }
    TreeNode *front() const { return nodes().front(); }
    TreeNode *back() const { return nodes().back(); }
    TreeNode *operator[](size_t i) const { return nodes()[i]; }

private:
    friend class KeyedTreeModel;
    const KeyedTreeModel *model_ = nullptr;
    quint32 id_ = 0;
    mutable std::vector<TreeNode *> made_;
    mutable quint64 madeAtRemoval_ = 0;
};

struct TreeNode {
    QString key;
    QString text;
    QString image;         // key in the image map
    QString selectedImage; // shown while the node is the current one; none when empty
    TreeNode *parent = nullptr;
    TreeNodeChildren children;
    qint32 index = 0; // 1-based, in the order the nodes were added
    qint32 row = 0;   // position among the parent's children
    bool expanded = false;
    quint32 id = 0; // the model's own handle of the node, stable while it lives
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
    // The same, without making the node object: true when the node was added.
    // A tree of many nodes is built this way.
    bool append(QStringView parentKey, QStringView key, QStringView text, const QString &image = {},
                const QString &selectedImage = {});
    // Removes the node and everything under it; later nodes' Index closes up.
    bool remove(const QString &key);
    void clear();
    // Room for `nodes` nodes in all, so a large build does not grow its tables step by step.
    void reserve(qint32 nodes);

    const TreeNode *node(QStringView key) const;
    const TreeNode *node(const QString &key) const { return node(QStringView(key)); }
    bool contains(QStringView key) const { return findId(key) != 0; }
    bool contains(const QString &key) const { return findId(key) != 0; }
    // The node of 1-based `index`; null outside 1..count().
    const TreeNode *nodeAt(qint32 index) const;
    qint32 count() const { return qint32(slots_.size()); }
    // Grows with every change of the nodes (added, removed, renamed), so a copy
    // taken at one generation can tell whether it still holds.
    quint64 generation() const { return generation_; }
    // Top nodes, in the order they were added.
    const std::vector<TreeNode *> &topNodes() const;

    // A node's children read without making them into nodes: how many, and
    // the text and key of the one at `row` (views into the model, valid until
    // its next change). A null parent stands for the top nodes.
    qint32 childCount(const TreeNode *parent) const;
    QStringView childText(const TreeNode *parent, qint32 row) const;
    QStringView childKey(const TreeNode *parent, qint32 row) const;
    QString childImage(const TreeNode *parent, qint32 row) const;
    // The child at `row`, made into a node; null outside the children.
    const TreeNode *child(const TreeNode *parent, qint32 row) const;

    // How many nodes have been made into objects so far: what the tree costs
    // beyond its compact form.
    qint32 madeNodes() const { return madeCount_; }

    // Nodes, from Index `from` on, that have children or whose parent is
    // expanded: what a scroll bar that reckons with the whole tree counts.
    qint32 countBranchesAndOpenLeaves(qint32 from) const;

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
    QModelIndex indexOf(const QString &key) const;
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
    friend class TreeNodeChildren;

    // A node as the model keeps it. Ids count from 1 in the order of adding
    // and are not given again until the tree is cleared.
    struct Slot {
        quint32 id = 0;
        quint32 parent = 0; // the parent's id; 0 for a top node
        quint32 row = 0;
        quint32 keyAt = 0, keyLength = 0;
        quint32 textAt = 0, textLength = 0;
        quint8 image = 0, selectedImage = 0; // in pictures_
        bool expanded = false;
        std::vector<quint32> children; // ids, in order
    };

    const Slot *slotOf(quint32 id) const;
    Slot *slotOf(quint32 id);
    qint32 positionOf(quint32 id) const { return id && id <= positions_.size() ? qint32(positions_[id - 1]) - 1 : -1; }
    QStringView keyOf(const Slot &s) const { return QStringView(pool_.data() + s.keyAt, qsizetype(s.keyLength)); }
    QStringView textOf(const Slot &s) const { return QStringView(pool_.data() + s.textAt, qsizetype(s.textLength)); }
    quint32 store(QStringView text);
    quint8 pictureId(const QString &image);
    quint32 findId(QStringView key) const;
    void hashIn(quint32 id);
    void rehash(size_t capacity);
    const std::vector<quint32> &childIds(const TreeNode *parent) const;
    const Slot *childSlot(const TreeNode *parent, qint32 row) const;
    TreeNode *made(quint32 id) const;
    QModelIndex indexOfId(quint32 id) const;
    void collect(quint32 id, std::vector<quint32> &out) const;
    void markExpanded(quint32 id, bool expanded);
    void fullPathOf(const Slot &s, QString &out) const;
    qint32 findPath(const std::vector<quint32> &ids, QStringView rest) const;

    std::vector<Slot> slots_;        // by Index - 1
    std::vector<quint32> positions_; // by id - 1: Index, or 0 once removed
    std::vector<char16_t> pool_;     // keys and texts
    std::vector<quint32> table_;     // ids by key hash, open addressing; 0 is empty
    std::vector<quint32> top_;       // ids of the top nodes
    quint32 lastParent_ = 0;         // the parent of the node added last
    std::vector<QString> pictures_{QString()};
    mutable std::vector<std::unique_ptr<TreeNode>> made_; // by id - 1
    mutable qint32 madeCount_ = 0;
    mutable std::vector<TreeNode *> topMade_;
    mutable quint64 topMadeAt_ = ~quint64(0);
    QSet<quint32> expanded_;
    const ImageMap *images_ = nullptr;
    QString currentKey_;
    int batchDepth_ = 0;
    quint64 generation_ = 0;
    quint64 removals_ = 1; // grows with every removal and clear: lists of made children are made anew
};

} // namespace platform

/*
 * Stores a tree as compact slots in the order the nodes were added, with keys and texts as
 * stretches of one shared character pool and nodes named by numeric ids. An id leads through
 * positions_ to its slot, and a hash table of ids leads from a key to an id. TreeNode objects are
 * made only when a caller asks for them, then kept in step with the slots. Appending extends these
 * structures, while removal repacks the slots, corrects positions and rows and rebuilds the hash.
 * Structural changes are announced to the views at once, or as one reset when the outermost Batch
 * closes.
 */
#include "platform/models/keyed_tree_model.h"

#include <algorithm>

namespace platform {

const std::vector<TreeNode *> &TreeNodeChildren::nodes() const
{
    if (!model_)
        return made_;
    // Children are only ever appended; a removal anywhere makes the list anew.
    if (madeAtRemoval_ != model_->removals_) {
        // The old pointers may name nodes that the removal destroyed, so the list is dropped and
        // not patched.
        made_.clear();
        madeAtRemoval_ = model_->removals_;
    }
    const KeyedTreeModel::Slot *s = model_->slotOf(id_);
    if (!s)
        return made_;
    made_.reserve(s->children.size());
    // Goes on where the last call stopped: with 3 nodes listed and 5 children now, only children 3
    // and 4 are made and added.
    for (size_t i = made_.size(); i < s->children.size(); ++i)
        made_.push_back(model_->made(s->children[i]));
    return made_;
}

// Counts the children from the slot, so asking for the size makes no nodes.
size_t TreeNodeChildren::size() const
{
    const KeyedTreeModel::Slot *s = model_ ? model_->slotOf(id_) : nullptr;
    return s ? s->children.size() : made_.size();
}

KeyedTreeModel::KeyedTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

KeyedTreeModel::~KeyedTreeModel() = default;

const KeyedTreeModel::Slot *KeyedTreeModel::slotOf(quint32 id) const
{
    const qint32 at = positionOf(id);
    return at < 0 ? nullptr : &slots_[size_t(at)];
}

KeyedTreeModel::Slot *KeyedTreeModel::slotOf(quint32 id)
{
    const qint32 at = positionOf(id);
    return at < 0 ? nullptr : &slots_[size_t(at)];
}

// Appends the text to the pool and returns where it starts, in UTF-16 units: with 10 units held,
// storing "abc" returns 10 and leaves 13. The caller must keep the length itself, as nothing in
// the pool marks an end. Stretches no longer used stay there until clear().
quint32 KeyedTreeModel::store(QStringView text)
{
    const size_t at = pool_.size();
    pool_.insert(pool_.end(), text.utf16(), text.utf16() + text.size());
    return quint32(at);
}

quint8 KeyedTreeModel::pictureId(const QString &image)
{
    for (size_t i = 0; i < pictures_.size(); ++i) {
        if (pictures_[i] == image)
            return quint8(i);
    }
    // A tree names a handful of pictures; past 255 the last one is reused.
    if (pictures_.size() > 255) {
        pictures_.back() = image;
        return 255;
    }
    pictures_.push_back(image);
    return quint8(pictures_.size() - 1);
}

namespace {

size_t hashOf(QStringView key)
{
    return qHash(key, 0);
}

} // namespace

// Probes from the key's hash onward, wrapping at the end: in a table of 16 a hash of 31 starts at
// place 15 and goes on at 0. An empty place (0) ends the search, and there always is one because
// the table is kept at least twice as large as the number of nodes. The result is 0 when the key
// is not held.
quint32 KeyedTreeModel::findId(QStringView key) const
{
    if (table_.empty())
        return 0;
    const size_t mask = table_.size() - 1;
    for (size_t at = hashOf(key) & mask;; at = (at + 1) & mask) {
        const quint32 id = table_[at];
        if (id == 0)
            return 0;
        if (keyOf(slots_[positions_[id - 1] - 1]) == key)
            return id;
    }
}

void KeyedTreeModel::hashIn(quint32 id)
{
    const size_t mask = table_.size() - 1;
    size_t at = hashOf(keyOf(*slotOf(id))) & mask;
    while (table_[at] != 0)
        at = (at + 1) & mask;
    table_[at] = id;
}

// Rebuilds the table from the slots. Its size stays a power of two, which the masks in findId and
// hashIn rely on, and at least twice `capacity`: 8 nodes fit in 16 places, 9 need 32.
void KeyedTreeModel::rehash(size_t capacity)
{
    size_t size = 16;
    while (size < capacity * 2)
        size *= 2;
    table_.assign(size, 0);
    for (const Slot &s : slots_)
        hashIn(s.id);
}

void KeyedTreeModel::reserve(qint32 nodes)
{
    if (nodes <= count())
        return;
    slots_.reserve(size_t(nodes));
    // positions_ and made_ have an entry for each id given out, removed nodes included, so room is
    // added to their present size. With 10 ids given, 4 nodes left and 6 wanted, they need 12
    // entries.
    positions_.reserve(positions_.size() + size_t(nodes - count()));
    made_.reserve(made_.size() + size_t(nodes - count()));
    if (table_.size() < size_t(nodes) * 2)
        rehash(size_t(nodes));
}

bool KeyedTreeModel::append(QStringView parentKey, QStringView key, QStringView text, const QString &image,
                            const QString &selectedImage)
{
    quint32 parent = 0;
    if (!parentKey.isEmpty()) {
        // A build adds its nodes to one parent after another: the last one is
        // known without a look in the hash.
        const Slot *last = slotOf(lastParent_);
        // The remembered id counts only while its slot still has the wanted key; otherwise the
        // hash is asked.
        parent = last && keyOf(*last) == parentKey ? lastParent_ : findId(parentKey);
        if (!parent)
            return false;
        lastParent_ = parent;
    }
    // Refused before anything is touched, so a key already held leaves the tree as it was.
    if (findId(key))
        return false;
    ++generation_;
    std::vector<quint32> &siblings = parent ? slotOf(parent)->children : top_;
    const int row = int(siblings.size());
    if (batchDepth_ == 0)
        beginInsertRows(indexOfId(parent), row, row);
    Slot s;
    // Ids are numbered from 1, leaving 0 for "no node", and are not given again after a removal.
    // Once ids 1 to 3 exist and 2 is removed, the next node gets id 4 although its slot is the
    // third.
    s.id = quint32(positions_.size()) + 1;
    s.parent = parent;
    s.row = quint32(row);
    s.keyLength = quint32(key.size());
    s.keyAt = store(key);
    s.textLength = quint32(text.size());
    s.textAt = store(text);
    s.image = pictureId(image);
    s.selectedImage = pictureId(selectedImage);
    const quint32 id = s.id;
    // Must come before slots_.push_back: `siblings` may lie inside a slot, and growing slots_ can
    // move the slots and leave the reference dangling.
    siblings.push_back(id);
    slots_.push_back(std::move(s));
    // Positions are held plus one, so that 0 can mark a removed node; the size after the push is
    // just that value.
    positions_.push_back(quint32(slots_.size()));
    made_.emplace_back();
    // One or the other, never both: rehash already enters the new slot, and a second hashIn would
    // put its id in twice.
    if (table_.size() < slots_.size() * 2)
        rehash(slots_.size());
    else
        hashIn(id);
    // A made parent's list of made children grows when it is next read.
    if (batchDepth_ == 0)
        endInsertRows();
    return true;
}

const TreeNode *KeyedTreeModel::add(const QString &parentKey, const QString &key, const QString &text,
                                    const QString &image, const QString &selectedImage)
{
    if (!append(parentKey, key, text, image, selectedImage))
        return nullptr;
    return made(slots_.back().id);
}

// Returns the one TreeNode of a live id, making it on first use together with any ancestors not
// made yet. The model owns it through made_, so the pointer stays good while nodes are appended
// and ends when the node is removed or the tree cleared.
TreeNode *KeyedTreeModel::made(quint32 id) const
{
    std::unique_ptr<TreeNode> &n = made_[id - 1];
    if (n)
        return n.get();
    const qint32 at = positionOf(id);
    const Slot &s = slots_[size_t(at)];
    auto node = std::make_unique<TreeNode>();
    node->key = keyOf(s).toString();
    node->text = textOf(s).toString();
    node->image = pictures_[s.image];
    node->selectedImage = pictures_[s.selectedImage];
    node->parent = s.parent ? made(s.parent) : nullptr;
    node->children.model_ = this;
    node->children.id_ = id;
    // TreeNode::index counts from 1, as nodeAt expects it, while slot positions count from 0.
    node->index = at + 1;
    node->row = qint32(s.row);
    node->expanded = s.expanded;
    node->id = id;
    n = std::move(node);
    ++madeCount_;
    return n.get();
}

const TreeNode *KeyedTreeModel::node(QStringView key) const
{
    const quint32 id = findId(key);
    return id ? made(id) : nullptr;
}

// Lists a node and all its descendants, each parent before its children.
void KeyedTreeModel::collect(quint32 id, std::vector<quint32> &out) const
{
    out.push_back(id);
    for (quint32 child : slotOf(id)->children)
        collect(child, out);
}

bool KeyedTreeModel::remove(const QString &key)
{
    const quint32 id = findId(key);
    if (!id)
        return false;
    Slot &s = *slotOf(id);
    std::vector<quint32> &siblings = s.parent ? slotOf(s.parent)->children : top_;
    const int row = int(s.row);
    ++generation_;
    ++removals_;
    if (batchDepth_ == 0)
        beginRemoveRows(indexOfId(s.parent), row, row);
    siblings.erase(siblings.begin() + row);
    // Later siblings move up one row; model indexes are built from this number, so it must match
    // the place in the list.
    for (size_t i = size_t(row); i < siblings.size(); ++i)
        slotOf(siblings[i])->row = quint32(i);
    std::vector<quint32> gone;
    // The subtree is gathered while its positions still stand, because collect reaches the
    // children through slotOf, which finds nothing once a position is 0.
    collect(id, gone);
    for (quint32 g : gone) {
        expanded_.remove(g);
        if (made_[g - 1]) {
            made_[g - 1].reset();
            --madeCount_;
        }
        positions_[g - 1] = 0;
    }
    // Slots marked 0 are dropped first and the rest numbered afresh after that, keeping their
    // order. If positions 1 and 3 of 0 to 4 go, the slots at 0, 2 and 4 move to 0, 1 and 2, and
    // the last one's entry in positions_ changes from 5 to 3.
    std::erase_if(slots_, [this](const Slot &x) { return positions_[x.id - 1] == 0; });
    for (size_t i = 0; i < slots_.size(); ++i)
        positions_[slots_[i].id - 1] = quint32(i) + 1;
    // Nodes already handed out stay at their addresses but carry copies of index and row, which
    // the repacking may have changed.
    for (const std::unique_ptr<TreeNode> &n : made_) {
        if (!n)
            continue;
        const Slot *x = slotOf(n->id);
        n->index = positionOf(n->id) + 1;
        n->row = qint32(x->row);
    }
    // The table still names the removed ids, and merely emptying their places would break probe
    // runs that pass over them, so it is built anew.
    rehash(slots_.size());
    if (batchDepth_ == 0)
        endRemoveRows();
    return true;
}

// Destroys the made nodes too, so pointers from earlier calls end here. Ids start at 1 again,
// while the picture names and the current key are kept.
void KeyedTreeModel::clear()
{
    ++generation_;
    ++removals_;
    if (batchDepth_ == 0)
        beginResetModel();
    top_.clear();
    slots_.clear();
    positions_.clear();
    made_.clear();
    madeCount_ = 0;
    pool_.clear();
    table_.clear();
    expanded_.clear();
    if (batchDepth_ == 0)
        endResetModel();
}

const TreeNode *KeyedTreeModel::nodeAt(qint32 index) const
{
    if (index < 1 || index > count())
        return nullptr;
    return made(slots_[size_t(index) - 1].id);
}

// The list is made again only when generation_ has moved on since the last call; a reference kept
// by the caller then shows the new content.
const std::vector<TreeNode *> &KeyedTreeModel::topNodes() const
{
    if (topMadeAt_ != generation_) {
        topMade_.clear();
        for (quint32 id : top_)
            topMade_.push_back(made(id));
        topMadeAt_ = generation_;
    }
    return topMade_;
}

// A null parent stands for the top level. A parent whose id has no slot gives an empty list, held
// in a static so that the reference stays valid.
const std::vector<quint32> &KeyedTreeModel::childIds(const TreeNode *parent) const
{
    static const std::vector<quint32> none;
    if (!parent)
        return top_;
    const Slot *s = slotOf(parent->id);
    return s ? s->children : none;
}

// childText, childKey and childImage read through this slot without making a TreeNode; only
// child() makes one. A row out of range gives null.
const KeyedTreeModel::Slot *KeyedTreeModel::childSlot(const TreeNode *parent, qint32 row) const
{
    const std::vector<quint32> &ids = childIds(parent);
    return row < 0 || size_t(row) >= ids.size() ? nullptr : slotOf(ids[size_t(row)]);
}

qint32 KeyedTreeModel::childCount(const TreeNode *parent) const
{
    return qint32(childIds(parent).size());
}

QStringView KeyedTreeModel::childText(const TreeNode *parent, qint32 row) const
{
    const Slot *s = childSlot(parent, row);
    return s ? textOf(*s) : QStringView();
}

QStringView KeyedTreeModel::childKey(const TreeNode *parent, qint32 row) const
{
    const Slot *s = childSlot(parent, row);
    return s ? keyOf(*s) : QStringView();
}

QString KeyedTreeModel::childImage(const TreeNode *parent, qint32 row) const
{
    const Slot *s = childSlot(parent, row);
    return s ? pictures_[s->image] : QString();
}

const TreeNode *KeyedTreeModel::child(const TreeNode *parent, qint32 row) const
{
    const Slot *s = childSlot(parent, row);
    return s ? made(s->id) : nullptr;
}

// Counts, from the 1-based position `from` on, the nodes with children and the leaves whose direct
// parent is expanded. An expanded node with two leaves counts 3, the same node collapsed counts 1,
// and a leaf at the top level counts nothing. Ancestors above the direct parent are not looked at.
qint32 KeyedTreeModel::countBranchesAndOpenLeaves(qint32 from) const
{
    qint32 counted = 0;
    for (size_t i = size_t(std::max(from, 1)) - 1; i < slots_.size(); ++i) {
        const Slot &s = slots_[i];
        if (!s.children.empty())
            ++counted;
        else if (const Slot *p = s.parent ? slotOf(s.parent) : nullptr; p && p->expanded)
            ++counted;
    }
    return counted;
}

void KeyedTreeModel::fullPathOf(const Slot &s, QString &out) const
{
    if (s.parent) {
        fullPathOf(*slotOf(s.parent), out);
        out += kPathSeparator;
    }
    out += textOf(s);
}

QString KeyedTreeModel::fullPath(const TreeNode *node) const
{
    const Slot *s = node ? slotOf(node->id) : nullptr;
    if (!s)
        return {};
    QString path;
    fullPathOf(*s, path);
    return path;
}

QStringList KeyedTreeModel::allFullPaths() const
{
    // A parent is always added before its children, so its path is known first.
    QStringList paths;
    paths.reserve(qsizetype(slots_.size()));
    for (const Slot &s : slots_) {
        if (!s.parent) {
            paths.append(textOf(s).toString());
            continue;
        }
        // `paths` grows in step with slots_, so a slot's position is also the place of its path;
        // removal keeps the slots in order, which keeps this true.
        QString path = paths.at(positionOf(s.parent));
        path += kPathSeparator;
        path += textOf(s);
        paths.append(std::move(path));
    }
    return paths;
}

qint32 KeyedTreeModel::findPath(const std::vector<quint32> &ids, QStringView rest) const
{
    // The lowest position among the nodes and their descendants whose path from here is `rest`.
    qint32 best = -1;
    for (quint32 id : ids) {
        const Slot &s = *slotOf(id);
        const QStringView text = textOf(s);
        if (!rest.startsWith(text))
            continue;
        qint32 found = -1;
        // A text may itself contain the separator, so each node that fits is tried. Writing the
        // separator as "/", the path "a/b/c" is met both by "a" with a child "b/c" and by "a/b"
        // with a child "c"; the node added first wins.
        if (rest.size() == text.size())
            found = positionOf(id);
        else if (rest.at(text.size()) == kPathSeparator)
            found = findPath(s.children, rest.mid(text.size() + 1));
        if (found >= 0 && (best < 0 || found < best))
            best = found;
    }
    return best;
}

const TreeNode *KeyedTreeModel::findByFullPath(const QString &path) const
{
    const qint32 at = findPath(top_, path);
    return at < 0 ? nullptr : made(slots_[size_t(at)].id);
}

bool KeyedTreeModel::setText(const QString &key, const QString &text)
{
    const quint32 id = findId(key);
    if (!id)
        return false;
    Slot &s = *slotOf(id);
    s.textLength = quint32(text.size());
    // The new text goes to the end of the pool, and the slot now points there, whatever the length
    // of the old one.
    s.textAt = store(text);
    if (TreeNode *n = made_[id - 1].get())
        n->text = text;
    ++generation_;
    if (batchDepth_ == 0) {
        const QModelIndex i = indexOfId(id);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
    }
    return true;
}

bool KeyedTreeModel::setImages(const QString &key, const QString &image, const QString &selectedImage)
{
    const quint32 id = findId(key);
    if (!id)
        return false;
    Slot &s = *slotOf(id);
    s.image = pictureId(image);
    s.selectedImage = pictureId(selectedImage);
    if (TreeNode *n = made_[id - 1].get()) {
        n->image = image;
        n->selectedImage = selectedImage;
    }
    if (batchDepth_ == 0) {
        const QModelIndex i = indexOfId(id);
        Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
    }
    return true;
}

void KeyedTreeModel::setExpanded(const QString &key, bool expanded)
{
    const quint32 id = findId(key);
    if (!id)
        return;
    markExpanded(id, expanded);
    // Asks the view to open or close the node. During a batch only the state is recorded, and
    // expandedNodes can give it back afterwards.
    if (batchDepth_ == 0)
        Q_EMIT expansionRequested(indexOfId(id), expanded);
}

// Takes in a change the view has already made, so it records the state without emitting
// expansionRequested. An index of another model is ignored, as its internal id would mean nothing
// here.
void KeyedTreeModel::noteExpanded(const QModelIndex &index, bool expanded)
{
    if (index.isValid() && index.model() == this && slotOf(quint32(index.internalId())))
        markExpanded(quint32(index.internalId()), expanded);
}

// The state is held in the slot, in the node if made, and in expanded_, and the three must change
// together. The id must be live.
void KeyedTreeModel::markExpanded(quint32 id, bool expanded)
{
    slotOf(id)->expanded = expanded;
    if (TreeNode *n = made_[id - 1].get())
        n->expanded = expanded;
    if (expanded)
        expanded_.insert(id);
    else
        expanded_.remove(id);
}

std::vector<const TreeNode *> KeyedTreeModel::expandedNodes() const
{
    std::vector<quint32> ids(expanded_.cbegin(), expanded_.cend());
    // The set has no order of its own; sorting by position puts each parent before its children,
    // since a parent is added first.
    std::sort(ids.begin(), ids.end(), [this](quint32 a, quint32 b) { return positionOf(a) < positionOf(b); });
    std::vector<const TreeNode *> nodes;
    nodes.reserve(ids.size());
    for (quint32 id : ids)
        nodes.push_back(made(id));
    return nodes;
}

void KeyedTreeModel::setCurrentKey(const QString &key)
{
    if (key == currentKey_)
        return;
    // Looked up before currentKey_ changes: both the old and the new current node may show another
    // picture and have to be redrawn.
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

// The index carries the node's id, not a pointer, so using it makes no TreeNode. Id 0 has no slot
// and gives the invalid index, which Qt takes as the parent of the top level.
QModelIndex KeyedTreeModel::indexOfId(quint32 id) const
{
    const Slot *s = slotOf(id);
    if (!s)
        return {};
    return createIndex(int(s->row), 0, quintptr(id));
}

QModelIndex KeyedTreeModel::indexOf(const TreeNode *node) const
{
    return node ? indexOfId(node->id) : QModelIndex();
}

QModelIndex KeyedTreeModel::indexOf(const QString &key) const
{
    return key.isEmpty() ? QModelIndex() : indexOfId(findId(key));
}

const TreeNode *KeyedTreeModel::nodeOf(const QModelIndex &index)
{
    // The cast gives null for an invalid index, which has no model, and for one of another kind of
    // model, such as a proxy's; such an index must be mapped to this model first.
    const auto *model = qobject_cast<const KeyedTreeModel *>(index.model());
    if (!model || !model->slotOf(quint32(index.internalId())))
        return nullptr;
    return model->made(quint32(index.internalId()));
}

KeyedTreeModel::Batch::Batch(KeyedTreeModel &model) : model_(model)
{
    // Batches may nest; the first one opens the reset and the last to close ends it, so views read
    // the tree once.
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
    const std::vector<quint32> *children = &top_;
    if (parent.isValid()) {
        const Slot *p = slotOf(quint32(parent.internalId()));
        if (!p)
            return {};
        children = &p->children;
    }
    if (size_t(row) >= children->size())
        return {};
    return createIndex(row, 0, quintptr((*children)[size_t(row)]));
}

QModelIndex KeyedTreeModel::parent(const QModelIndex &child) const
{
    const Slot *s = child.isValid() ? slotOf(quint32(child.internalId())) : nullptr;
    return s ? indexOfId(s->parent) : QModelIndex();
}

int KeyedTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children. The invalid index has column -1 and passes on to the top level.
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return int(top_.size());
    const Slot *p = slotOf(quint32(parent.internalId()));
    return p ? int(p->children.size()) : 0;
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
    const Slot *s = index.isValid() ? slotOf(quint32(index.internalId())) : nullptr;
    if (!s)
        return {};
    switch (role) {
    case Qt::DisplayRole: return textOf(*s).toString();
    case Qt::DecorationRole: {
        if (!images_)
            return {};
        // The current node shows its selected picture, unless that id is 0, when it keeps the
        // ordinary one. A picture name not in the map gives no decoration.
        const bool current = s->selectedImage != 0 && !currentKey_.isEmpty() && keyOf(*s) == currentKey_;
        const auto it = images_->constFind(pictures_[current ? s->selectedImage : s->image]);
        return it == images_->constEnd() ? QVariant() : QVariant(*it);
    }
    default: return {};
    }
}

} // namespace platform

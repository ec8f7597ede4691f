/*
 * Shows a keyed node model as a tree and keeps the view's expansion and current node in step with
 * the model in both directions. Changes in the view are written to the model as they happen, while
 * the model's expansion requests and resets are applied back to the view. The shared flag
 * restoring_ marks changes made by the program, so that they raise no user events. The mouse and
 * key handlers let QTreeView act first, then compare the current index with the one before to find
 * a user's move.
 */
#include "platform/ui/keyed_tree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace platform {

KeyedTreeView::KeyedTreeView(QWidget *parent) : QTreeView(parent)
{
    // Comes before the connections below: setModel() installs a new selection model, and a
    // connection made to the earlier one would stay silent.
    setModel(&model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) { expansionChanged(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) { expansionChanged(index, false); });
    connect(&model_, &KeyedTreeModel::expansionRequested, this,
            [this](const QModelIndex &index, bool expand) { setExpanded(index, expand); });
    // The view's own reset handler was connected by setModel() and so runs first;
    // restoreExpansion() then works on a view already emptied of its old state.
    connect(&model_, &QAbstractItemModel::modelReset, this, &KeyedTreeView::restoreExpansion);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!restoring_)
                    model_.setCurrentKey(ownNode(current) ? ownNode(current)->key : QString());
            });
}

KeyedTreeView::~KeyedTreeView()
{
    // The model is a member: let go of it before it is destroyed.
    disconnect(&model_, nullptr, this, nullptr);
}

// An invalid index has no model, so it gives null here as well.
const TreeNode *KeyedTreeView::ownNode(const QModelIndex &index) const
{
    return index.model() == &model_ ? KeyedTreeModel::nodeOf(index) : nullptr;
}

void KeyedTreeView::expansionChanged(const QModelIndex &index, bool expanded)
{
    const TreeNode *n = ownNode(index);
    if (!n)
        return;
    // Recorded before the restoring_ test: the model must learn of the program's changes too, and
    // only the signals are held back.
    model_.noteExpanded(index, expanded);
    if (restoring_)
        return;
    if (expanded)
        Q_EMIT nodeExpanded(n->key);
    else
        Q_EMIT nodeCollapsed(n->key);
}

QString KeyedTreeView::selectedKey() const
{
    const TreeNode *n = ownNode(currentIndex());
    return n ? n->key : QString();
}

bool KeyedTreeView::selectNode(const QString &key)
{
    const QModelIndex index = model_.indexOf(key);
    if (!index.isValid() || model() != &model_)
        return false;
    // Showing the node opens its parents; that is no expansion by the user.
    restoring_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // The currentChanged handler writes nothing while restoring_ is set, so the key is stored
    // here.
    model_.setCurrentKey(key);
    scrollTo(index);
    restoring_ = false;
    return true;
}

void KeyedTreeView::restoreExpansion()
{
    // A batch hands the views a new tree: expansion and the current node are
    // taken from the nodes again, without raising the user's events.
    if (model() != &model_)
        return;
    restoring_ = true;
    for (const TreeNode *n : model_.expandedNodes())
        setExpanded(model_.indexOf(n), true);
    // A key that is no longer in the new tree gives an invalid index, and the stored key is then
    // emptied.
    const QModelIndex current = model_.indexOf(model_.currentKey());
    if (current.isValid())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    else
        model_.setCurrentKey({});
    restoring_ = false;
}

void KeyedTreeView::userMove(const QModelIndex &before)
{
    const QModelIndex now = currentIndex();
    if (now != before && ownNode(now))
        Q_EMIT nodeClick(ownNode(now)->key);
}

void KeyedTreeView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects, as the tree control did.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QTreeView::mousePressEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!ownNode(hit))
        return;
    // A press that moved the current index is reported by userMove(). On the node already current,
    // the index stays the same, so the point is tested as well: indexAt() also answers for the
    // indentation, and visualRect() leaves that out, so opening a branch by its arrow is no click.
    if (currentIndex() != before)
        userMove(before);
    else if (hit == before && visualRect(hit).contains(event->position().toPoint()))
        Q_EMIT nodeClick(ownNode(hit)->key); // a click on the node already current
}

void KeyedTreeView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    userMove(before);
}

void KeyedTreeView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeView::keyReleaseEvent(event);
    Q_EMIT keyReleased(event->key(), event->modifiers());
}

} // namespace platform

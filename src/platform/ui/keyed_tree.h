#pragma once
#include <QTreeView>

#include "platform/models/keyed_tree_model.h"

namespace platform {

// The tree control: a QTreeView over a KeyedTreeModel it owns. It tells a
// user's move to a node (mouse or keyboard) apart from the program's own
// selection, which raises no nodeClick.
class KeyedTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit KeyedTreeView(QWidget *parent = nullptr);
    ~KeyedTreeView() override;

    KeyedTreeModel &nodes() { return model_; }
    const KeyedTreeModel &nodes() const { return model_; }
    void setImageMap(const ImageMap *images) { model_.setImageMap(images); }

    // The current node's key; empty when none.
    QString selectedKey() const;
    const TreeNode *selectedNode() const { return model_.node(selectedKey()); }
    // Makes the node the current, selected one and scrolls to it; no nodeClick.
    bool selectNode(const QString &key);
    void expandNode(const QString &key) { model_.setExpanded(key, true); }

Q_SIGNALS:
    // The user clicked a node or moved to it with the keyboard.
    void nodeClick(const QString &key);
    void nodeExpanded(const QString &key);
    void nodeCollapsed(const QString &key);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void userMove(const QModelIndex &before);
    void expansionChanged(const QModelIndex &index, bool expanded);
    // The node of an index of the view's own model; null for another model's
    // (a caller may have given the view one).
    const TreeNode *ownNode(const QModelIndex &index) const;
    void restoreExpansion();

    KeyedTreeModel model_;
    bool restoring_ = false;
};

} // namespace platform

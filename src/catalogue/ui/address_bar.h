#pragma once
// The address bar: the full path of the node whose contents the list shows
// (node texts joined by "\"), completed while the user types from the paths
// of every node, with the picture of the node the text names beside it.
// Enter walks the typed path down the tree and opens its last node. The
// paths are those of the tree as it is: a node renamed or added since the
// last build is offered too.
#include <QObject>
#include <QStringList>
#include <functional>

#include "platform/ui/keyed_tree.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

struct NodeWalk {
    QStringList keys;      // the nodes matched, one per part, from the root down
    bool complete = false; // every part matched a node
};

// The node whose path comes first, among all node paths in an order that
// ignores letter case (equal paths: the first node), of those that begin with
// `text` regardless of letter case; null when none (also for an empty text).
const platform::TreeNode *CompleteNodePath(const platform::KeyedTreeModel &tree, const QString &text);

// Walks a typed path down the tree: each part (between "\"; a last empty part
// dropped) matches the first node, in node order, whose text or key it is
// exactly and whose parent is the node of the part before (the first part:
// a node without a parent). The walk stops at the first part without a node.
NodeWalk WalkNodePath(const platform::KeyedTreeModel &tree, const QString &text);

class AddressBar : public QObject {
    Q_OBJECT
public:
    static constexpr int kPictureSize = 16;

    // `WEPath` is the bar's text box and `ImgTreeFolder` its picture (may be
    // null); both stay the window's.
    AddressBar(QLineEdit &WEPath, QLabel *ImgTreeFolder, platform::KeyedTreeModel &tree,
               const platform::ImageMap *images, QObject *parent = nullptr);

    // Shows a node's path, as an activation writes it.
    void setAddress(const QString &path);
    QString address() const;
    // The image key the picture shows; empty when cleared.
    QString pictureKey() const { return pictureKey_; }

    // Completes the typed text to the first node path that begins with it.
    void WEPath_Change();
    // The bar's own keys; true when the key was taken.
    bool WEPath_KeyDown(int key);

    // Selects and opens a node (the tree's node click).
    std::function<void(const QString &key)> openNode;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePicture();
    void showPicture(const platform::TreeNode *node);

    QLineEdit &WEPath;
    QLabel *ImgTreeFolder;
    platform::KeyedTreeModel &tree_;
    const platform::ImageMap *images_;
    QString pictureKey_;
    // A key of the user's is being taken: the completion shows the picture.
    bool editing_ = false;
};

/*
 * Ties the typed path to the tree: it completes what is typed, shows the picture of the node the
 * text names, and opens nodes on Enter. Typing runs WEPath_Change through textEdited, and a change
 * of the text from typing or from code runs updatePicture through textChanged. Key presses come to
 * eventFilter first, where the result of WEPath_KeyDown decides whether the line edit still gets
 * them.
 */
#include "catalogue/address_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "catalogue/node_paths.h"

using platform::KeyedTreeModel;
using platform::TreeNode;

// The walk ends at the first part without a match and keeps the keys found so far: two matches out
// of three parts give two keys and complete false. A part matches by a node's text or its key.
// Empty text leaves no parts and is not complete either.
NodeWalk WalkNodePath(const KeyedTreeModel &tree, const QString &text)
{
    QStringList parts = text.split(KeyedTreeModel::kPathSeparator);
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    NodeWalk walk;
    const TreeNode *previous = nullptr;
    for (const QString &part : parts) {
        const TreeNode *match = nullptr;
        auto consider = [&](const std::vector<TreeNode *> &nodes) {
            for (const TreeNode *n : nodes) {
                if ((n->text == part || n->key == part) && (!match || n->index < match->index)) {
                    match = n;
                    break; // siblings are in node order
                }
            }
        };
        // The top nodes are tried for each part, not just the first, so a path can start over at a
        // top node. When both lists hold a match, the lower index wins.
        consider(tree.topNodes());
        if (previous)
            consider(previous->children);
        if (!match)
            break;
        walk.keys.append(match->key);
        previous = match;
    }
    walk.complete = !parts.isEmpty() && walk.keys.size() == parts.size();
    return walk;
}

AddressBar::AddressBar(QLineEdit &path, QLabel *picture, KeyedTreeModel &tree, const NodePathIndex &nodesList,
                       const platform::ImageMap *images, QObject *parent)
    : QObject(parent), WEPath(path), ImgTreeFolder(picture), tree_(tree), nodesList_(nodesList), images_(images)
{
    WEPath.installEventFilter(this);
    // setText sends no textEdited, so the completion that WEPath_Change writes does not start
    // another one.
    connect(&WEPath, &QLineEdit::textEdited, this, &AddressBar::WEPath_Change);
    connect(&WEPath, &QLineEdit::textChanged, this, &AddressBar::updatePicture);
}

void AddressBar::setAddress(const QString &path)
{
    WEPath.setText(path);
}

QString AddressBar::address() const
{
    return WEPath.text();
}

void AddressBar::WEPath_Change()
{
    const QString text = WEPath.text();
    const QString item = nodesList_.complete(text);
    if (!item.isEmpty()) {
        // The typed part stays, the completion after it is selected, so typing on replaces it.
        const int caret = int(std::min<qsizetype>(WEPath.cursorPosition(), item.size()));
        if (item != text)
            WEPath.setText(item);
        // With "Mus" typed and "Music" found, the caret was 3: the cursor goes to 5 and back by 2,
        // which selects "ic". The caret is read before setText, which moves the cursor to the end.
        WEPath.setCursorPosition(int(item.size()));
        WEPath.cursorBackward(true, int(item.size()) - caret);
    }
}

void AddressBar::updatePicture()
{
    // The copy of the last build answers while the tree is as it left it;
    // after other changes the tree itself is searched.
    const QString text = WEPath.text();
    const TreeNode *node = tree_.generation() == nodesList_.generation() ? tree_.node(nodesList_.keyOf(text))
                                                                         : tree_.findByFullPath(text);
    if (!node) {
        pictureKey_.clear();
        if (ImgTreeFolder)
            ImgTreeFolder->clear();
        return;
    }
    if (node->image.isEmpty())
        return; // a node without a picture leaves the one shown
    pictureKey_ = node->image;
    if (ImgTreeFolder)
        ImgTreeFolder->setPixmap(images_ ? images_->value(node->image).pixmap(kPictureSize, kPictureSize) : QPixmap());
}

bool AddressBar::WEPath_KeyDown(int key)
{
    // True tells the event filter to consume the key, so a read-only box ignores even the arrow
    // keys.
    if (WEPath.isReadOnly())
        return true;
    switch (key) {
    case Qt::Key_Backspace:
        // With "ic" selected in "Music" the text becomes "Mu". The lower limit of 0 matters for a
        // selection from the start, because left(-1) would return the whole text.
        if (!WEPath.hasSelectedText())
            return false;
        // Takes the completion and the last typed character away, then completes anew.
        WEPath.setText(WEPath.text().left(std::max(0, WEPath.selectionStart() - 1)));
        // Called by hand, as setText does not report an edit.
        WEPath_Change();
        return true;
    case Qt::Key_Delete:
        // A selection from the very start is left to the line edit; one further in, such as a
        // completion, clears the whole box.
        if (!WEPath.hasSelectedText() || WEPath.selectionStart() == 0)
            return false;
        WEPath.clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The matched nodes are expanded even when the path breaks off, but only a complete walk
        // opens a node. Complete also means at least one key, so last() has something to return.
        const NodeWalk walk = WalkNodePath(tree_, WEPath.text());
        for (const QString &k : walk.keys)
            tree_.setExpanded(k, true);
        if (walk.complete && openNode)
            openNode(walk.keys.last());
        return true;
    }
    default: return false;
    }
}

bool AddressBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &WEPath && event->type() == QEvent::KeyPress)
        return WEPath_KeyDown(static_cast<QKeyEvent *>(event)->key());
    return QObject::eventFilter(watched, event);
}

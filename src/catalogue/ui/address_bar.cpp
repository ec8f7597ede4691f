#include "catalogue/ui/address_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using platform::KeyedTreeModel;
using platform::TreeNode;

NodeWalk WalkNodePath(const KeyedTreeModel &tree, const QString &text)
{
    QStringList parts = text.split(KeyedTreeModel::kPathSeparator);
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    NodeWalk walk;
    const TreeNode *previous = nullptr;
    for (const QString &part : parts) {
        // Only the first part can name a top node: a later "MP3" is a
        // folder of that name under its parent, not the root. Siblings are
        // read in node order, without making nodes of those passed by.
        const TreeNode *match = nullptr;
        const qint32 count = tree.childCount(previous);
        for (qint32 row = 0; row < count; ++row) {
            if (tree.childText(previous, row) == part || tree.childKey(previous, row) == part) {
                match = tree.child(previous, row);
                break;
            }
        }
        if (!match)
            break;
        walk.keys.append(match->key);
        previous = match;
    }
    walk.complete = !parts.isEmpty() && walk.keys.size() == parts.size();
    return walk;
}

namespace {

char32_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 32 : c;
    return QChar::toCaseFolded(char32_t(c));
}

// `text` begins with `prefix`, letter case ignored. Far quicker than
// QString::startsWith with Qt::CaseInsensitive for the many texts of a level
// that differ at once.
bool beginsWith(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (folded(text.at(i).unicode()) != folded(prefix.at(i).unicode()))
            return false;
    }
    return true;
}

// Of the children of `parent` (the top nodes when null), those whose text
// begins with `rest` (letter case ignored), then those below a child whose
// text is `rest` up to a "\\": the one whose path comes first. Only the nodes
// on the way are made into nodes.
const TreeNode *completeIn(const KeyedTreeModel &tree, const TreeNode *parent, QStringView rest)
{
    const qint32 count = tree.childCount(parent);
    // Nodes of one parent differ only by their texts; the first node wins a tie.
    qint32 bestRow = -1;
    QStringView bestText;
    for (qint32 row = 0; row < count; ++row) {
        const QStringView text = tree.childText(parent, row);
        if (beginsWith(text, rest) && (bestRow < 0 || text.compare(bestText, Qt::CaseInsensitive) < 0)) {
            bestRow = row;
            bestText = text;
        }
    }
    const TreeNode *best = bestRow >= 0 ? tree.child(parent, bestRow) : nullptr;
    QString bestPath = best ? tree.fullPath(best) : QString();
    for (qsizetype at = rest.indexOf(KeyedTreeModel::kPathSeparator); at >= 0;
         at = rest.indexOf(KeyedTreeModel::kPathSeparator, at + 1)) {
        const QStringView head = rest.left(at);
        for (qint32 row = 0; row < count; ++row) {
            if (tree.childText(parent, row).compare(head, Qt::CaseInsensitive) != 0)
                continue;
            const TreeNode *n = tree.child(parent, row);
            if (n->children.empty())
                continue;
            const TreeNode *found = completeIn(tree, n, rest.mid(at + 1));
            if (!found)
                continue;
            const QString path = tree.fullPath(found);
            const int c = best ? path.compare(bestPath, Qt::CaseInsensitive) : -1;
            if (c < 0 || (c == 0 && found->index < best->index)) {
                best = found;
                bestPath = path;
            }
        }
    }
    return best;
}

} // namespace

const TreeNode *CompleteNodePath(const KeyedTreeModel &tree, const QString &text)
{
    return text.isEmpty() ? nullptr : completeIn(tree, nullptr, text);
}

AddressBar::AddressBar(QLineEdit &path, QLabel *picture, KeyedTreeModel &tree, const platform::ImageMap *images,
                       QObject *parent)
    : QObject(parent), WEPath(path), ImgTreeFolder(picture), tree_(tree), images_(images)
{
    WEPath.installEventFilter(this);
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
    const TreeNode *node = CompleteNodePath(tree_, text);
    if (node) {
        // The typed part stays, the completion after it is selected, so typing on replaces it.
        const QString item = tree_.fullPath(node);
        const int caret = int(std::min<qsizetype>(WEPath.cursorPosition(), item.size()));
        if (item != text) {
            editing_ = true; // the completed node is known: its picture needs no search
            WEPath.setText(item);
        }
        WEPath.setCursorPosition(int(item.size()));
        WEPath.cursorBackward(true, int(item.size()) - caret);
    }
    editing_ = false;
    showPicture(node);
}

void AddressBar::updatePicture()
{
    // While the user edits, the completion that follows shows the picture.
    if (!editing_)
        showPicture(tree_.findByFullPath(WEPath.text()));
}

void AddressBar::showPicture(const TreeNode *node)
{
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
    if (WEPath.isReadOnly())
        return true;
    switch (key) {
    case Qt::Key_Backspace:
        if (!WEPath.hasSelectedText())
            return false;
        // Takes the completion and the last typed character away, then completes anew.
        editing_ = true;
        WEPath.setText(WEPath.text().left(std::max(0, WEPath.selectionStart() - 1)));
        WEPath_Change();
        return true;
    case Qt::Key_Delete:
        if (!WEPath.hasSelectedText() || WEPath.selectionStart() == 0)
            return false;
        WEPath.clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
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
    if (watched == &WEPath && event->type() == QEvent::KeyPress) {
        if (WEPath_KeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
        // A key the text box takes itself: an edit it makes is completed next.
        editing_ = true;
    } else if (watched == &WEPath && event->type() == QEvent::KeyRelease) {
        editing_ = false;
    }
    return QObject::eventFilter(watched, event);
}

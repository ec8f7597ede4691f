/*
 * Shows drives and folders in a tree widget and reads each folder when it is needed. Nodes are
 * known by their cleaned path: nodes_ finds them by key and order_ keeps them in the order they
 * were added, with addNode filling both. A new folder node gets its first subfolder at once, which
 * is enough for the view to draw an expander before the folder itself is read. SetParent and SetTV
 * must come before LoadTV. While quiet_ is above zero, changes made by the code are not taken for
 * the user's clicks.
 */
#include "shell/ui/cDirTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QTreeWidget>

#include "platform/drives.h"
#include "platform/eventloop.h"
#include "platform/registry.h"
#include "platform/twips.h"
#include "shell/ui/folder_images.h"

namespace {

constexpr int kFileColumnTwips = 8000;

// Children stay sorted by text, as a sorted tree node keeps them.
int sortedPosition(QTreeWidgetItem *parent, const QString &text)
{
    // Binary search for the place after the last child that is not greater; it relies on the
    // children already being in this order. Case decides only between texts that are otherwise
    // equal. For "Blues" among "Alpha" and "beta", mid is 1, "beta" sorts before it, and the
    // result is 2.
    int lo = 0, hi = parent->childCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QString other = parent->child(mid)->text(0);
        int c = other.compare(text, Qt::CaseInsensitive);
        if (c == 0)
            c = other.compare(text, Qt::CaseSensitive);
        if (c <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QString joinPath(const QString &folder, const QString &name)
{
    // The root "/" already ends in a slash; adding another would give "//home", a different key
    // from "/home".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QString FirstSubfolderName(const QString &path)
{
    if (path.isEmpty())
        return {};
    // The iterator stops at the first entry, so a large folder is not read to its end. The entry
    // comes in the file system's order and need not be the first by name.
    QDirIterator it(path, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!it.hasNext())
        return {};
    it.next();
    return it.fileName();
}

cDirTree::cDirTree(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<QTreeWidgetItem *>();
    // Stored in key form so that it can be compared directly with the keys of nodes.
    desktop_ = KeyOfPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

cDirTree::~cDirTree() = default;

QString cDirTree::Key(const QTreeWidgetItem *Node)
{
    return Node ? Node->data(0, KeyRole).toString() : QString();
}

QString cDirTree::KeyOfPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    QString key = QDir::cleanPath(path);
    // The length check keeps the root folder as "/" instead of reducing it to nothing.
    while (key.size() > 1 && key.endsWith(u'/'))
        key.chop(1);
    return key;
}

bool cDirTree::ExtractIcon(QPixmap &picImage) const
{
    const QIcon computer = ComputerPicture();
    if (computer.isNull())
        return false;
    picImage = computer.pixmap(16, 16);
    return !picImage.isNull();
}

QString cDirTree::GetDriveName(const QString &sDrive) const
{
    const QString key = KeyOfPath(sDrive);
    // Both sides are brought to key form, so "/media/disk/" finds the drive at "/media/disk".
    for (const platform::drives::Drive &d : platform::drives::browsableDrives())
        if (KeyOfPath(d.folder) == key)
            return d.label;
    return {};
}

QString cDirTree::GetComputerName() const
{
    return QStringLiteral("My Computer");
}

QString cDirTree::RegEnumValues(Hive lMainKey, const QString &sSubKey) const
{
    const QStringList names = platform::registry::valueNames(lMainKey, sSubKey);
    if (names.isEmpty())
        return {};
    return platform::registry::value(lMainKey, sSubKey, names.front()).value_or(QString());
}

void cDirTree::SetTV(QTreeWidget *mTV)
{
    // Drops the connections to the earlier widget, which would otherwise go on calling this
    // object.
    if (tv_)
        tv_->disconnect(this);
    tv_ = mTV;
    if (!tv_)
        return;
    tv_->setHeaderHidden(true);
    tv_->setColumnCount(1);
    connect(tv_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (!quiet_)
            TV_NodeClick(item);
    });
    connect(tv_, &QTreeWidget::itemExpanded, this, &cDirTree::onExpanded);
    connect(tv_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!quiet_)
            TV_NodeClick(item);
    });
    connect(tv_, &QTreeWidget::currentItemChanged, this, &cDirTree::onCurrentChanged);
}

void cDirTree::SetParent(DirTreeHost *frm)
{
    host_ = frm;
}

void cDirTree::onCurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // The node being left gets back its normal picture; the selected picture is set below, and
    // nodes without one keep what they have.
    if (previous)
        previous->setIcon(0, host_ ? host_->ImgDirTree().value(previous->data(0, ImageRole).toString()) : QIcon());
    if (current && host_) {
        const QString selected = current->data(0, SelectedImageRole).toString();
        if (!selected.isEmpty())
            current->setIcon(0, host_->ImgDirTree().value(selected));
    }
    // Moving through the tree with the keyboard clicks the node it reaches; a
    // mouse click is heard as a click.
    if (current && !quiet_ && QApplication::mouseButtons() == Qt::NoButton)
        TV_NodeClick(current);
}

// Returns the new node, or null when there is no tree or the key is already present; ListDirs uses
// the null to skip folders it has probed before. Without a parent the node goes to the top level.
QTreeWidgetItem *cDirTree::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text,
                                   const QString &image, const QString &selectedImage)
{
    // A second node with a key is refused, so listing a folder again adds
    // only the folders that are new.
    if (!tv_ || nodes_.contains(key))
        return nullptr;
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    node->setToolTip(0, key == kRootKey ? text : key);
    if (host_)
        node->setIcon(0, host_->ImgDirTree().value(image));
    // Children go to their sorted place, while top-level nodes stay in the order they are added.
    if (parent)
        parent->insertChild(sortedPosition(parent, text), node);
    else
        tv_->addTopLevelItem(node);
    nodes_.insert(key, node);
    order_.append(node);
    return node;
}

void cDirTree::addFirstSubfolder(QTreeWidgetItem *node, const QString &folder)
{
    // The remaining subfolders follow when ListDirs reads this folder; addNode then refuses the
    // one added here.
    const QString first = FirstSubfolderName(folder);
    if (!first.isEmpty())
        addNode(node, joinPath(KeyOfPath(folder), first), first, QStringLiteral("closed"), QStringLiteral("open"));
}

QTreeWidgetItem *cDirTree::findNodeByPath(const QString &path) const
{
    return nodes_.value(KeyOfPath(path));
}

// Refills the host's file list from the folder and adds its missing subfolders to the tree. If the
// folder has no node, the files are still listed but no nodes are added.
void cDirTree::ListDirs(const QString &sStartDir)
{
    QTreeWidget *list = host_ ? host_->LV() : nullptr;
    if (list) {
        list->clear();
        list->setColumnCount(1);
        list->setHeaderLabels({QStringLiteral("none")});
        list->setHeaderHidden(true);
        list->setColumnWidth(0, platform::pixelsFromTwips(kFileColumnTwips));
    }
    // An empty path would make QDir read the program's current folder, so the work ends here with
    // the file list already cleared.
    if (sStartDir.isEmpty())
        return;
    const QString folder = KeyOfPath(sStartDir);
    QTreeWidgetItem *node = findNodeByPath(folder);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (node) {
                if (QTreeWidgetItem *child = addNode(node, joinPath(folder, entry.fileName()), entry.fileName(),
                                                     QStringLiteral("closed"), QStringLiteral("open")))
                    addFirstSubfolder(child, entry.filePath());
            }
        } else if (ShowFiles && list && entry.isFile()) {
            auto *row = new QTreeWidgetItem(list, {entry.fileName()});
            // A row's key is the bare file name, unlike a tree node's key, which for a folder is
            // its full path.
            row->setData(0, KeyRole, entry.fileName());
        }
    }
}

// Builds the top of the tree: the desktop, the computer below it and the drives below that.
// Returns the text of the first fixed drive, by which LoadTV finds its node, or the empty text
// when there is none.
QString cDirTree::ListDrives(DirTreeHost &frm, const QString &Par)
{
    using platform::drives::DriveType;
    platform::BusyCursor busy;
    QPixmap picture;
    const bool drawn = ExtractIcon(picture);
    if (drawn)
        frm.ImgDirTree().insert(QStringLiteral("desktop"), QIcon(picture));
    QTreeWidgetItem *desktop =
        addNode(Par.isEmpty() ? nullptr : nodes_.value(Par), desktop_, QStringLiteral("Desktop"), QStringLiteral("desk"));
    // The picture drawn above was stored as "desktop" and belongs to this node; the Desktop node
    // uses "desk". If drawing failed, the open folder stands in.
    QTreeWidgetItem *computer = addNode(desktop, kRootKey, GetComputerName(),
                                        drawn ? QStringLiteral("desktop") : QStringLiteral("open"));
    QString firstFixed;
    for (const platform::drives::Drive &d : platform::drives::browsableDrives()) {
        const QString drive = KeyOfPath(d.folder);
        QString text;
        bool probe = true;
        switch (d.type) {
        case DriveType::Removable:
            // Removable media are listed when clicked, not probed on the way.
            probe = false;
            [[fallthrough]];
        case DriveType::Fixed:
        case DriveType::Remote:
        case DriveType::CdRom:
            text = d.label + QStringLiteral(" (") + drive + u')';
            break;
        case DriveType::RamDisk:
        case DriveType::Unknown:
            text = QStringLiteral("(") + drive + u')';
            probe = false;
            break;
        }
        if (d.type == DriveType::Fixed && firstFixed.isEmpty())
            firstFixed = text;
        QTreeWidgetItem *node = addNode(computer, drive, text, DriveImageKey(d.type));
        if (node && probe)
            addFirstSubfolder(node, drive);
    }
    ++quiet_;
    if (desktop)
        desktop->setExpanded(true);
    if (computer)
        computer->setExpanded(true);
    --quiet_;
    return firstFixed;
}

void cDirTree::clearTree()
{
    // The tree deletes its nodes while nodes_ and order_ still point to them, so all three are
    // emptied together and the handlers stay quiet until that is done.
    ++quiet_;
    if (tv_)
        tv_->clear();
    nodes_.clear();
    order_.clear();
    --quiet_;
}

// Rebuilds the tree, selects the first fixed drive and then opens the way down to `openAlong`, or
// to the current folder when that is empty. Does nothing until both the tree and the host are set.
void cDirTree::LoadTV(const QString &Par, const QString &openAlong)
{
    if (!tv_ || !host_)
        return;
    expanded_ = {QString()};
    clearTree();
    const QString firstFixed = ListDrives(*host_, Par);
    expanded_ = {QString()};
    for (QTreeWidgetItem *node : std::as_const(order_)) {
        if (node->text(0) == firstFixed) {
            setSelectedNode(node);
            ListDirs(Key(node));
            expanded_ = {Key(node)};
            // Leaving the loop here is essential: ListDirs appends to order_, which can invalidate
            // the iterators of this loop.
            break;
        }
    }
    // List each folder on the way down, so that the next one's node exists.
    const QString target = KeyOfPath(openAlong.isEmpty() ? QDir::currentPath() : openAlong);
    QString prefix;
    const QStringList parts = target.split(u'/');
    // The last part is left to the click below. For "/home/ann/Music" the folders listed are "/",
    // "/home" and "/home/ann"; prefixes above the drive's own node simply add no nodes.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        prefix = i == 0 ? QStringLiteral("/") : joinPath(prefix, parts[i]);
        ListDirs(prefix);
        expanded_ << prefix;
    }
    if (QTreeWidgetItem *node = nodes_.value(target)) {
        // The folders on the way are in expanded_ by now, so opening them does not read them
        // again.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        tv_->scrollToItem(node);
        setSelectedNode(node);
        // setSelectedNode is quiet, so the click that lists the target and tells the listeners has
        // to be made explicitly.
        TV_NodeClick(node);
    }
}

void cDirTree::onExpanded(QTreeWidgetItem *node)
{
    const QString key = Key(node);
    if (quiet_ || key == kRootKey || key == desktop_)
        return;
    Q_EMIT ChangePath();
    // A folder is read at its first expansion only, but ChangePath has gone out by then, so later
    // expansions are announced too.
    if (expanded_.contains(key) || node->childCount() == 0)
        return;
    platform::BusyCursor busy;
    // With updates off, the view is painted once after the listing and not for each added node.
    tv_->setUpdatesEnabled(false);
    ListDirs(key);
    tv_->setUpdatesEnabled(true);
    expanded_ << key;
}

// Reads the folder again at each click, unlike an expansion, so folders created since then appear.
void cDirTree::TV_NodeClick(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    {
        // The inner block ends the busy cursor before the signals are sent, so their receivers run
        // without it.
        platform::BusyCursor busy;
        ListDirs(Key(Node));
    }
    Q_EMIT ChangePath();
    const QString key = Key(Node);
    // The computer and desktop nodes get no path caption; the host's label is cleared instead.
    if (key != kRootKey && key != desktop_)
        Q_EMIT PositionateCaption(Node);
    else if (QLabel *caption = host_ ? host_->lblPath() : nullptr)
        caption->clear();
}

QTreeWidgetItem *cDirTree::SelectedNode() const
{
    return tv_ ? tv_->currentItem() : nullptr;
}

void cDirTree::setSelectedNode(QTreeWidgetItem *NewNode)
{
    if (!tv_)
        return;
    // Otherwise onCurrentChanged could take this for a keyboard move and click the node. It still
    // swaps the pictures, which it does before looking at quiet_.
    ++quiet_;
    tv_->setCurrentItem(NewNode);
    --quiet_;
}

QTreeWidgetItem *cDirTree::Nodes(const QString &Key) const
{
    // The key is used as given and must have the form KeyOfPath produces: "/home/" does not find
    // "/home".
    return nodes_.value(Key);
}

QTreeWidgetItem *cDirTree::Nodes(int Index) const
{
    // Indexes start at 1 and follow the order in which nodes were added, not their place in the
    // tree; 0 or an index above NodesCount gives null.
    return Index >= 1 && Index <= order_.size() ? order_[Index - 1] : nullptr;
}

int cDirTree::NodesCount() const
{
    return int(order_.size());
}

#pragma once
// Turns a tree view into a folder browser: Desktop, under it My Computer,
// under that one node per drive (see platform::drives::browsableDrives) and
// below the drives the folders, listed only when a node is expanded or
// clicked. A clicked folder's files go into the host's list. The tree belongs
// to no window: the host hands in the tree view and itself and hears two
// signals.
//
// A node's key is the folder's path as the file system spells it ("/" joins
// the parts; no trailing "/"), its text the folder's name as it is. My
// Computer's key is "root", the Desktop's the desktop folder's path.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "shell/file_types.h"
#include "shell/ui/icons.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// What the tree reaches of the window that hosts it.
class DirTreeHost {
public:
    virtual ~DirTreeHost() = default;
    virtual ImageList &ImgDirTree() = 0;
    // The list that shows the clicked folder's files.
    virtual QTreeWidget *LV() = 0;
    // A caption the tree empties when My Computer or Desktop is clicked.
    virtual QLabel *lblPath() { return nullptr; }
};

class cDirTree : public QObject {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;
    static constexpr int SelectedImageRole = Qt::UserRole + 3;
    static inline const QString kRootKey = QStringLiteral("root");

    explicit cDirTree(QObject *parent = nullptr);
    ~cDirTree() override;

    // List the files of a clicked folder in the host's list.
    bool ShowFiles = false;

    // Draws the computer's picture into `picImage`; true when drawn.
    bool ExtractIcon(QPixmap &picImage) const;
    // The label of the drive mounted at `sDrive`; "" when it has none.
    QString GetDriveName(const QString &sDrive) const;
    QString GetComputerName() const;
    // The data of the first value of the registry key; "" when there is none.
    QString RegEnumValues(Hive lMainKey, const QString &sSubKey) const;
    // Adds the subfolders of `sStartDir` under its node (each with its first
    // subfolder, for the expand button) and, with ShowFiles, lists its files.
    void ListDirs(const QString &sStartDir);
    // Adds Desktop (under the node keyed `Par` when given), My Computer and
    // the drives; the text of the first fixed drive's node.
    QString ListDrives(DirTreeHost &frm, const QString &Par);
    void SetTV(QTreeWidget *mTV);
    void SetParent(DirTreeHost *frm);
    // The tree's click: lists the node's folder, then ChangePath and, for a
    // folder, PositionateCaption. Public so that the host can click any node.
    void TV_NodeClick(QTreeWidgetItem *Node);
    // Builds the tree and opens it along `openAlong` (the current folder when empty).
    void LoadTV(const QString &Par = {}, const QString &openAlong = {});
    QTreeWidgetItem *SelectedNode() const;
    // Selects without any signal.
    void setSelectedNode(QTreeWidgetItem *NewNode);
    QTreeWidgetItem *Nodes(const QString &Key) const;
    QTreeWidgetItem *Nodes(int Index) const; // 1-based, in the order the nodes were added
    int NodesCount() const;

    QString DesktopPath() const { return desktop_; }
    // The node's key.
    static QString Key(const QTreeWidgetItem *Node);
    // The key of a folder path: cleaned, without a trailing "/".
    static QString KeyOfPath(const QString &path);

Q_SIGNALS:
    void PositionateCaption(QTreeWidgetItem *Node);
    void ChangePath();

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text,
                             const QString &image, const QString &selectedImage = {});
    QTreeWidgetItem *findNodeByPath(const QString &path) const;
    void addFirstSubfolder(QTreeWidgetItem *node, const QString &folder);
    void onExpanded(QTreeWidgetItem *node);
    void onCurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void clearTree();

    QTreeWidget *tv_ = nullptr;
    DirTreeHost *host_ = nullptr;
    QString desktop_;
    QHash<QString, QTreeWidgetItem *> nodes_;
    QList<QTreeWidgetItem *> order_;
    // Keys of the nodes whose folders an expansion has listed already.
    QStringList expanded_;
    int quiet_ = 0;
};

// The first subfolder of `path` the file system lists; "" when it has none.
QString FirstSubfolderName(const QString &path);

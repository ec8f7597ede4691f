#include "browser/frmbrowser.h"

#include <QScrollBar>
#include <QStyle>

#include "browser/browser_player.h"
#include "browser/browser_state.h"
#include "browser/frmskin.h"
#include "browser/skin_scroll_bar.h"
#include "browser/skin_scrolling.h"
#include "catalogue/tree_builder.h"
#include "catalogue/ui/activation.h"
#include "catalogue/ui/list_view_fill.h"
#include "platform/ado/recordset.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/translation.h"
#include "shell/ui/icons.h"

namespace browser {

namespace {

using platform::TreeNode;

// The blank row that ends a listing of nodes.
const QString kBlankRowKey = QStringLiteral("None1");

QString text(const char *section, const QString &key, const QString &english)
{
    return GetTranslation(QLatin1String(section), key, english);
}

// Browser names its group nodes in words of its own sections: "By", a blank
// and the field's column header ("By Title"); the CD group and the
// artist-and-album group take their words from "FolderGroups".
QString BrowserGroupCaption(const QString &key)
{
    if (key == kTitleFirstLetterKey || key == kArtistFirstLetterKey)
        return text("Nodes", QStringLiteral("FirstLetter"), QStringLiteral("First letter"));
    if (key == GroupKey(GroupField::List))
        return text("ColumnHeaders", QStringLiteral("PlayLists"), QStringLiteral("PlayLists"));
    const QString by = text("FolderGroups", QStringLiteral("By"), QStringLiteral("By")) + u' ';
    if (key == GroupKey(GroupField::CD))
        return by + text("FolderGroups", QStringLiteral("CD"), QStringLiteral("CD"));
    if (key == GroupKey(GroupField::ArtistAndAlbum)) {
        // The album word is what follows the first blank ("By Album" gives
        // "Album"), or the whole text when it has none.
        const QString album = text("FolderGroups", QStringLiteral("Album"), QStringLiteral("Album"));
        const qsizetype blank = album.indexOf(u' ');
        return by + text("FolderGroups", QStringLiteral("Artist"), QStringLiteral("Artist")) + QStringLiteral(" & ")
               + (blank < 0 ? album : album.mid(blank + 1).trimmed());
    }
    const QString field = key.mid(2);
    return by + text("ColumnHeaders", field, field);
}

// Browser's tree: every grouping on, each loaded right after its group node.
TreeLayout BrowserTreeLayout()
{
    using G = GroupField;
    TreeLayout layout;
    layout.groupOrder = {G::Title, G::Artist,  G::Album, G::ArtistAndAlbum, G::Year,
                         G::CD,    G::Comment, G::Genre, G::Path,           G::List};
    layout.loadOrder = layout.groupOrder;
    layout.on.fill(true);
    layout.caption = BrowserGroupCaption;
    return layout;
}

// The rows of a listing that belong to the node: its field begins with the
// value, whatever the letter case (an artist too: "Abba" lists "ABBA Gold",
// not "The Abba Tribute"); the other rules are the catalogue window's.
RowFilter BrowserRowFilter(GroupField field, const QString &value)
{
    if (field != GroupField::Artist || value.isEmpty())
        return NodeRowFilter(field, value);
    return [value](const ado::Recordset &row) {
        const QVariant artist = row.Value(QStringLiteral("Artist"));
        return !ado::IsNull(artist) && artist.toString().startsWith(value, Qt::CaseInsensitive);
    };
}

// Lowers a counter on every way out of a scope.
class Depth {
public:
    explicit Depth(qint32 &depth) : depth_(depth) { ++depth_; }
    ~Depth() { --depth_; }

private:
    qint32 &depth_;
};

} // namespace

frmBrowser::frmBrowser(frmSkin &skin, BrowserState &state, BrowserPlayer &player, platform::ProgressSink *progress,
                       QWidget *parent)
    : QWidget(parent), skin_(skin), state_(state), player_(player), progress_(progress)
{
    setObjectName(QStringLiteral("frmBrowser"));
    Form_Load();
}

frmBrowser::~frmBrowser()
{
    // The views let their pictures go before the map does.
    TV_->setImageMap(nullptr);
    LV_->setImageMap(nullptr);
}

void frmBrowser::SetADOFields(ADOclass &ADO)
{
    ::SetADOFields(ADO);
    ADO.setReadOnly(true);
}

void frmBrowser::Form_Load()
{
    SetADOFields(ADO);
    buildControls();
    loadPictures();
    // The look first: a font set on a full tree would lay every row out again.
    SetSkinLook(state_.NormalColor, state_.NormalBGColor, state_.SkinFontName);
    tree_ = std::make_unique<TreeBuilder>(ADO, TV_->nodes(), BrowserTreeLayout(), progress_);
    LoadTreeView();

    tmrCorrectList.setInterval(250);
    tmrCorrectList.setSingleShot(true);
    connect(&tmrCorrectList, &QTimer::timeout, this, &frmBrowser::tmrCorrectList_Timer);
    for (QTimer *t : {&tmrReposTV, &tmrReposLV}) {
        t->setInterval(100);
        t->setSingleShot(true);
    }
    connect(&tmrReposTV, &QTimer::timeout, this, &frmBrowser::tmrReposTV_Timer);
    connect(&tmrReposLV, &QTimer::timeout, this, &frmBrowser::tmrReposLV_Timer);

    connect(TV_, &platform::KeyedTreeView::nodeClick, this, [this] { TV_NodeClick(); });
    connect(TV_, &platform::KeyedTreeView::pressed, this, [this] { ObjectClicked = ClickedControl::Tree; });
    connect(TV_, &platform::KeyedTreeView::nodeExpanded, this, [this](const QString &key) {
        TV_->selectNode(key);
        NodeExpanded = true;
    });
    connect(TV_, &platform::KeyedTreeView::nodeCollapsed, this, [this] { NodeCollapsed = true; });
    connect(TV_, &platform::KeyedTreeView::keyReleased, this, [this] {
        KeyedTree = true;
        RestartListTimer();
    });
    connect(LV_, &platform::KeyedListView::leftClick, this, [this] {
        ObjectClicked = ClickedControl::List;
        pctSBLV_->raise();
    });
    connect(LV_, &QAbstractItemView::doubleClicked, this, [this] { LV_DblClick(); });
}

void frmBrowser::loadPictures()
{
    const struct {
        const char *key, *theme;
        QStyle::StandardPixmap standard;
    } pictures[] = {{"closed", "folder", QStyle::SP_DirClosedIcon},
                    {"open", "folder-open", QStyle::SP_DirOpenIcon},
                    {"leaf", "text-x-generic", QStyle::SP_FileIcon},
                    {"floppy", "media-floppy", QStyle::SP_DriveFDIcon},
                    {"hard", "drive-harddisk", QStyle::SP_DriveHDIcon},
                    {"cdrom", "drive-optical", QStyle::SP_DriveCDIcon},
                    {"net", "network-server", QStyle::SP_DriveNetIcon},
                    {"desk", "user-desktop", QStyle::SP_DesktopIcon},
                    {"CD", "media-optical", QStyle::SP_DriveCDIcon}};
    for (const auto &p : pictures)
        ImgDirTree_.insert(QString::fromLatin1(p.key),
                           QIcon::fromTheme(QString::fromLatin1(p.theme), style()->standardIcon(p.standard)));
    LoadFileTypeIcon(ImgDirTree_, QStringLiteral(".mp3"));
    LoadFileTypeIcon(ImgDirTree_, QStringLiteral(".m3u"));
    TV_->setImageMap(&ImgDirTree_);
    LV_->setImageMap(&ImgDirTree_);
}

void frmBrowser::LoadTreeView(const QString &Key)
{
    tree_->LoadTreeView(Key);
    CantNodes = NumberOfNodes();
}

void frmBrowser::SetTreeColor(int pTreePart, const QColor &pColor)
{
    QPalette pal = TV_->palette();
    if (pTreePart == 1) {
        pal.setColor(QPalette::Base, pColor);
        pal.setColor(QPalette::Window, pColor);
    } else {
        pal.setColor(QPalette::Text, pColor);
        pal.setColor(QPalette::WindowText, pColor);
    }
    TV_->setPalette(pal);
}

void frmBrowser::SetSkinLook(const QColor &text, const QColor &background, const QString &fontName)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    setAutoFillBackground(true);
    SetTreeColor(1, background);
    SetTreeColor(2, text);
    QPalette list = LV_->palette();
    list.setColor(QPalette::Base, background);
    list.setColor(QPalette::Text, text);
    LV_->setPalette(list);
    QFont font(fontName);
    font.setPointSize(8);
    TV_->setFont(font);
    LV_->setFont(font);
}

qint32 frmBrowser::NumberOfNodes() const
{
    // Nodes with children count wherever they are; leaves only under an
    // expanded parent. The root, the first node, does not count.
    return TV_->nodes().countBranchesAndOpenLeaves(2);
}

void frmBrowser::TV_NodeClick()
{
    if (TreeClickDepth != 0 || ListFillCount != 0)
        return; // a listing under way: the click is dropped, not queued
    NodeExpanded = false;
    ItemClick(ClickedControl::Tree);
}

void frmBrowser::LV_DblClick()
{
    ObjectClicked = ClickedControl::List;
    ItemClick(ClickedControl::List);
}

void frmBrowser::ItemClick(ClickedControl Obj)
{
    const bool fromTree = Obj == ClickedControl::Tree;
    const TreeNode *selected = TV_->selectedNode();
    const int row = LV_->selectedRow();
    if (fromTree ? !selected : row < 0)
        return;
    std::optional<Depth> depth;
    QString key;
    const TreeNode *node = nullptr;
    if (fromTree) {
        depth.emplace(TreeClickDepth);
        CantNodes = NumberOfNodes();
        if (NodeCollapsed && !selected->children.empty() && !selected->expanded) {
            // The click came with a collapse: nothing to list.
            NodeCollapsed = false;
            if (!canScroll(*pctSBTV_))
                pctSBTV_->setThumbTop(scrolling::kThumbTop);
            return;
        }
        NodeCollapsed = false;
        if (NodeExpanded) {
            NodeExpanded = false;
            TV_->selectNode(kRootKey);
            pctSBTV_->setThumbTop(scrolling::kThumbTop);
            return;
        }
        if (!selected->parent)
            return; // the root: the list keeps what it shows
        node = selected;
        key = node->key;
    } else {
        key = LV_->rows().rowKey(row);
        node = TV_->nodes().node(key);
    }

    const std::optional<GroupField> field = FieldOfKey(key);
    // A new listing starts at its first column, before its rows are laid out
    // (the view sizes rows from the columns it shows: the icons' one among them).
    const bool plays = !field && key.startsWith(kFileRowPrefix);
    if (!plays)
        LV_->horizontalScrollBar()->setValue(0);
    if (field == GroupField::List) {
        ListPlaylist(ADO, *LV_, key.mid(1));
        showAddressOf(node);
    } else if (field) {
        listCatalogue(*field, key, node);
    } else if (key.startsWith(kFileRowPrefix)) {
        // The "No items found." row has no path and plays nothing.
        if (const std::optional<QString> path = LV_->rows().cell(row, QStringLiteral("Path")); path && !fromTree)
            player_.PlayMP3(*path);
    } else if (node) {
        // A group node, a first-letter group or an artist of the artist-and-album grouping.
        {
            platform::KeyedListView::Fill fill(*LV_);
            LV_->rows().clear();
            LV_->setColumns(NodeColumns(key.mid(2)));
        }
        ShowItems(node);
        showAddressOf(node);
        LV_->rows().addRow(kBlankRowKey);
    }
    // A new listing starts at its first row (the view keeps its place among
    // rows it is handed anew); a played row leaves the list, and its thumbs, where they were.
    if (!plays) {
        LV_->verticalScrollBar()->setValue(0);
        followView(*pctSBLV_);
    }
    LV_->viewport()->update();
    TV_->viewport()->update();
}

void frmBrowser::listCatalogue(GroupField field, const QString &key, const TreeNode *node)
{
    const QString value = key.mid(1);
    const bool albumUnderArtist = field == GroupField::ArtistAndAlbum;
    if (albumUnderArtist && (!node || !node->parent))
        return; // a row of a node the tree no longer has
    const std::optional<ListQuery> statement =
        NodeStatement(field, value, albumUnderArtist ? node->parent->text : QString(),
                      albumUnderArtist ? node->text : QString());
    const SQLResult result = statement->savedQuery
                                 ? ADO.ExecuteSQL(statement->statement, SQLStored | SQLSelect,
                                                  Parametros(statement->values))
                                 : ADO.ExecuteSQL(statement->statement, SQLSelect, Parametros(statement->values),
                                                  QStringLiteral("?"));
    // The statement let the event loop run: the node is looked up again.
    showAddressOf(TV_->nodes().node(key));
    FillOptions options;
    options.filter = BrowserRowFilter(field, value);
    FillListView(*LV_, result.recordset().get(), ListFillCount, options);
}

void frmBrowser::showAddressOf(const TreeNode *node)
{
    if (node)
        skin_.setAddress(TV_->nodes().fullPath(node));
}

void frmBrowser::ShowItems(const TreeNode *Node)
{
    if (!Node)
        return;
    platform::KeyedListView::Fill fill(*LV_);
    platform::KeyedListModel &model = LV_->rows();
    model.clear();
    // The children are read as the tree keeps them: a group of many values
    // is listed without making a node of each.
    const platform::KeyedTreeModel &tree = TV_->nodes();
    for (qint32 r = 0, count = tree.childCount(Node); r < count; ++r) {
        const int row = model.addRow(tree.childKey(Node, r).toString(), {}, tree.childImage(Node, r));
        model.setCell(row, QStringLiteral("Title"), tree.childText(Node, r).toString());
    }
}

void frmBrowser::RestartListTimer()
{
    tmrCorrectList.stop();
    tmrCorrectList.start();
}

void frmBrowser::tmrCorrectList_Timer()
{
    tmrCorrectList.stop();
    if (!KeyedTree)
        return;
    if (busy()) {
        RestartListTimer(); // check again once the listing under way is done
        return;
    }
    if (ListNeedsCorrection(TV_->nodes(), TV_->selectedKey(), LV_->rows()))
        ItemClick(ClickedControl::Tree);
}

void frmBrowser::RefreshTree()
{
    // Every expanded node but the root, in Index order.
    for (const TreeNode *node : TV_->nodes().expandedNodes()) {
        if (node->index > 1)
            TV_->nodes().setExpanded(node->key, false);
    }
    TV_->scrollToTop();
    pctSBTV_->setThumbTop(scrolling::kThumbTop);
    CantNodes = NumberOfNodes();
}

std::optional<QString> frmBrowser::SelectedFilePath() const
{
    const int row = LV_->selectedRow();
    if (row < 0 || !LV_->rows().rowKey(row).startsWith(kFileRowPrefix))
        return std::nullopt;
    return LV_->rows().cell(row, QStringLiteral("Path"));
}

} // namespace browser

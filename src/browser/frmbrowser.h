#pragma once
// Browser's catalogue window: the tree of groupings beside the list of the
// chosen node's items, with skinned scroll bars, inside the skin window. The
// catalogue is only read: the window opens it read-only and offers nothing
// that changes it. The tree and list are the keyed views the catalogue
// window of Tunedeck uses, built and filled by the same pieces; Browser adds
// its grouping order, its begins-with filter, the raw "Label" cell, the
// address label of the skin window and its own scroll bars.
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "catalogue/node_keys.h"
#include "catalogue/ui/browsing_state.h"
#include "db/adoclass.h"
#include "platform/ui/keyed_tree.h"

class QAbstractScrollArea;
class QScrollBar;
class TreeBuilder;
namespace platform {
class KeyedListView;
class KeyedTreeView;
class ProgressSink;
} // namespace platform

namespace browser {

class BrowserPlayer;
class SkinScrollBar;
class frmSkin;
struct BrowserState;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // The window's load: the catalogue opened read-only, the pictures, the
    // whole tree (each grouping named on `progress` as it loads) and the
    // scroll bars bound to the views.
    frmBrowser(frmSkin &skin, BrowserState &state, BrowserPlayer &player, platform::ProgressSink *progress,
               QWidget *parent = nullptr);
    ~frmBrowser() override;

    ADOclass ADO;
    // Tree rows as NumberOfNodes counts them.
    qint32 CantNodes = 0;
    ClickedControl ObjectClicked = ClickedControl::None;
    // pTreePart 1 sets the background colour, any other value the text colour.
    void SetTreeColor(int pTreePart, const QColor &pColor);
    // Builds the whole tree (an empty key).
    void LoadTreeView(const QString &Key = {});
    void ReDrawForm();
    // Points `ADO` at the catalogue, read-only.
    static void SetADOFields(ADOclass &ADO);
    void tmrReposLV_Timer();
    void tmrReposTV_Timer();
    // Opens the tree's selected node or the list's selected row.
    void ItemClick(ClickedControl Obj);
    // Lists the node's children as rows.
    void ShowItems(const platform::TreeNode *Node);
    qint32 NumberOfNodes() const;

    // The skin's list colours and font, for the tree and the list.
    void SetSkinLook(const QColor &text, const QColor &background, const QString &fontName);
    // The skin window's refresh button: every node but the root collapsed, the tree's thumb at the top.
    void RefreshTree();
    // The "Path" cell of the list's selected row, when it is a file row.
    std::optional<QString> SelectedFilePath() const;
    // Lays the window out again for its size and repaints the tree and the list.
    void RefreshViews();
    // A listing is under way.
    bool busy() const { return TreeClickDepth != 0 || ListFillCount != 0; }

    platform::KeyedTreeView &TV() const { return *TV_; }
    platform::KeyedListView &LV() const { return *LV_; }
    SkinScrollBar &pctSBTV() const { return *pctSBTV_; }
    SkinScrollBar &pctSBLV() const { return *pctSBLV_; }
    // The list's columns' bar, lying across under the list.
    SkinScrollBar &ColumnBar() const { return *ColumnBar_; }
    QWidget &Separator() const { return *Separator_; }
    const platform::ImageMap &ImgDirTree() const { return ImgDirTree_; }

    QTimer tmrCorrectList;
    QTimer tmrReposTV;
    QTimer tmrReposLV;
    void tmrCorrectList_Timer();
    void RestartListTimer();

    // The scroll bars' mouse, as their events deliver it (twips from the track's top, or left).
    void pctSBTV_MouseDown(int Y);
    void pctSBLV_MouseDown(int Y);
    void ColumnBar_MouseDown(int X);
    void thumbHeld(SkinScrollBar &track, int at);
    // The keys of the tree and the list; true when the key is kept from the view.
    bool TV_KeyDown(int KeyCode);
    bool LV_KeyDown(int KeyCode);
    bool LV_KeyPress(QChar KeyAscii);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void buildControls();
    void loadPictures();
    void Form_Resize();
    void TV_NodeClick();
    void LV_DblClick();
    void listCatalogue(GroupField field, const QString &key, const platform::TreeNode *node);
    void showAddressOf(const platform::TreeNode *node);
    void ScrollListTo(qint32 row);
    void ClampTreeThumb();
    void ClampListThumb();
    void OnScrollMessage(bool tree);
    void paintThumb(SkinScrollBar &track, bool pressed);
    // The view a bar moves, and the view's own (hidden) bar of that direction.
    QAbstractScrollArea &viewOf(const SkinScrollBar &track) const;
    QScrollBar &viewBarOf(const SkinScrollBar &track) const;
    // Whether the bar's view has anything to scroll that way.
    bool canScroll(const SkinScrollBar &track) const;
    // The view goes where the thumb stands; the thumb stays where it was put.
    void scrollFromThumb(SkinScrollBar &track);
    // The thumb goes where the view stands.
    void followView(SkinScrollBar &track);
    // The view moves by `pages` pages of the rows it shows whole (up when negative), the thumb with it.
    void pageView(SkinScrollBar &track, int pages);

    frmSkin &skin_;
    BrowserState &state_;
    BrowserPlayer &player_;
    platform::ProgressSink *progress_;

    platform::ImageMap ImgDirTree_;
    platform::KeyedTreeView *TV_ = nullptr;
    platform::KeyedListView *LV_ = nullptr;
    QWidget *Separator_ = nullptr;
    SkinScrollBar *pctSBTV_ = nullptr;
    SkinScrollBar *pctSBLV_ = nullptr;
    SkinScrollBar *ColumnBar_ = nullptr;
    std::unique_ptr<TreeBuilder> tree_;

    // A view is being scrolled from its thumb: its moves do not move the thumb back.
    bool ThumbDriving = false;
    // Plain guards: a tree listing under way, list fills under way, the separator held.
    qint32 TreeClickDepth = 0;
    qint32 ListFillCount = 0;
    bool Dragging = false;
    bool NodeCollapsed = false;
    bool NodeExpanded = false;
    // A key went up in the tree last.
    bool KeyedTree = false;
};

} // namespace browser

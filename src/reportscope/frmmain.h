#pragma once
// Reportscope's window: the report tree on the left (its problems, and under
// each the files the report lists), the files of the clicked problem on the
// right beside the information pane, the address row above and the status
// bar below. A second instance of the same class, the mask editor
// (ExtraForm), shows the tag fields in its tree and the mask in its list; it
// is shown modally inside a dialog of its own, without the menus.
//
// The window owns its controls and their layout; reading and rewriting the
// report, cutting names by the mask and writing the tags are plain code
// beside it (integrity_report.h, tag_mask.h, tags_from_names.h).
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <memory>

#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/ui/clogo.h"
#include "shell/ui/icon_list.h"

class FrameWindow;
class IconPopupMenu;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class QStatusBar;
class WebPane;

Q_DECLARE_LOGGING_CATEGORY(lcReportscope)

namespace reportscope {

struct Viewer;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window, hidden, and runs its load steps; `ExtraForm` makes
    // it the mask editor.
    explicit frmMain(Viewer &viewer, bool ExtraForm = false, QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- public members, in the window's order
    bool WebStyle() const { return webStyle_; }
    void setWebStyle(bool on);
    // The mask rows' popup at the cursor (the editor's rows only).
    void ShowPop();
    void submnuExit_Click();
    // Lists what the clicked control's selection stands for: the files of a
    // problem node of the tree; a list row empties the list.
    enum class Clicked { Tree, List };
    void ItemClick(Clicked Obj);
    // Lays the controls out; then remembers the placement as the last safe
    // one. False when nothing was laid out (minimized, or no tree width fits).
    bool ReDrawForm();
    // An empty key rebuilds the report tree: its root and the three problems.
    void LoadTreeView(const QString &Key = {});
    void LoadOtherImages(bool Others = false);
    // Reads the report at `File` (double quotes removed, in `File` too) into
    // the tree and empties the list; tells why when it cannot.
    void OpenFile(QString &File);
    bool ExtraForm() const { return extraForm_; }
    // On the editor: shows it, modally, with `LoadedMask`; once closed, the
    // mask its list builds, which is saved as the mask in use.
    QString GetMask(const QString &LoadedMask);
    // Draws the popup's side bar for the popup's items.
    void LogoDraw();
    // Rewrites the open report without the records of `Files`; false, told
    // to the user, when it could not.
    bool UpdateIntegrity(const QSet<QString> &Files);

    // ---- state
    QString Mask;       // the tag mask of this instance
    QString ReportFile; // the report read last; empty when none
    // A run of "Create tags from filename" is going on.
    bool RunActive() const { return runActive_; }

    // ---- controls
    platform::KeyedTreeView *TV = nullptr;
    platform::KeyedListView *LV = nullptr;
    QStatusBar *SB = nullptr;
    QWidget *TBAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *WEPath = nullptr;
    QWidget *Separator = nullptr;
    QWidget *pctBorders = nullptr;
    WebPane *pane = nullptr; // pctWeb, its labels, vsbBack and ShowSelectedItems
    QMenu *mnuFile = nullptr;
    QMenu *mnuTools = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *submnuOpen = nullptr;
    QAction *submnuExit = nullptr;
    QAction *submnuSelectAll = nullptr;
    QAction *submnuSetTasksMask = nullptr;
    QAction *submnuCreateTagsFromName = nullptr;
    QAction *hyp = nullptr;
    QAction *submnuWebStyle = nullptr;
    QAction *submnuShowHelp = nullptr;
    // A status-bar panel: "Playing", "PlayingStatus", "Blank" or "About".
    QLabel *Panel(const QString &key) const;
    platform::ImageMap &ImgDirTree() { return imgDirTree_; }
    const IconList &Mns() const { return mns_; }
    IconPopupMenu &cp() { return *cp_; }
    IconPopupMenu &mMenu() { return *mMenu_; }
    const QImage &picSideBar() const { return picSideBar_; }

    // ---- commands and events
    void submnuOpen_Click();
    void submnuSelectAll_Click();
    void submnuSetTasksMask_Click();
    void submnuCreateTagsFromName_Click();
    void submnuWebStyle_Click();
    void submnuShowHelp_Click();
    void TV_NodeClick(const QString &key);
    void TV_Click();
    void TV_Expand(const QString &key);
    void TV_Collapse(const QString &key);
    void LV_Click();
    void LV_DblClick();
    // A right button on the list: that row alone selected, and the popup for a mask row.
    void LV_RightButtonDown(const QPoint &viewportPos);

    // ---- the mask editor
    void AddFieldNode(const QString &name, bool isSeparator = false);
    // The mask the rows make; each row's example is refreshed.
    QString UpdateMaskExample();
    // The drags: a field or separator node onto the list adds its row at the
    // end; a row onto the tree takes it out.
    void TV_OLEStartDrag();
    void LV_OLEStartDrag();
    void LV_OLEDragDrop();
    void TV_OLEDragDrop();
    bool DropNodeOnList(const QString &nodeKey);
    bool DropRowOnTree(int row);
    // The mask element a row stands for: a field name, or "<sep>" and the separator.
    QString RowTag(int row) const;
    void cp_Click(int ItemNumber);
    // Paints the side bar's rows level with one popup item.
    void cP_DrawItem(QPainter &painter, const QRect &item) const;

    // After the splash: the pane's picture and title, the saved placement,
    // shown and laid out.
    void ShowPlaced();

    static constexpr int kSideBarWidth = 17; // pixels, 255 twips

Q_SIGNALS:
    // The report window has closed and saved its placement: the program ends.
    void unloaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildFrame();
    void buildStatusBar();
    void Form_Load();
    void Form_Unload();
    void translateMenus();
    void addMaskRow(const QString &text, const QString &image, const QString &tag);
    void setRunActive(bool on);
    void startDrag(QWidget *source);
    bool dropOn(QWidget *viewport, QEvent *event);

    Viewer &viewer_;
    bool extraForm_;
    bool webStyle_ = true;
    platform::ImageMap imgDirTree_;
    IconList mns_;
    cLogo sideBar_;
    QImage picSideBar_;
    IconPopupMenu *cp_ = nullptr;
    IconPopupMenu *mMenu_ = nullptr;
    QWidget *area_ = nullptr;
    std::unique_ptr<FrameWindow> frame_;
    bool nodeCollapsed_ = false;
    bool nodeExpanded_ = false;
    bool runActive_ = false;
    bool stopRun_ = false;
    bool closeAfterRun_ = false;
    QHash<QString, QString> rowTags_; // mask row key -> its element
    int nextRowNumber_ = 0;
    QString draggedNode_;
    int draggedRow_ = -1;
    QPoint dragStart_;
};

// The program's picture.
QIcon ReportscopeIcon();
// The caption of a row's problem, by the first five characters of its key
// ("ID3v1", "ID3v2", "ID3v0"); "" for any other key. Fixed English.
QString GetItemTypeName(const QString &Key, bool Plural = false);

// The information pane of `PaneWindow` for `TargetList`'s selection: one row
// (its text and problem, and its shown columns), or several (their count,
// problem and texts). ShowWebPane shows or hides the pane's texts, empties
// them and lays the window out again.
void ShowWebInfo(const platform::KeyedListView &TargetList, frmMain &PaneWindow);
void ShowSelectionInfo(const platform::KeyedListView &TargetList, frmMain &PaneWindow);
void ShowWebPane(bool Visible, frmMain &PaneWindow);
// The pane's texts about the selection emptied, and a description still
// waiting dropped: for a list emptied or filled anew, where nothing is
// selected.
void ClearSelectionInfo(frmMain &PaneWindow);

} // namespace reportscope

#pragma once
// Tunedeck's catalogue window: toolbar, address row, tree of groupings,
// separator, information pane and file list, status bar. The window owns its
// controls, their layout, its placement, its texts and its commands; the
// catalogue's work is done by classes beside it that wire themselves to the
// controls, the command registry and the signals below:
//
//   - commands: Commands().setHandler(key, ...) / setWanted(key, ...)
//     (see command_registry.h; keys are the control names); the simple
//     commands are Menus() (main_menus.h), the version check VersionCheck()
//     (version_check.h);
//   - the tree and the list: TV and LV (catalogue_views.h), with the pane in
//     pctWeb (a place inside the list's frame that the layout sizes) and the
//     address bar, run by Browse() (frmmain_browsing.h);
//   - the catalogue's regeneration and Add Folder: Scan() (scan_commands.h);
//     Add File, Add Playlist and the playlists' removal: Adds() (add_commands.h);
//   - rename, duplicate, export, File Info, the Tag Editor, the lists
//     hand-over and the file and CD popups: Files() (catalogue_files.h);
//   - start-up steps: treeLoadRequested (LoadTreeView), regenerateRequested
//     (ListRefresh), shown (the window is placed and visible);
//   - Progress(): the splash's progress line during start-up and scans;
//   - translated (after Translate: group nodes, pane texts), listScrolling
//     (the list is about to scroll), transportStateChanged (player buttons).
#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "catalogue/ui/catalogue_views.h"
#include "catalogue/ui/command_registry.h"
#include "catalogue/ui/frame_window.h"
#include "shell/ui/icons.h"
#include "shell/ui/translatable.h"

class ADOclass;
class AddCommands;
class AutoVersionCheck;
class MainMenus;
class ScanCommands;
struct AppSettings;
class Browsing;
class CatalogueFiles;
class CataloguePlayer;
class CatalogueTagEditor;
class KeyedListRows;
class IconList;
class IconPopupMenu;
class cLogo;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class WindowHook;
namespace platform {
class ProgressSink;
}

class frmMain : public QMainWindow, public Translatable {
    Q_OBJECT
public:
    // Builds the window hidden and runs its load steps (side bar, commands,
    // texts, the list's scroll hook).
    frmMain(ADOclass &ado, AppSettings &settings, QWidget *parent = nullptr);
    ~frmMain() override;

    ADOclass &ADO() { return ado_; }
    AppSettings &Settings() { return settings_; }
    CommandRegistry &Commands() { return commands_; }
    const IconList &Mns() const { return *mns_; }
    ImageList &ImgDirTree() { return imgDirTree_; }
    IconPopupMenu &cp() { return *cp_; }
    IconPopupMenu &mMenu() { return *mMenu_; }
    cLogo &SideBar() { return *sideBar_; }
    MainMenus &Menus() { return *menus_; }
    AutoVersionCheck &VersionCheck() { return *versionCheck_; }
    // The tree, list, pane and address bar at work (frmmain_browsing.h).
    Browsing &Browse() { return *browsing_; }
    ScanCommands &Scan() { return *scan_; }
    AddCommands &Adds() { return *adds_; }
    // The commands on song files and CDs, and the popups' click (catalogue_files.h).
    CatalogueFiles &Files() { return *files_; }
    // Playing songs in the user's player, following it, the song controls
    // and the current song's lyrics (catalogue_player.h).
    CataloguePlayer &Player() { return *player_; }
    // The tag editor for any file: TagEditor().OpenTagEditor(path)
    // (catalogue_tag_editor.h).
    CatalogueTagEditor &TagEditor() { return *tagEditor_; }
    // The list as the player reads it: Player().AddToPlayList(path, ListRows())
    // (list_rows.h).
    KeyedListRows &ListRows() { return *listRows_; }
    // Where long operations show their step: the splash's progress line, set
    // by the program; none when null.
    platform::ProgressSink *Progress() const { return progress_; }
    void setProgress(platform::ProgressSink *sink) { progress_ = sink; }

    // Controls.
    QToolBar *TB = nullptr;
    QWidget *TBAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *ImgTreeFolder = nullptr;
    QLineEdit *WEPath = nullptr;
    QToolButton *cmdShowTree = nullptr;
    CatalogueTree *TV = nullptr;
    QWidget *Separator = nullptr;
    QWidget *pctBorders = nullptr;
    QWidget *pctWeb = nullptr;
    CatalogueList *LV = nullptr;
    QStatusBar *SB = nullptr;
    QProgressBar *PBar = nullptr;
    // A status-bar panel: "Playing", "PlayingStatus", "Blank" or "About".
    QLabel *Panel(const QString &key) const;

    bool WebStyle() const;
    // Sets the WebStyle menu's check mark (start-up's setting).
    void setWebStyle(bool on);
    // The WebStyle command: the check mark toggles, the setting is saved, the
    // window is laid out anew.
    void ToggleWebStyle();

    // Lays the controls out for the window's size, the tree width and the web
    // style; then remembers the placement as the last safe one. Returns
    // false when nothing was laid out (minimized, or no tree width fits).
    bool ReDrawForm();
    // Places the window from the saved placement (falling back to the last
    // safe one, then the built-in one), shows it and lays it out.
    void ShowPlaced();

    void Translate() override;
    // The Language menu from the language files' names (LanguageFiles).
    void BuildLanguageMenu(const QStringList &files);
    // The language chosen: its file name, or empty for English. Stored, and
    // every open window translated.
    void ChooseLanguage(const QString &file);

    // The player buttons for a player state (0 no player, 1 stopped, 2
    // playing, 4 paused), then transportStateChanged.
    void SetTransportButtons(int status);
    // Puts PBar over status-bar panel `panel` (1-based), `margin` twips inside
    // it; only the first call of a run places it.
    void PlaceProgressBar(int panel, int margin);

    // Start-up steps the catalogue's parts carry out.
    void ListRefresh(bool showProgress) { Q_EMIT regenerateRequested(showProgress); }
    void LoadTreeView(const QString &key) { Q_EMIT treeLoadRequested(key); }
    // The tree and the list take input again, unless a scan runs: the scan
    // gives them back when it ends.
    void EnableTreeAndList();

    static constexpr int kSideBarWidth = 17; // pixels, 255 twips

Q_SIGNALS:
    void transportStateChanged(int status);
    void translated();
    void listScrolling();
    void treeLoadRequested(const QString &key);
    void regenerateRequested(bool showProgress);
    void shown();
    // The window has closed and saved its placement: the program ends.
    void unloaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFrame();
    void buildStatusBar();
    FrameWindow::Parts frameParts() const;

    ADOclass &ado_;
    AppSettings &settings_;
    CommandRegistry commands_;
    std::unique_ptr<IconList> mns_;
    ImageList imgDirTree_;
    std::unique_ptr<cLogo> sideBar_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<AutoVersionCheck> versionCheck_;
    IconPopupMenu *cp_ = nullptr;
    IconPopupMenu *mMenu_ = nullptr;
    WindowHook *hook_ = nullptr;
    std::unique_ptr<Browsing> browsing_;
    // The list as the player and the tag editor read it; goes after them.
    std::unique_ptr<KeyedListRows> listRows_;
    // After the menus and the browsing pieces they use, so they go first.
    std::unique_ptr<ScanCommands> scan_;
    std::unique_ptr<AddCommands> adds_;
    platform::ProgressSink *progress_ = nullptr;
    std::unique_ptr<CataloguePlayer> player_;
    std::unique_ptr<CatalogueTagEditor> tagEditor_;
    // Plays and edits through the player and the tag editor, tells the scan's
    // CD cache of changed CDs: goes before them.
    std::unique_ptr<CatalogueFiles> files_;
    QWidget *area_ = nullptr;
    std::unique_ptr<FrameWindow> frame_;
    bool progressBarPlaced_ = false;
};

// The window's program picture.
QIcon TunedeckIcon();

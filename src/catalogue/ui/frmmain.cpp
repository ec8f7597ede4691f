/*
 * The catalogue's main window builds the menus, toolbar, tree, list and status bar, and then
 * attaches the objects that do the work on them. Layout is left to FrameWindow: resizing, dragging
 * the separator and switching the web style all end in ReDrawForm, which hands it the current
 * parts. Whether the web style is on is kept in the menu action's check mark, not in a field. The
 * constructor leaves the window unseen; ShowPlaced puts it on screen, and closeEvent stores its
 * placement and tree width. Signals announce showing, translation, playing state and closing to
 * whoever listens.
 */
#include "catalogue/ui/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "catalogue/ui/add_commands.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/catalogue_files.h"
#include "catalogue/ui/catalogue_player.h"
#include "catalogue/ui/catalogue_tag_editor.h"
#include "catalogue/ui/frame_window.h"
#include "catalogue/ui/frmmain_browsing.h"
#include "catalogue/ui/frmmain_commands.h"
#include "catalogue/ui/frmmain_translation.h"
#include "catalogue/ui/list_rows.h"
#include "catalogue/ui/main_menus.h"
#include "catalogue/ui/scan_commands.h"
#include "catalogue/ui/search_command.h"
#include "catalogue/ui/version_check.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "shell/app_settings.h"
#include "shell/maker.h"
#include "shell/translation.h"
#include "shell/ui/clogo.h"
#include "shell/ui/icon_list.h"
#include "shell/ui/icon_popup_menu.h"
#include "shell/ui/window_hook.h"
#include "shell/ui/window_placement.h"

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

namespace {

const QString kProgram = QStringLiteral("Tunedeck");

// Automatic filling paints a widget with its Window colour, so the wanted colour is copied into
// that role. Without a valid colour the palette's own colour for the given role is taken.
void setBackground(QWidget *w, QPalette::ColorRole role, const QColor &color = {})
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color.isValid() ? color : p.color(role));
    w->setPalette(p);
}

} // namespace

QIcon TunedeckIcon()
{
    return ProgramPicture(QColor(0x2F, 0x5F, 0xB8), QColor(0x10, 0x1C, 0x48), QChar(0x266B));
}

// The steps depend on one another: the icon list comes before the menus that draw from it, the
// toolbar and frame before the parts that use them, browsing_ before listRows_, which needs its
// pane, and scan_ before adds_.
frmMain::frmMain(ADOclass &ado, AppSettings &settings, QWidget *parent)
    : QMainWindow(parent), ado_(ado), settings_(settings), frame_(std::make_unique<FrameWindow>(*this, prefs::kProgram))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgram);
    setWindowIcon(TunedeckIcon());
    // The list is made from the window's icon, so setWindowIcon has to come first.
    mns_ = std::make_unique<IconList>(SuiteMenuImages(windowIcon()));
    cp_ = new IconPopupMenu(this, mns_.get(), this);
    mMenu_ = new IconPopupMenu(this, mns_.get(), this);
    TB = BuildMenusAndToolbar(*this, commands_, *mns_);
    buildFrame();
    buildStatusBar();
    commands_.setHandler(QStringLiteral("submnuWebStyle"), [this] { ToggleWebStyle(); });
    commands_.setHandler(QStringLiteral("submnuExit"), [this] { close(); });
    // Status 0 wants none of the five transport buttons, which is the state before anything plays.
    SetTransportButtons(0);
    menus_ = std::make_unique<MainMenus>(*this);
    versionCheck_ = std::make_unique<AutoVersionCheck>(*this);
    player_ = std::make_unique<CataloguePlayer>(*this);

    // The popup menus' side bar: black at the bottom, blue at the top, the
    // program's picture and name.
    sideBar_ = std::make_unique<cLogo>();
    QFont sideFont(QStringLiteral("Arial"));
    sideFont.setPointSizeF(9.75);
    sideFont.setBold(true);
    sideBar_->setFont(sideFont);
    sideBar_->setTextColor(Qt::white);
    sideBar_->setStartColor(Qt::black);
    sideBar_->setEndColor(QColor(0, 0, 0xFF));
    sideBar_->setCaption(kProgram);
    // The bar gets a pointer to a list this window owns, so mns_ has to live as long as the bar
    // draws from it.
    sideBar_->setImageList(mns_.get());
    sideBar_->setIconIndex(4);
    cp_->setSideBar(sideBar_.get(), kSideBarWidth);

    // Runs before browsing_ and the objects after it exist, so Translate must not rely on them;
    // objects made later do not hear this first translated signal.
    Translate();
    hook_ = new WindowHook(this);
    hook_->HookWindow(LV, [this] { Q_EMIT listScrolling(); });
    browsing_ = AttachBrowsing(*this);
    listRows_ = std::make_unique<KeyedListRows>(*LV, browsing_->pane);
    tagEditor_ = std::make_unique<CatalogueTagEditor>(*this, listRows_.get());
    scan_ = std::make_unique<ScanCommands>(*this);
    adds_ = std::make_unique<AddCommands>(*this, *scan_);
    files_ = std::make_unique<CatalogueFiles>(*this, *browsing_);
    // A file row opened in the catalogue list or the search window's list.
    browsing_->activation.hooks().PlayMP3 = [this](const QString &path, platform::KeyedListView &list) {
        files_->songs.PlayMP3(path, list);
    };
    new SearchCommand(*this);
}

// Defined here, where the types behind the unique_ptr members are complete, as deleting them
// requires.
frmMain::~frmMain() = default;

// Creates the widgets without placing them; their geometry comes from ReDrawForm. Tree, list and
// address row start hidden.
void frmMain::buildFrame()
{
    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("frameArea"));
    setCentralWidget(area_);
    // The central area is watched rather than the window, because its size also changes when a
    // toolbar or the status bar takes more or less room.
    area_->installEventFilter(this);

    // The address row: caption, then a white box with the folder picture and
    // the address text.
    TBAddress = new QWidget(area_);
    TBAddress->setObjectName(QStringLiteral("TBAddress"));
    auto *row = new QHBoxLayout(TBAddress);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(pixelsFromTwips(200) / 2);
    lblAddress = new QLabel(QStringLiteral("Address"), TBAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    row->addWidget(lblAddress);
    auto *pctAddress = new QFrame(TBAddress);
    pctAddress->setObjectName(QStringLiteral("pctAddress"));
    pctAddress->setFrameShape(QFrame::StyledPanel);
    setBackground(pctAddress, QPalette::Base);
    auto *box = new QHBoxLayout(pctAddress);
    box->setContentsMargins(4, 1, 2, 1);
    ImgTreeFolder = new QLabel(pctAddress);
    ImgTreeFolder->setObjectName(QStringLiteral("ImgTreeFolder"));
    ImgTreeFolder->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
    box->addWidget(ImgTreeFolder);
    WEPath = new QLineEdit(pctAddress);
    WEPath->setObjectName(QStringLiteral("WEPath"));
    WEPath->setFrame(false);
    box->addWidget(WEPath, 1);
    cmdShowTree = new QToolButton(pctAddress);
    cmdShowTree->setObjectName(QStringLiteral("cmdShowTree"));
    cmdShowTree->setArrowType(Qt::DownArrow);
    cmdShowTree->setAutoRaise(true);
    cmdShowTree->hide();
    box->addWidget(cmdShowTree);
    row->addWidget(pctAddress, 1);
    TBAddress->hide(); // start-up shows it

    TV = new CatalogueTree(area_);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->hide();

    Separator = new QWidget(area_);
    Separator->setObjectName(QStringLiteral("Separator"));
    Separator->setCursor(Qt::SplitHCursor);
    Separator->installEventFilter(this);

    pctBorders = new QWidget(area_);
    pctBorders->setObjectName(QStringLiteral("pctBorders"));
    setBackground(pctBorders, QPalette::Base);
    pctWeb = new QWidget(pctBorders);
    pctWeb->setObjectName(QStringLiteral("pctWeb"));
    setBackground(pctWeb, QPalette::Base, Qt::white);
    LV = new CatalogueList(pctBorders);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setRootIsDecorated(false);
    LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV->hide();

    // The bar belongs to the window for now; PlaceProgressBar moves it into the status bar when it
    // is first wanted.
    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setTextVisible(false);
    PBar->hide();
}

void frmMain::buildStatusBar()
{
    SB = statusBar();
    frame_->BuildStatusPanels(*SB);
}

QLabel *frmMain::Panel(const QString &key) const
{
    return frame_->Panel(key);
}

// Without the action, as before the menus are built, the answer is false.
bool frmMain::WebStyle() const
{
    const QAction *a = commands_.action(QStringLiteral("submnuWebStyle"));
    return a && a->isChecked();
}

// Only the check mark is changed in this method; saving the choice and laying out again are left
// to ToggleWebStyle or the caller.
void frmMain::setWebStyle(bool on)
{
    if (QAction *a = commands_.action(QStringLiteral("submnuWebStyle")))
        a->setChecked(on);
}

void frmMain::ToggleWebStyle()
{
    // The action has already turned its check mark over.
    SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kWebStyle, WebStyle());
    ReDrawForm();
}

bool frmMain::ReDrawForm()
{
    return frame_->ReDraw(frameParts(), settings_.InitialTVWidth, WebStyle());
}

// The values are matched to the members of Parts by position, and several are plain widgets, so a
// swapped pair could go unnoticed by the compiler.
FrameWindow::Parts frmMain::frameParts() const
{
    return {area_, TBAddress, TV, Separator, pctBorders, pctWeb, LV};
}

// The greeting is set before the window appears, so it does not open with an empty pane. The
// layout is repeated after PlaceAndShow, when the window has its final size, and shown is sent
// last, to a window ready for use.
void frmMain::ShowPlaced()
{
    // The pane greets with the program's picture and name until a node is opened.
    browsing_->pane->setIcon(QStringLiteral("MP3"));
    browsing_->pane->LoadOtherImages(true);
    browsing_->pane->setFolderCaption(kProgram);
    PlaceAndShow(*this, prefs::kProgram);
    ReDrawForm();
    Q_EMIT shown();
}

// Can be called again for each change of language: the captions are looked up anew and the popup
// menus rebuilt. Other parts follow through the translated signal, sent once this window's own
// words are in place.
void frmMain::Translate()
{
    TranslateMenus(*menuBar(), *TB);
    SetMenuIcons(*menuBar(), *mMenu_);
    BuildPopupMenus(*cp_);
    lblAddress->setText(GetTranslation(QStringLiteral("ControlsCaptions"), QStringLiteral("AddressBar"),
                                       QStringLiteral("Address")));
    Q_EMIT translated();
}

void frmMain::BuildLanguageMenu(const QStringList &files)
{
    // Nothing happens when the submenu is not found. The leading colons choose the free function;
    // without them the name would mean this method.
    if (auto *menu = menuBar()->findChild<QMenu *>(QStringLiteral("submnuSetLanguage")))
        ::BuildLanguageMenu(*menu, commands_, files, [this](const QString &file) { ChooseLanguage(file); });
}

void frmMain::ChooseLanguage(const QString &file)
{
    // An empty name stands for no chosen language, so the setting is removed instead of being
    // saved as an empty text.
    if (file.isEmpty())
        platform::settings::remove(prefs::kProgram, prefs::kPreferences, prefs::kLanguage);
    else
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, file);
    // The new path has to be in force before the windows are translated, or they would look up
    // their captions in the former language file.
    settings_.LanguageFilePath = LanguageFilePathFor(file);
    SetLanguageFilePath(settings_.LanguageFilePath);
    translateOpenWindows();
}

void frmMain::EnableTreeAndList()
{
    // A running scan keeps the tree and list as they are; whoever calls this during a scan has to
    // call again after it.
    if (commands_.scanRunning())
        return;
    TV->setEnabled(true);
    LV->setEnabled(true);
}

// Status 2 wants Prev, Stop, Next and Pause; 4 wants the same with Play in place of Pause; 1 wants
// Play alone; any other value wants none. Play and Pause are thus not wanted together. The signal
// goes out even if the status is the same as before.
void frmMain::SetTransportButtons(int status)
{
    const bool playingOrPaused = status == 2 || status == 4;
    commands_.setWanted(QStringLiteral("Prev"), playingOrPaused);
    commands_.setWanted(QStringLiteral("Stop"), playingOrPaused);
    commands_.setWanted(QStringLiteral("Next"), playingOrPaused);
    commands_.setWanted(QStringLiteral("Play"), status == 1 || status == 4);
    commands_.setWanted(QStringLiteral("Pause"), status == 2);
    Q_EMIT transportStateChanged(status);
}

void frmMain::PlaceProgressBar(int panel, int margin)
{
    // Panels are counted from 1, so panel 1 is panels()[0]. A number out of range is refused
    // without setting the flag, so a later call can still place the bar; after one success further
    // calls do nothing.
    if (progressBarPlaced_ || panel < 1 || panel > frame_->panels().size())
        return;
    progressBarPlaced_ = true;
    const QRect at = frame_->panels()[panel - 1]->geometry();
    const int m = pixelsFromTwips(margin);
    // The new parent comes first, because the rectangle is meant in the status bar's coordinates.
    // Changing the parent also hides a widget, hence the show at the end.
    PBar->setParent(SB);
    // The margin is taken off on all four sides: with m at 2, a panel of 100 by 20 leaves a bar of
    // 96 by 16.
    PBar->setGeometry(at.adjusted(m, m, -m, -m));
    PBar->raise();
    PBar->show();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only noticed and goes on to the base class, while for the separator the
    // frame's answer decides whether the event is used up.
    if (watched == area_ && event->type() == QEvent::Resize) {
        ReDrawForm();
    } else if (watched == Separator) {
        return frame_->SeparatorEvent(frameParts(), event, settings_.InitialTVWidth, [this] { ReDrawForm(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The hook is released before anything else, while the list it watches still exists. Tree
    // width and placement are read while the window is still on screen, and unloaded follows once
    // both are stored.
    hook_->UnhookWindow();
    SaveWhole(prefs::kProgram, prefs::kPreferences, prefs::kInitialTVWidth, settings_.InitialTVWidth);
    SavePlacement(prefs::kProgram, prefs::kPreferences, CurrentPlacement(*this));
    event->accept();
    Q_EMIT unloaded();
}

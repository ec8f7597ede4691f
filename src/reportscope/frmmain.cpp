/*
 * Builds and runs the Reportscope window with its folder tree, list, web pane, address bar and
 * status bar; with extraForm_ set the same window serves as the mask editor. The constructor makes
 * the widgets, then Form_Load fills in texts, icons and the mask, and ShowPlaced brings the window
 * up. Layout goes through ReDrawForm to the FrameWindow, which eventFilter sets off on a resize.
 * Closing passes through closeEvent, which puts it off while a run is active and otherwise lets
 * Form_Unload save the settings or, in the editor, update the mask.
 */
#include "reportscope/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

#include "catalogue/ui/frame_window.h"
#include "catalogue/ui/popup_items.h"
#include "catalogue/ui/web_pane.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/twips.h"
#include "reportscope/viewer.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/ui/folder_images.h"
#include "shell/ui/icon_popup_menu.h"
#include "shell/ui/icons.h"
#include "shell/ui/window_placement.h"

Q_LOGGING_CATEGORY(lcReportscope, "tunekit.reportscope", QtWarningMsg)


namespace reportscope {
namespace {

// The property that keeps a menu item's design caption.
constexpr const char *kDesignCaption = "Tag";

} // namespace

QIcon ReportscopeIcon()
{
    return ProgramPicture(QColor(0x3A, 0x9A, 0x5B), QColor(0x12, 0x48, 0x28), QChar(0x2714));
}

// The order of the steps matters: setWebStyle needs submnuWebStyle and pane, and Form_Load also
// needs LV and the status panels, so the three build methods come first.
frmMain::frmMain(Viewer &viewer, bool ExtraForm, QWidget *parent)
    : QMainWindow(parent), viewer_(viewer), extraForm_(ExtraForm), mns_(SuiteMenuImages(ReportscopeIcon())),
      // The editor lives inside a dialog: its geometry is no placement of the program's.
      frame_(std::make_unique<FrameWindow>(*this, kProgram, !ExtraForm))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kWindowTitle);
    setWindowIcon(ReportscopeIcon());
    imgDirTree_ = FolderTreeImages();
    // The theme's text icon is used where the theme has one; the style's file icon stands in
    // otherwise.
    imgDirTree_.insert(QStringLiteral("Field"),
                       QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)));
    cp_ = new IconPopupMenu(this, &mns_, this);
    mMenu_ = new IconPopupMenu(this, &mns_, this);
    buildMenus();
    buildFrame();
    buildStatusBar();
    // The mask editor's let of ExtraForm shows its pane.
    if (extraForm_)
        setWebStyle(true);
    Form_Load();
}

// Defined here, where FrameWindow is a complete type, as the unique_ptr in frame_ needs to delete
// it.
frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    // Makes one menu item and connects it to its handler. The object name is more than a label:
    // translateMenus derives the translation key from it, so renaming an item also changes the key
    // it is looked up by.
    auto item = [this](QMenu *menu, const char *name, const char *caption, void (frmMain::*handler)()) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    submnuOpen = item(mnuFile, "submnuOpen", "&Open", &frmMain::submnuOpen_Click);
    submnuExit = item(mnuFile, "submnuExit", "&Quit", &frmMain::submnuExit_Click);
    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    submnuSelectAll = item(mnuTools, "submnuSelectAll", "Select  &All", &frmMain::submnuSelectAll_Click);
    submnuSetTasksMask = item(mnuTools, "submnuSetTasksMask", "Set tag's mask", &frmMain::submnuSetTasksMask_Click);
    submnuCreateTagsFromName = item(mnuTools, "submnuCreateTagsFromName", "Create tags from filename",
                                    &frmMain::submnuCreateTagsFromName_Click);
    hyp = mnuTools->addSeparator();
    hyp->setObjectName(QStringLiteral("hyp"));
    submnuWebStyle = item(mnuTools, "submnuWebStyle", "WebStyle", &frmMain::submnuWebStyle_Click);
    submnuWebStyle->setCheckable(true);
    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    submnuShowHelp = item(mnuHelp, "submnuShowHelp", "Contents", &frmMain::submnuShowHelp_Click);
    // The editor shows no menus.
    menuBar()->setVisible(!extraForm_);
}

void frmMain::buildFrame()
{
    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("frameArea"));
    setCentralWidget(area_);

    TBAddress = new QWidget(area_);
    TBAddress->setObjectName(QStringLiteral("TBAddress"));
    auto *row = new QHBoxLayout(TBAddress);
    row->setContentsMargins(0, 2, 0, 2);
    lblAddress = new QLabel(QStringLiteral("Address"), TBAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    row->addWidget(lblAddress);
    auto *box = new QFrame(TBAddress);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    // The box takes the palette's Base colour, the background of input fields, so it looks like
    // one and still follows the colour scheme.
    white.setColor(QPalette::Window, white.color(QPalette::Base));
    box->setPalette(white);
    auto *inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(4, 1, 4, 1);
    WEPath = new QLabel(box);
    WEPath->setObjectName(QStringLiteral("WEPath"));
    WEPath->setTextFormat(Qt::PlainText); // a path shows as it is, "&" included
    inBox->addWidget(WEPath, 1);
    row->addWidget(box, 1);

    TV = new platform::KeyedTreeView(area_);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setImageMap(&imgDirTree_);
    // An item view gets its mouse and drag events at its viewport, so the filter has to sit there;
    // on TV itself it would miss them.
    TV->viewport()->installEventFilter(this);
    connect(TV, &platform::KeyedTreeView::nodeClick, this, &frmMain::TV_NodeClick);
    connect(TV, &platform::KeyedTreeView::nodeExpanded, this, &frmMain::TV_Expand);
    connect(TV, &platform::KeyedTreeView::nodeCollapsed, this, &frmMain::TV_Collapse);

    Separator = new QWidget(area_);
    Separator->setObjectName(QStringLiteral("Separator"));
    Separator->setCursor(Qt::SplitHCursor);
    Separator->installEventFilter(this);

    pctBorders = new QWidget(area_);
    pctBorders->setObjectName(QStringLiteral("pctBorders"));
    pane = new WebPane(&imgDirTree_, pctBorders);
    pane->setObjectName(QStringLiteral("pctWebPane"));
    LV = new platform::KeyedListView(pctBorders);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setRootIsDecorated(false);
    // The editor works with one list row at a time; the main window lets several be selected.
    LV->setSelectionMode(extraForm_ ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    LV->setImageMap(&imgDirTree_);
    LV->viewport()->installEventFilter(this);
    pane->setList(LV);
    pane->describeSelection = [this] { ShowSelectionInfo(*LV, *this); };
    connect(LV, &platform::KeyedListView::leftClick, this, &frmMain::LV_Click);
    connect(LV, &platform::KeyedListView::rightButtonDown, this, &frmMain::LV_RightButtonDown);
    connect(LV, &QAbstractItemView::doubleClicked, this, &frmMain::LV_DblClick);
    // Qt sends drag events only to a widget that accepts drops. Without this the DragEnter,
    // DragMove and Drop cases in eventFilter would not be reached.
    if (extraForm_) {
        TV->viewport()->setAcceptDrops(true);
        LV->viewport()->setAcceptDrops(true);
    }
    // Installed last, because a resize of area_ leads to ReDrawForm, which hands on all the
    // widgets made above.
    area_->installEventFilter(this);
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

void frmMain::Form_Load()
{
    // The pane starts without an icon and a caption; ShowPlaced sets both just before the window
    // is placed.
    pane->setIcon({});
    LoadOtherImages(true);
    pane->setFolderCaption({});
    pane->WebToolTip->clear();
    ShowWebInfo(*LV, *this);
    // Only the main window reads the stored mask. The editor keeps what Mask already holds, and
    // the panel text below is left alone when that is empty.
    if (!extraForm_)
        Mask = platform::settings::get(kProgram, prefs::kPreferences, kTagMask);
    if (!Mask.isEmpty())
        Panel(QStringLiteral("Playing"))->setText(QStringLiteral("Tag's mask: ") + Mask);
    translateMenus();

    mMenu_->SetMenuIcon(submnuOpen, QStringLiteral("MP3"));
    mMenu_->SetMenuIcon(submnuShowHelp, QStringLiteral("Help"));
    mMenu_->SetMenuIcon(submnuExit, QStringLiteral("Exit"));

    // The popup's side bar: black at the bottom, blue at the top, the menu
    // picture of position 1 near the bottom.
    sideBar_.setStartColor(Qt::black);
    sideBar_.setEndColor(QColor(0, 0, 0xFF));
    sideBar_.setCaption(QString());
    sideBar_.setImageList(&mns_);
    sideBar_.setIconIndex(1);
    cp_->setSideBar(&sideBar_, kSideBarWidth);
    cp_->setItemPainter([this](QPainter &p, const QRect &item) { cP_DrawItem(p, item); });
    LogoDraw();

    // Only the editor gets these popup items and the connection to cp_Click here; the side bar and
    // painter above are set for both kinds of window.
    if (extraForm_) {
        cp_->Clear();
        AddMenuItem(*cp_, QStringLiteral("-    Reportscope     "), QStringLiteral("Checklens"), true, QString());
        AddMenuItem(*cp_,
                    GetTranslation(QStringLiteral("Reportscope"), QStringLiteral("EditMask"), QStringLiteral("&Edit Mask")),
                    QStringLiteral("Edit"), true, QStringLiteral("Rename"));
        AddMenuItem(*cp_,
                    GetTranslation(QStringLiteral("Reportscope"), QStringLiteral("ClearMask"), QStringLiteral("&Clear Mask")),
                    QStringLiteral("Clear"), true, QString());
        cp_->Store(QStringLiteral("Pop"));
        connect(cp_, &IconPopupMenu::Click, this, &frmMain::cp_Click);
    }
    lblAddress->setText(GetTranslation(QStringLiteral("ControlsCaptions"), QStringLiteral("AddressBar"),
                                       QStringLiteral("Address")));
}

void frmMain::translateMenus()
{
    // Gives the item's first caption, which it stores in a property on the first call. Later calls
    // ignore the caption passed in, which may be a translation by then, so a missing text falls
    // back to the design caption and not to the previous language.
    const auto design = [](QObject *item, const QString &caption) {
        QVariant tag = item->property(kDesignCaption);
        if (!tag.isValid()) {
            tag = caption;
            item->setProperty(kDesignCaption, tag);
        }
        return tag.toString();
    };
    for (QMenu *menu : {mnuFile, mnuTools, mnuHelp}) {
        const QString name = menu->objectName();
        // The key is the object name without "mnu": mnuFile is looked up as "File".
        menu->setTitle(GetTranslation(QStringLiteral("Menus"), name.mid(3), design(menu, menu->title())));
        for (QAction *a : menu->actions()) {
            const QString item = a->objectName();
            // Skips the separator hyp, whose name has no "submnu" prefix. For the others the six
            // letters are cut off, so submnuOpen gives the key "Open".
            if (!item.startsWith(QLatin1String("submnu")))
                continue;
            // Reportscope's own section wins over the one it shares with Tunedeck.
            const QString key = item.mid(6);
            const QString shared = GetTranslation(QStringLiteral("OptionMenus"), key, design(a, a->text()));
            // The shared text is passed as the fallback, so the order is own section, shared
            // section, design caption.
            a->setText(GetTranslation(QStringLiteral("Reportscope"), key, shared));
        }
    }
}

// Keeps the flag, the menu's check mark and the pane in step. It neither saves the setting nor
// lays the window out again; submnuWebStyle_Click does both.
void frmMain::setWebStyle(bool on)
{
    webStyle_ = on;
    submnuWebStyle->setChecked(on);
    pane->setWebStyle(on);
}

void frmMain::submnuWebStyle_Click()
{
    // Qt has already toggled the checkable item when this runs, but webStyle_ decides the new
    // state. setChecked does not emit triggered, so this handler is not entered again.
    setWebStyle(!webStyle_);
    SaveFlag(kProgram, prefs::kPreferences, prefs::kWebStyle, webStyle_);
    ReDrawForm();
}

void frmMain::submnuShowHelp_Click()
{
    platform::shell().openUrl(QUrl::fromLocalFile(HelpFilePath()));
}

void frmMain::submnuExit_Click()
{
    // Goes through closeEvent like the window's own close button, so an active run is ended first
    // here too.
    close();
}

void frmMain::LoadOtherImages(bool Others)
{
    pane->LoadOtherImages(Others);
}

bool frmMain::ReDrawForm()
{
    // The widgets are passed by position, so their order must match the one in SeparatorEvent's
    // call in eventFilter.
    return frame_->ReDraw({area_, TBAddress, TV, Separator, pctBorders, pane, LV}, viewer_.InitialTVWidth, webStyle_);
}

void frmMain::ShowPlaced()
{
    pane->setIcon(QStringLiteral("MP3"));
    LoadOtherImages();
    pane->setFolderCaption(QStringLiteral("Reportscope"));
    PlaceAndShow(*this, kProgram);
    // Laid out again once placed, since the placement may have changed the size.
    ReDrawForm();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area_ && event->type() == QEvent::Resize) {
        ReDrawForm();
    } else if (watched == Separator) {
        // The frame's answer is returned as the filter's own, so it decides whether the separator
        // still sees the event.
        return frame_->SeparatorEvent({area_, TBAddress, TV, Separator, pctBorders, pane, LV}, event,
                                      viewer_.InitialTVWidth, [this] { ReDrawForm(); });
    } else if (extraForm_ && (watched == TV->viewport() || watched == LV->viewport())) {
        auto *view = watched == TV->viewport() ? static_cast<QWidget *>(TV) : static_cast<QWidget *>(LV);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Only remembers where the press happened; the view still gets the event and selects
            // as usual.
            dragStart_ = static_cast<QMouseEvent *>(event)->position().toPoint();
            break;
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A drag starts once the horizontal and vertical distances add up to the system's
            // threshold: with a threshold of 10, a move by 6 and 5 pixels counts as 11 and starts
            // it. Smaller moves stay part of a click.
            if ((mouse->buttons() & Qt::LeftButton)
                && (mouse->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
                startDrag(view);
                // The move is used up by the drag, so the view does not also treat it as a
                // selection change.
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return dropOn(static_cast<QWidget *>(watched), event);
        default:
            break;
        }
    } else if (watched == TV->viewport() && event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Reached only in the main window, because the branch above takes the tree's events in the
        // editor. It runs before the tree itself handles the release, which is still passed on
        // below.
        TV_Click();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (runActive_) {
        // The run ends after the file it is writing, saves the report, and
        // closes the window then.
        stopRun_ = true;
        closeAfterRun_ = true;
        // The window stays open for now, and Form_Unload is not called, so nothing is saved until
        // the close that follows the run.
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    // The editor only brings Mask up to date. It leaves before the saving below, so its size and
    // tree width do not replace the main window's, and it emits no unloaded signal.
    if (extraForm_) {
        Mask = UpdateMaskExample();
        return;
    }
    SaveWhole(kProgram, prefs::kPreferences, prefs::kInitialTVWidth, viewer_.InitialTVWidth);
    SavePlacement(kProgram, prefs::kPreferences, CurrentPlacement(*this));
    // Emitted last, so that whoever listens finds the width and placement already handed to the
    // settings.
    Q_EMIT unloaded();
}

} // namespace reportscope

/*
 * Builds a frameless window out of child widgets, paints them with pieces cut from two skin
 * bitmaps, and turns mouse events on them into moves, resizes and commands. The constructor
 * creates the widgets once; LoadSkin then places and paints them anew, and both a resize and a
 * change of focus reach it through Form_Resize. Mouse events of the children arrive in
 * eventFilter, which gives a held drag the first say and then picks the action by the widget
 * watched. The skin folder, the skin's colours and font and the StartupDone flag live in the
 * shared BrowserState. The catalogue window is made on demand, and quitting waits in whenIdle
 * until it is not busy.
 */
#include "browser/frmskin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "browser/browser_settings.h"
#include "browser/browser_state.h"
#include "browser/frmbrowser.h"
#include "browser/skin_colors.h"
#include "browser/skin_files.h"
#include "browser/skin_picture.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/clogo.h"
#include "shell/ui/icon_popup_menu.h"
#include "shell/ui/window_placement.h"

namespace browser {

namespace {

// Indexed by the value of SkinPiece, so the order here must follow the enum; a name out of place
// gives a piece the wrong object name.
const char *const kPieceNames[kPieceCount] = {
    "pctTopLeft",    "pctMedium0",  "pctName",      "pctMedium1", "pctTopRight", "pctBottomLeft", "pctBottomRight",
    "pctBottom",     "pctLeftBorder", "pctRightBorder", "pctScroll0", "pctScroll1", "pctSBLV",      "pctSBTV",
    "pctBack",       "pctForward",  "pctRec",       "pctRefresh", "pctMenu",
};

// Runs parallel to kButtonNames and to buttons_: entry i of each belongs to the same button, so
// Refresh is number 3 in all three.
constexpr SkinPiece kPressed[5] = {SkinPiece::Back, SkinPiece::Forward, SkinPiece::Rec, SkinPiece::Refresh,
                                   SkinPiece::Menu};
const char *const kButtonNames[5] = {"lblBack", "lblForward", "lblRec", "lblRefresh", "lblMenu"};

// This test and the next split the enum by position: frame pieces up to RightBorder, pressed
// pictures from Back on, and the scroll bar pieces between them, which are neither. A new piece
// has to go into the right stretch of the enum.
bool isFramePiece(SkinPiece p)
{
    return int(p) <= int(SkinPiece::RightBorder);
}

bool isPressedImage(SkinPiece p)
{
    return int(p) >= int(SkinPiece::Back);
}

// A label the skin shows through: a mouse area only.
QWidget *mouseArea(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAttribute(Qt::WA_NoSystemBackground);
    return w;
}

} // namespace

// The order matters: buildFrame comes before anything that can change the window's state, as
// changeEvent then reaches for the grips. The focus signal is connected last because its handler
// repaints the whole frame and needs the pictures loaded.
frmSkin::frmSkin(BrowserState &state, BrowserPlayer &player, Hooks hooks, platform::ProgressSink *progress)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), state_(state), player_(player),
      hooks_(std::move(hooks)), progress_(progress)
{
    setObjectName(QStringLiteral("frmSkin"));
    setWindowTitle(kWindowTitle);
    setMinimumSize(MinimumFrameSize());
    buildFrame();
    loadPictures();
    // The background is the skin's at load; a later switch keeps it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ReadViscolor(state_.skinFolder.path()));
    setPalette(pal);
    setAutoFillBackground(true);
    placeWindow();
    state_.InitialTVWidth =
        GetWhole(kProgram, prefs::kPreferences, prefs::kInitialTVWidth, kDefaultInitialTVWidth);
    buildMenu();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &frmSkin::ApplicationStateChanged);
}

// The catalogue window goes first, while this window's members and the skin folder still exist.
// Resetting it here also takes it out of pctContainer_, so Qt does not delete it a second time
// along with the children.
frmSkin::~frmSkin()
{
    browser_.reset();
    DeleteSkin();
}

void frmSkin::buildFrame()
{
    for (int i = 0; i < kPieceCount; ++i) {
        const auto p = SkinPiece(i);
        // The pressed pictures are children of the bottom-left piece, which works only because
        // BottomLeft comes before them in the enum and so already exists when they are made.
        QWidget *parent = isPressedImage(p) ? static_cast<QWidget *>(pieces_[size_t(SkinPiece::BottomLeft)]) : this;
        pieces_[size_t(i)] = new SkinPicture(QLatin1String(kPieceNames[i]), parent);
        if (!isFramePiece(p))
            pieces_[size_t(i)]->hide();
    }
    const FrameLayout f = LayOutFrame(size());
    for (int i = 0; i < 5; ++i) {
        SkinPicture &pressed = piece(kPressed[i]);
        // The pressed pictures and their mouse areas are placed only here. LoadSkin paints the
        // pictures but leaves their positions alone, since these are relative to the bottom-left
        // piece and travel with it.
        pressed.setGeometry(f[kPressed[i]]);
        buttons_[size_t(i)] = mouseArea(kButtonNames[i], &piece(SkinPiece::BottomLeft));
        buttons_[size_t(i)]->setGeometry(pressed.geometry());
        buttons_[size_t(i)]->installEventFilter(this);
    }
    lblExit_ = mouseArea("lblExit", &piece(SkinPiece::TopRight));
    lblExit_->setGeometry(f.exit);
    lblExit_->setCursor(Qt::PointingHandCursor);
    lblExit_->installEventFilter(this);
    for (size_t i = 0; i < labShangle_.size(); ++i) {
        labShangle_[i] = mouseArea(i == 0 ? "labShangle0" : "labShangle1", &piece(SkinPiece::BottomRight));
        labShangle_[i]->setCursor(Qt::SizeFDiagCursor);
        labShangle_[i]->installEventFilter(this);
    }
    lblAddress_ = new QLabel(&piece(SkinPiece::Bottom));
    lblAddress_->setObjectName(QStringLiteral("lblAddress"));
    lblAddress_->setTextFormat(Qt::PlainText);
    lblAddress_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (SkinPiece p : {SkinPiece::Medium0, SkinPiece::Medium1, SkinPiece::Name, SkinPiece::BottomLeft})
        piece(p).installEventFilter(this);
    pctContainer_ = new QWidget(this);
    pctContainer_->setObjectName(QStringLiteral("pctContainer"));
}

// Falls back to `otherwise` in three cases: no folder, no such file in it, or a file that Qt
// cannot read. The name is matched without regard to case. Only a picture that did load is
// converted to RGB32.
QImage frmSkin::skinPicture(const QString &folder, const QString &name, const QImage &otherwise)
{
    if (folder.isEmpty() || !existsNoCase(folder, name))
        return otherwise;
    QImage image(findFileNoCase(folder, name));
    return image.isNull() ? otherwise : image.convertToFormat(QImage::Format_RGB32);
}

void frmSkin::loadPictures()
{
    const QString folder = state_.skinFolder.path();
    pctOrig_ = skinPicture(folder, kFrameBitmap, QImage(QStringLiteral(":/skin/mb.bmp")));
    pctPledit_ = skinPicture(folder, kPleditBitmap, QImage(QStringLiteral(":/skin/pledit.bmp")));
}

void frmSkin::placeWindow()
{
    const PlacementChoice choice = ChooseStartPlacement(kProgram, ScreenGeometries(), kDefaultPlacement);
    ApplyPlacement(*this, choice.placement);
}

void frmSkin::CropImage(SkinPicture &dest, const QImage &source, double X1, double Y1, double Height1, double Width1,
                        double X2, double Y2, double Height2, double Width2)
{
    browser::CropImage(dest, source, X1, Y1, Height1, Width1, X2, Y2, Height2, Width2);
}

FrameLayout frmSkin::layout() const
{
    return LayOutFrame(size());
}

// The title row, 0 or 1, goes into the choice of the source rectangle, so a change of focus shows
// only after a repaint. The source rectangle and the drawn size are separate because a border
// piece can be drawn at another size than it has in the bitmap.
void frmSkin::paintPiece(SkinPiece p, const FrameLayout &f)
{
    const PieceSource source = SourceOf(p, titleRow_);
    const QImage &bitmap = source.bitmap == SkinBitmap::Frame ? pctOrig_ : pctPledit_;
    const QSize drawn = DrawnSize(p, f);
    const QRect r = source.rect;
    CropImage(piece(p), bitmap, r.x(), r.y(), r.height(), r.width(), 0, 0, drawn.height(), drawn.width());
}

void frmSkin::applySkinText()
{
    const SkinText text = ReadSkinText(state_.skinFolder.path());
    state_.NormalColor = text.NormalColor;
    state_.NormalBGColor = text.NormalBGColor;
    state_.SkinFontName = text.SkinFontName;
}

// Relies on this order: text settings first, then the window's size, the places of the pieces,
// their pictures, and last the catalogue window and the address, which use the colours and font
// just read.
void frmSkin::LoadSkin()
{
    // The resize below can send a resize event at once, which leads back here through Form_Resize.
    // The flag makes that inner call return, so one change of size paints the frame once.
    if (painting_)
        return;
    painting_ = true;
    ++paintCount_;
    applySkinText();
    const QSize snapped = SnapToMinimumSize(size());
    if (snapped != size())
        resize(snapped);
    const FrameLayout f = LayOutFrame(snapped);
    for (int i = 0; i < kPieceCount; ++i) {
        const auto p = SkinPiece(i);
        if (isFramePiece(p))
            piece(p).setGeometry(f[p]);
        else if (!isPressedImage(p))
            piece(p).resize(f[p].size());
    }
    // Works from the window's own size, not from `f`, so it has to follow the resize above.
    PlaceSizeGrip();
    for (int i = 0; i < kPieceCount; ++i)
        if (isFramePiece(SkinPiece(i)))
            paintPiece(SkinPiece(i), f);
    pctContainer_->setGeometry(f.container);
    lblAddress_->setGeometry(f.address);

    frmBrowser *catalogue = CatalogueWindow();
    catalogue->SetSkinLook(state_.NormalColor, state_.NormalBGColor, state_.SkinFontName);
    QPalette pal = lblAddress_->palette();
    pal.setColor(QPalette::WindowText, state_.NormalColor);
    lblAddress_->setPalette(pal);
    QFont font(state_.SkinFontName);
    font.setPointSize(7);
    lblAddress_->setFont(font);
    // Comes after the label has its width and its font, as both decide where the text is cut.
    showAddress();
    // Before StartupDone the catalogue window keeps its own geometry here; FitCatalogueWindow is
    // what puts it into the middle then.
    if (state_.StartupDone)
        catalogue->setGeometry(QRect(QPoint(0, 0), pctContainer_->size()));

    // These pieces are hidden, or may be, but are painted all the same, so that showing one later
    // needs no painting step.
    for (SkinPiece p : {SkinPiece::Thumb, SkinPiece::ThumbPressed, SkinPiece::TrackLV, SkinPiece::TrackTV,
                        SkinPiece::Back, SkinPiece::Forward, SkinPiece::Rec, SkinPiece::Refresh, SkinPiece::Menu})
        paintPiece(p, f);
    painting_ = false;
}

void frmSkin::DeleteSkin()
{
    state_.skinFolder.DeleteSkin();
}

void frmSkin::PlaceSizeGrip()
{
    const FrameLayout f = layout();
    // A minimised, maximised or full-screen window is not sized by hand, so the grips are hidden
    // then and come back with the normal state.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    for (QWidget *grip : labShangle_) {
        grip->setGeometry(f.grip);
        grip->setVisible(normal);
        grip->raise();
    }
}

// The unique_ptr owns the window although it also has a Qt parent, so it must be unloaded through
// browser_ and not by deleting the container. After an unload the next call makes a fresh one, and
// pointers kept from before are dangling.
frmBrowser *frmSkin::CatalogueWindow()
{
    if (!browser_)
        browser_ = std::make_unique<frmBrowser>(*this, state_, player_, progress_, pctContainer_);
    return browser_.get();
}

// Runs the action within the call when idle; otherwise it checks again every 50 ms. A listing that
// ends after 120 ms thus lets the action run at the third check, at about 150 ms. The timer is
// bound to this window, so an action still waiting is dropped when the window is destroyed.
void frmSkin::whenIdle(std::function<void()> action)
{
    if (changingSkin_ || (browser_ && browser_->busy())) {
        QTimer::singleShot(kIdleRetryMs, this, [this, action = std::move(action)]() mutable { whenIdle(std::move(action)); });
        return;
    }
    action();
}

void frmSkin::UnloadCatalogueWindow()
{
    browser_.reset();
    // The address names the catalogue window's node: the window loaded anew lists none.
    setAddress(QString());
}

void frmSkin::FitCatalogueWindow()
{
    frmBrowser *catalogue = CatalogueWindow();
    // Giving a widget a new parent hides it, which is one reason for the show() at the end.
    if (catalogue->parentWidget() != pctContainer_)
        catalogue->setParent(pctContainer_);
    catalogue->setGeometry(QRect(QPoint(0, 0), pctContainer_->size()));
    catalogue->show();
}

void frmSkin::setAddress(const QString &text)
{
    address_ = text;
    showAddress();
}

// Cuts only what is displayed: address_ keeps the full text, so a wider label can show more of it
// at the next LoadSkin, and the tooltip gives it whole.
void frmSkin::showAddress()
{
    // An address longer than the label keeps its end, the node itself, in view.
    lblAddress_->setText(lblAddress_->fontMetrics().elidedText(address_, Qt::ElideLeft, lblAddress_->width()));
    lblAddress_->setToolTip(address_);
}

void frmSkin::Form_Resize()
{
    LoadSkin();
    if (state_.StartupDone && browser_)
        browser_->RefreshViews();
}

void frmSkin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSkin::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        PlaceSizeGrip();
}

// Every state other than active counts as inactive. As wasActive_ starts false and titleRow_
// starts at 0, the first activation repaints, while an inactive state reported before it changes
// nothing and leaves the active row showing.
void frmSkin::ApplicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == wasActive_)
        return;
    titleRow_ = active ? 0 : 1;
    Form_Resize();
    wasActive_ = active;
}

void frmSkin::SavePlacement()
{
    // Keeps the last normal placement in the settings, since the geometry in these states is not
    // the one to come back to.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const WindowPlacement p = CurrentPlacement(*this);
    for (const QLatin1String &section : {prefs::kPreferences, prefs::kLastSafeConfiguration}) {
        SaveWhole(kProgram, section, prefs::kWidth, p.Width);
        SaveWhole(kProgram, section, prefs::kHeight, p.Height);
        SaveWhole(kProgram, section, prefs::kTop, p.Top);
        SaveWhole(kProgram, section, prefs::kLeft, p.Left);
    }
}

// Finds the mouse area that belongs to a pressed picture. The result is null for a piece outside
// kPressed, and buttonDown uses it unchecked, so it must be given one of those five.
QWidget *frmSkin::lblButton(SkinPiece pressed) const
{
    for (int i = 0; i < 5; ++i)
        if (kPressed[i] == pressed)
            return buttons_[size_t(i)];
    return nullptr;
}

void frmSkin::closeEvent(QCloseEvent *event)
{
    // Closed by the desktop's own means: the program ends as from its exit button.
    event->ignore();
    quitSoon();
}

// Without a QuitProgram hook nothing is queued. whenIdle takes the hook as a copy, so the function
// being run does not depend on hooks_ staying alive.
void frmSkin::quitSoon()
{
    // Once the handler that asked has returned: quitting unloads this window.
    if (hooks_.QuitProgram)
        QMetaObject::invokeMethod(this, [this] { whenIdle(hooks_.QuitProgram); }, Qt::QueuedConnection);
}

void frmSkin::DragWindow(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        holdFrame(Drag::Move, event);
}

void frmSkin::startGripResize(QMouseEvent *event)
{
    holdFrame(Drag::Size, event);
}

void frmSkin::holdFrame(Drag how, QMouseEvent *event)
{
    // A press alone starts nothing: the desktop's move or resize, once begun,
    // follows the pointer until a button goes up, and a tap's release comes
    // before the desktop has begun it, which then follows a pointer no button holds.
    drag_ = how;
    dragStarted_ = false;
    // Start point and start geometry are kept for the whole drag, so each move is reckoned from
    // the press and rounding errors do not add up.
    dragFrom_ = event->globalPosition();
    dragGeometry_ = geometry();
}

// Takes the whole distance since the press, not since the last event. A window pressed at 100,80
// with the pointer 15 right and 5 up goes to 115,75; a grip drag adds the distance to the size and
// leaves the top left corner where it is.
void frmSkin::placeDragged(QPoint by)
{
    if (drag_ == Drag::Move)
        move(dragGeometry_.topLeft() + by);
    else
        resize(SnapToMinimumSize(dragGeometry_.size() + QSize(by.x(), by.y())));
}

// Returns true when the event belonged to a drag and must go no further. It is called for moves
// and releases, and a false result lets eventFilter treat the event as an ordinary one.
bool frmSkin::followDrag(QMouseEvent *event)
{
    if (drag_ == Drag::None)
        return false;
    // A move with no button down also ends the drag, which covers a release that never arrived
    // here.
    if (event->type() == QEvent::MouseButtonRelease || event->buttons() == Qt::NoButton) {
        drag_ = Drag::None;
        return true;
    }
    const QPoint by = (event->globalPosition() - dragFrom_).toPoint();
    // Still holding after the start means the desktop did not take over, so the window places
    // itself at every move.
    if (dragStarted_) {
        placeDragged(by);
        return true;
    }
    // The distance is the sum of both axes. With a drag distance of 10, a move of 4 and 5 adds up
    // to 9 and does nothing yet, while 6 and 5 make 11 and begin the drag.
    if (by.manhattanLength() < QApplication::startDragDistance())
        return true;
    // Moved with the button held: the window goes where the pointer took it,
    // and from there the desktop follows it when it can, else this window does.
    dragStarted_ = true;
    placeDragged(by);
    // There is no window handle before the native window exists. If the desktop accepts, the hold
    // is dropped here, so that two movers do not work on the window together.
    QWindow *window = windowHandle();
    if (window
        && (drag_ == Drag::Move ? window->startSystemMove()
                                : window->startSystemResize(Qt::BottomEdge | Qt::RightEdge)))
        drag_ = Drag::None;
    return true;
}

// The mouse area is raised over the picture just shown, so that the release still reaches it.
// Refresh and Menu act on the press; the other buttons only show their picture.
void frmSkin::buttonDown(SkinPiece pressed)
{
    piece(pressed).show();
    lblButton(pressed)->raise();
    if (pressed == SkinPiece::Refresh) {
        CatalogueWindow()->RefreshTree();
    } else if (pressed == SkinPiece::Menu) {
        ShowPopupMenu(-1, -1);
        // Hidden here and not left to buttonUp, because the open menu may take the release that
        // would have called it.
        piece(pressed).hide();
    }
}

void frmSkin::buttonUp(SkinPiece pressed)
{
    piece(pressed).hide();
}

// Handles presses, releases and moves only; the second press of a double click is an event type of
// its own and passes through. Returning true for a known widget keeps the event from going on to
// its parents.
bool frmSkin::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A held drag comes before the widget tests, so the release that ends it is not also taken as
    // a click.
    if (type != QEvent::MouseButtonPress)
        if (followDrag(mouse))
            return true;

    if (watched == &piece(SkinPiece::Medium0) || watched == &piece(SkinPiece::Medium1)
        || watched == &piece(SkinPiece::Name)) {
        if (type == QEvent::MouseButtonPress)
            DragWindow(mouse);
        return true;
    }
    if (watched == labShangle_[0] || watched == labShangle_[1]) {
        if (type == QEvent::MouseButtonPress)
            startGripResize(mouse);
        return true;
    }
    if (watched == lblExit_) {
        // Acts on the release and only inside the area, so a press can be taken back by sliding
        // off before letting go.
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && lblExit_->rect().contains(mouse->position().toPoint()))
            quitSoon();
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        if (watched != buttons_[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonPress)
            buttonDown(kPressed[i]);
        else if (type == QEvent::MouseButtonRelease)
            buttonUp(kPressed[i]);
        return true;
    }
    // The limit is in twips, so the pixel position is converted before the comparison. A right
    // press at or left of the limit, and any other button, goes on to the default handling.
    if (watched == &piece(SkinPiece::BottomLeft) && type == QEvent::MouseButtonPress
        && mouse->button() == Qt::RightButton && mouse->position().x() * platform::kTwipsPerPixel > kMenuClickFromTwips) {
        ShowPopupMenu(-1, -1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace browser

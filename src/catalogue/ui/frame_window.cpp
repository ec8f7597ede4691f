/*
 * Lays out the window in three steps: widget sizes are turned from pixels into twips, the
 * functions in namespace frame compute the places, and the results are turned back into pixels.
 * The tree width belongs to the caller and is passed by reference, so both the fallback in ReDraw
 * and a drag in SeparatorEvent change the caller's value. A drag lays nothing out itself but runs
 * the caller's redraw. BuildStatusPanels has to come before ReDraw for the status panels to get
 * their widths.
 */
#include "catalogue/ui/frame_window.h"

#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>

#include "catalogue/ui/frame_layout.h"
#include "platform/twips.h"
#include "shell/app_settings.h"
#include "shell/maker.h"
#include "shell/ui/window_placement.h"

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

namespace {

// ReDraw matches widths to panels by index, so this order must stay the same as that of its widths
// array.
const char *const kPanelKeys[] = {"Playing", "PlayingStatus", "Blank", "About"};

QRect pixels(const QRect &twips)
{
    return platform::pixelsFromTwips(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

FrameWindow::FrameWindow(QMainWindow &window, const QString &program, bool keepsPlacement)
    : window_(window), program_(program), keepsPlacement_(keepsPlacement)
{
}

void FrameWindow::BuildStatusPanels(QStatusBar &SB)
{
    SB.setObjectName(QStringLiteral("SB"));
    SB.setSizeGripEnabled(false);
    for (const char *key : kPanelKeys) {
        auto *panel = new QLabel(&SB);
        panel->setObjectName(QString::fromLatin1(key));
        // Plain text keeps a file name that holds something like "<b>" from being read as markup.
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        SB.addWidget(panel);
        panels_.append(panel);
    }
    Panel(QStringLiteral("About"))->setText(QStringLiteral("By ") + QString(maker::kAuthor));
}

QLabel *FrameWindow::Panel(const QString &key) const
{
    for (QLabel *p : panels_)
        if (p->objectName() == key)
            return p;
    return nullptr;
}

bool FrameWindow::ReDraw(const Parts &parts, qint32 &treeWidth, bool webStyle)
{
    // Leaving here also skips the save, so a minimized window never becomes the last safe
    // placement.
    if (window_.isMinimized())
        return false;
    if (QLabel *about = Panel(QStringLiteral("About"))) {
        // "Blank" takes what the others leave: with a window 12000 twips wide and an about text of
        // 1200, "About" gets 1500 and "Blank" 12000 - 5000 - 1500 - 1500 - 200 = 3800.
        const frame::PanelWidths panels =
            frame::StatusPanels(int(twipsFromPixels(window_.width())),
                                int(twipsFromPixels(window_.fontMetrics().horizontalAdvance(about->text()))));
        const int widths[] = {panels.playing, panels.playingStatus, panels.blank, panels.about};
        for (int i = 0; i < panels_.size(); ++i)
            panels_[i]->setFixedWidth(pixelsFromTwips(widths[i]));
    }

    frame::Input in;
    in.scaleWidth = int(twipsFromPixels(parts.area->width()));
    in.scaleHeight = int(twipsFromPixels(parts.area->height()));
    // isHidden tells whether the row itself was hidden; isVisible would also be false while the
    // window is not yet shown.
    in.addressVisible = !parts.address->isHidden();
    in.addressHeight = int(twipsFromPixels(parts.address->sizeHint().height()));
    in.treeWidth = treeWidth;
    in.webStyle = webStyle;
    std::optional<frame::Geometry> g = frame::Layout(in);
    // With the pane on, the list needs the tree to stay at least 2945 twips narrower than the
    // area: at 9000 a tree of 6055 just fits, and one of 6500 fails.
    if (!g) {
        // The tree width leaves no room: the last safe one, once.
        in.treeWidth = GetWhole(program_, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth,
                                prefs::kDefaultInitialTVWidth);
        g = frame::Layout(in);
        if (!g)
            return false;
        // The caller's width changes only once the fallback is known to fit.
        treeWidth = in.treeWidth;
    }
    if (in.addressVisible)
        parts.address->setGeometry(pixels(g->address));
    parts.tree->setGeometry(pixels(g->tree));
    parts.separator->setGeometry(pixels(g->separator));
    parts.borders->setGeometry(pixels(g->borders));
    parts.web->setVisible(g->webVisible);
    if (g->webVisible)
        parts.web->setGeometry(pixels(g->web));
    parts.list->setGeometry(pixels(g->list));
    // Saved only after a layout that fitted, which keeps the stored width usable as the fallback
    // above.
    saveLayoutSettings(treeWidth);
    return true;
}

void FrameWindow::saveLayoutSettings(qint32 treeWidth)
{
    if (!keepsPlacement_)
        return;
    // Written when they change only: a resize lays the window out many times.
    const WindowPlacement now = CurrentPlacement(window_);
    // lastSaved_ starts with a tree width of -1, which Layout refuses, so the first layout is
    // always written.
    const Saved saved{treeWidth, now.Left, now.Top, now.Width, now.Height};
    if (saved == lastSaved_)
        return;
    lastSaved_ = saved;
    SaveWhole(program_, prefs::kPreferences, prefs::kInitialTVWidth, treeWidth);
    SavePlacement(program_, prefs::kLastSafeConfiguration, now);
    SaveWhole(program_, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth, treeWidth);
}

bool FrameWindow::SeparatorEvent(const Parts &parts, QEvent *event, qint32 &treeWidth,
                                 const std::function<void()> &redraw)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragging_ = true;
        return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    case QEvent::MouseMove:
        if (dragging_) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The mouse position is relative to the separator. At 15 twips to the pixel, a
            // separator at 200 pixels and a mouse at 10 give 3000 + 150 = 3150.
            treeWidth = frame::DraggedTreeWidth(int(twipsFromPixels(parts.separator->x())),
                                                double(twipsFromPixels(1)) * mouse->position().x(),
                                                int(twipsFromPixels(parts.area->width())),
                                                int(twipsFromPixels(parts.separator->width())));
            // The drag is suspended while redraw runs, so a mouse move delivered in the meantime
            // cannot start another redraw inside it.
            dragging_ = false;
            redraw();
            dragging_ = true;
        }
        return true;
    default:
        return false;
    }
}

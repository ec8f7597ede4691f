#pragma once
// Holds the drawing of one control for a scope (a tree being built, which lets
// the event loop run between its groupings), so that it is not seen half
// made; the control and its window are drawn anew when the hold ends.
//
// A window is never held. Qt drops the update requests a window gets while
// its drawing is off, and one taken while held leaves the window's painting
// waiting for a request that never comes: nothing it shows changes again
// until it is resized or covered. A control's own updates wait safely.
#include <QPointer>
#include <QWidget>

class HeldDrawing {
public:
    explicit HeldDrawing(QWidget *control)
        : control_(control), held_(control && !control->isWindow() && control->updatesEnabled())
    {
        if (held_)
            control_->setUpdatesEnabled(false);
    }
    ~HeldDrawing()
    {
        if (!held_ || !control_)
            return;
        control_->setUpdatesEnabled(true);
        control_->window()->update();
    }
    HeldDrawing(const HeldDrawing &) = delete;
    HeldDrawing &operator=(const HeldDrawing &) = delete;

private:
    QPointer<QWidget> control_;
    bool held_;
};

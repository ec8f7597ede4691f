#pragma once
// Holds the drawing of a window for a scope, as a list's window is held while
// it fills: the window is drawn once, with what the work left in it, instead
// of at every yield to the event loop on the way.
#include <QPointer>
#include <QWidget>

class HeldDrawing {
public:
    explicit HeldDrawing(QWidget *window) : window_(window), held_(window && window->updatesEnabled())
    {
        if (held_)
            window_->setUpdatesEnabled(false);
    }
    ~HeldDrawing()
    {
        if (held_ && window_)
            window_->setUpdatesEnabled(true);
    }
    HeldDrawing(const HeldDrawing &) = delete;
    HeldDrawing &operator=(const HeldDrawing &) = delete;

private:
    QPointer<QWidget> window_;
    bool held_;
};

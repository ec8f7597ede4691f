#pragma once
// A window manager (openbox) on the test's private X server, for what only a
// desktop does: moving and sizing a window at the program's request, which
// then follows the real pointer. And where the server has a window, read from
// the server itself.
#include <QProcess>
#include <QRect>
#include <QString>

class QWidget;

namespace testing_support {

class WindowManager {
public:
    // Starts openbox on the display the application uses and waits until it
    // manages the screen.
    WindowManager();
    // Ends it; the windows stay on the server.
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool started() const { return started_; }
    // Why it is not running, when it is not.
    QString failure() const { return failure_; }

private:
    QProcess process_;
    bool started_ = false;
    QString failure_;
};

// The rectangle the X server gives the top-level window of `widget`, on the
// screen (a null rectangle when the window is not on a server).
QRect geometryOnServer(const QWidget *widget);

} // namespace testing_support

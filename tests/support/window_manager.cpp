/*
 * Runs openbox as a child process for the life of one object and reads window positions straight
 * from the X server. The constructor blocks until a manager answers on the root window or a time
 * limit passes, leaving either the started flag or a failure text. The destructor ends the
 * process.
 */
#include "support/window_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include "support/screen.h"
#include "support/x_properties.h"

#include <X11/Xlib.h>

namespace testing_support {

WindowManager::WindowManager()
{
    if (!onXServer()) {
        failure_ = QStringLiteral("not on an X server");
        return;
    }
    // This must come before the start: the wait below accepts any manager that answers, so one
    // already present would pass for this process.
    if (windowManagerRunning()) {
        failure_ = QStringLiteral("another window manager runs on the display");
        return;
    }
    // No session manager, and its complaints are not the test's output.
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!process_.waitForStarted(5000)) {
        failure_ = QStringLiteral("openbox could not be started (%1); `./tunekit deps` installs it")
                       .arg(process_.errorString());
        return;
    }
    const QDeadlineTimer deadline(10000);
    // A running process does not yet manage the screen, so the root window is polled for up to ten
    // seconds, ending early if openbox exits.
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        if (windowManagerRunning()) {
            started_ = true;
            // The application learns what the manager supports from the root window's properties.
            settleScreen(200);
            return;
        }
        settleScreen(50);
    }
    failure_ = QStringLiteral("openbox did not take the screen");
}

WindowManager::~WindowManager()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // A process that ignores the polite request for three seconds is killed, then waited for again
    // so that it is reaped.
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QRect geometryOnServer(const QWidget *widget)
{
    if (!widget || !onXServer())
        return {};
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const Window window = Window(widget->window()->winId());
    QRect answer;
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry gives a position relative to the parent, which may be the manager's frame.
    // Translating the window's own origin to the root replaces it: a client at (1, 20) in a
    // borderless frame at (100, 50) answers (101, 70). The size leaves out the frame.
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)
        && XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        answer = QRect(x, y, int(width), int(height));
    XCloseDisplay(display);
    return answer;
}

} // namespace testing_support

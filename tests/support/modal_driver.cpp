/*
 * Polls for a visible modal window every 20 ms and hands it to the action, while a second timer
 * limits the wait.
 */
#include "support/modal_driver.h"

#include <QApplication>
#include <QWidget>

namespace testing_support {

ModalDriver::ModalDriver(std::function<void(QWidget &)> act, int giveUpMs) : act_(std::move(act))
{
    look_.setInterval(20);
    connect(&look_, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action, which may run an event loop of its own where another tick
        // would call it again.
        look_.stop();
        answered_ = true;
        act_(*modal);
    });
    giveUp_.setSingleShot(true);
    connect(&giveUp_, &QTimer::timeout, this, [this] {
        look_.stop();
        if (QWidget *modal = QApplication::activeModalWidget()) {
            gaveUp_ = true;
            modal->close();
        }
    });
    look_.start();
    giveUp_.start(giveUpMs);
}

} // namespace testing_support

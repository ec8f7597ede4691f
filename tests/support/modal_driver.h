#pragma once
// Answering a window that the real dialogs show modally in its own event
// loop: the action runs once, on the first modal window to come up, from
// inside that loop. A window still open when the time is up is closed, so a
// test that nobody answers ends instead of hanging.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace testing_support {

class ModalDriver : public QObject {
public:
    explicit ModalDriver(std::function<void(QWidget &)> act, int giveUpMs = 10000);

    // The action ran.
    bool answered() const { return answered_; }
    // The time ran out and the window was closed.
    bool gaveUp() const { return gaveUp_; }

private:
    std::function<void(QWidget &)> act_;
    QTimer look_;
    QTimer giveUp_;
    bool answered_ = false;
    bool gaveUp_ = false;
};

} // namespace testing_support

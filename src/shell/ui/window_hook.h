#pragma once
// Tells a window when its list scrolls, before the list itself scrolls: the
// catalogue window brings the list, the information pane and the pane's scroll
// bar to the front so that the scrolled list does not paint over the pane.
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;

class WindowHook : public QObject {
    Q_OBJECT
public:
    using ScrollHandler = std::function<void()>;

    explicit WindowHook(QObject *parent = nullptr);
    ~WindowHook() override;

    // Starts watching `list`; a second hook replaces the first.
    void HookWindow(QAbstractScrollArea *list, ScrollHandler onScroll);
    void UnhookWindow();
    bool isHooked() const { return !list_.isNull(); }

private:
    QPointer<QAbstractScrollArea> list_;
    ScrollHandler onScroll_;
    QMetaObject::Connection scrollConnection_;
};

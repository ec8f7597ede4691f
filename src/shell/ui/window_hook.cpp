#include "shell/ui/window_hook.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

WindowHook::WindowHook(QObject *parent) : QObject(parent) {}

WindowHook::~WindowHook()
{
    UnhookWindow();
}

void WindowHook::HookWindow(QAbstractScrollArea *list, ScrollHandler onScroll)
{
    UnhookWindow();
    if (!list)
        return;
    list_ = list;
    onScroll_ = std::move(onScroll);
    // Every vertical scroll, by the wheel or on the scroll bar, is a slider
    // action, announced before the value changes.
    scrollConnection_ = connect(list->verticalScrollBar(), &QScrollBar::actionTriggered, this,
                                [this](int) {
                                    if (onScroll_)
                                        onScroll_();
                                });
}

void WindowHook::UnhookWindow()
{
    disconnect(scrollConnection_);
    list_.clear();
    onScroll_ = nullptr;
}

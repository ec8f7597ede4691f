/*
 * Checks that WindowHook calls its handler for wheel and scroll bar actions without swallowing
 * them, and that it lets go both on request and when the list is destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

#include "shell/ui/window_hook.h"

namespace {

void wheel(QWidget *target)
{
    const QPointF at(10, 10);
    // An angle delta of -120 is one notch of an ordinary wheel, turned so that the list scrolls
    // down.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(WindowHook, WheelAndScrollBarCallTheHandlerAndTheListStillScrolls)
{
    QListWidget list;
    for (int i = 0; i < 200; ++i)
        list.addItem(QString::number(i));
    list.resize(200, 100);
    list.show();
    int calls = 0;
    int valueAtCall = -1;
    WindowHook hook;
    hook.HookWindow(&list, [&] {
        ++calls;
        valueAtCall = list.verticalScrollBar()->value();
    });

    wheel(list.viewport());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(valueAtCall, 0) << "the handler runs before the list scrolls";
    EXPECT_GT(list.verticalScrollBar()->value(), 0);

    // Moves the scroll bar without a wheel event, so this second call shows that the bar is
    // watched as well as the viewport.
    list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(calls, 2);

    hook.UnhookWindow();
    EXPECT_FALSE(hook.isHooked());
    wheel(list.viewport());
    list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(calls, 2);
}

TEST(WindowHook, ListDestroyedWhileHookedIsHarmless)
{
    // Declared outside the block so that the hook outlives its list.
    WindowHook hook;
    int calls = 0;
    {
        QListWidget list;
        hook.HookWindow(&list, [&] { ++calls; });
    }
    EXPECT_FALSE(hook.isHooked());
    hook.UnhookWindow();
    EXPECT_EQ(calls, 0);
}

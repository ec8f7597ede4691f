#pragma once
// Waiting in tests for something the event loop brings (a network answer, a
// timer): the loop runs until the condition holds, for a bounded time.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace testing_support {

// Runs pending events until `condition` holds, for at most `ms`; false when
// the time ran out first.
template <typename Condition>
bool runEventsUntil(Condition condition, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs pending events for `ms`.
inline void runEventsFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace testing_support

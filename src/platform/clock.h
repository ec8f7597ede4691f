#pragma once
// Time for waits and freshness. Code that waits or keeps an answer for a
// while reads a monotonic clock handed to it, so tests drive time with a fake
// one and no wait can stretch when the time of day jumps.
#include <QtGlobal>

#include "platform/eventloop.h"

namespace platform {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Milliseconds since an arbitrary start; never decreases.
    virtual qint64 nowMs() const = 0;
    // Blocks the thread for about `ms` milliseconds.
    virtual void sleepMs(int ms) = 0;
};

// The system's steady clock.
MonotonicClock &steadyClock();

// Tries `done` until it answers true, letting pending events run and sleeping
// `pollMs` between tries; false once `timeoutMs` have passed on `clock`
// without it. `done` is always tried at least once.
template <typename Done>
bool waitUntil(MonotonicClock &clock, int timeoutMs, int pollMs, Done done)
{
    const qint64 end = clock.nowMs() + timeoutMs;
    while (!done()) {
        if (clock.nowMs() >= end)
            return false;
        yieldEvents();
        clock.sleepMs(pollMs);
    }
    return true;
}

} // namespace platform

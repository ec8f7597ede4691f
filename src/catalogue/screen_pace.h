#pragma once
// The pace at which long work shows its progress and lets a window's events
// run: at once the first time, then at most every so many milliseconds. A
// screen shows a few frames a second; work on thousands of files that
// painted a line for each would spend its time on lines nobody can read.
#include <limits>

#include "platform/clock.h"

class ScreenPace {
public:
    ScreenPace(platform::MonotonicClock &clock, qint64 everyMs) : clock_(clock), everyMs_(everyMs) {}

    // Whether the screen is due its texts and events now; once it is, the
    // next time is `everyMs` away.
    bool due()
    {
        const qint64 t = clock_.nowMs();
        if (shownAt_ != kNever && t - shownAt_ < everyMs_)
            return false;
        shownAt_ = t;
        return true;
    }
    // The next due() answers true.
    void restart() { shownAt_ = kNever; }

private:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::min();

    platform::MonotonicClock &clock_;
    qint64 everyMs_;
    qint64 shownAt_ = kNever;
};

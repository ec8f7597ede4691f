#pragma once
// Time that moves only when the code sleeps or the test says so.
#include "platform/clock.h"

namespace testing_support {

class FakeClock final : public platform::MonotonicClock {
public:
    qint64 now = 1000000;
    int sleeps = 0;
    qint64 nowMs() const override { return now; }
    void sleepMs(int ms) override
    {
        ++sleeps;
        now += ms;
    }
};

} // namespace testing_support

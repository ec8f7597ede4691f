/*
 * Implements the monotonic clock with the standard steady clock and Qt's thread sleep.
 */
#include "platform/clock.h"

#include <QThread>
#include <chrono>

namespace platform {
namespace {

class SteadyClock final : public MonotonicClock {
public:
    qint64 nowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // A negative wait becomes 0, since converting it to unsigned would give an enormous sleep.
    void sleepMs(int ms) override { QThread::msleep(ms > 0 ? ulong(ms) : 0); }
};

} // namespace

MonotonicClock &steadyClock()
{
    static SteadyClock clock;
    return clock;
}

} // namespace platform

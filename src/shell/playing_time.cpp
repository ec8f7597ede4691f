/*
 * Turns a song position and length in seconds into the text the windows show. The member function
 * asks its source through the virtual CurrentPlayingTime and leaves the formatting to the free
 * function of the same name.
 */
#include "shell/playing_time.h"

#include <cmath>
#include <limits>

#include "shell/winamp.h"

namespace {

// The number behind two zeros, of which the last two characters are kept.
QString lastTwoDigits(qint64 number)
{
    return (QStringLiteral("00") + QString::number(number)).right(2);
}

QString minutesAndSeconds(qint64 seconds)
{
    return lastTwoDigits(seconds / 60) + u':' + lastTwoDigits(seconds % 60);
}

} // namespace

qint32 WholeSeconds(double seconds)
{
    // NaN fails both bound checks below and would reach the cast, which is undefined for it.
    if (std::isnan(seconds))
        return 0;
    // The default rounding mode sends halves to the even neighbour.
    const double whole = std::nearbyint(seconds);
    if (whole >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (whole <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(whole);
}

QString GetPlayingTimeStatus(double positionSeconds, qint32 lengthSeconds)
{
    return minutesAndSeconds(WholeSeconds(positionSeconds)) + QStringLiteral(" / ")
           + minutesAndSeconds(lengthSeconds);
}

QString PlayingTimeSource::GetPlayingTimeStatus(float *Secs)
{
    const PlayingTime now = CurrentPlayingTime();
    if (Secs)
        *Secs = now.Position;
    // One answer serves both `Secs` and the text, so they agree. The "::" is needed because the
    // member hides the free function.
    return ::GetPlayingTimeStatus(now.Position, now.Length);
}

PlayingTime PlayerPlayingTime::CurrentPlayingTime()
{
    PlayingTime now;
    now.Length = WinampTrackLength();
    // Dividing by 1000.0 keeps the fraction: 65400 gives 65.4.
    now.Position = float(WinampPosition() / 1000.0);
    return now;
}

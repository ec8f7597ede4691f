#pragma once
// The playing time as the windows show it ("01:05 / 03:40") and the source
// they ask for it. The song controls and the lyrics windows are handed a
// source; the catalogue window's player implements it, and PlayerPlayingTime
// asks the player directly.
#include <QString>

// Seconds rounded to the nearest whole one, halves to the even neighbour
// (12.5 gives 12, 13.5 gives 14); 0 for a value that is no number, and the
// 32-bit bounds for values beyond them.
qint32 WholeSeconds(double seconds);

// "mm:ss / mm:ss": the position (rounded by WholeSeconds) and the length, each
// number written with at least two digits of which only the last two are kept,
// so 125 minutes show as 25. A position of 65.4 s in a 220 s song gives
// "01:05 / 03:40".
QString GetPlayingTimeStatus(double positionSeconds, qint32 lengthSeconds);

// Where the current song is, as the player answers: both 0 when no song plays
// or no player answers.
struct PlayingTime {
    float Position = 0; // seconds, with their fraction
    qint32 Length = 0;  // whole seconds
};

class PlayingTimeSource {
public:
    virtual ~PlayingTimeSource() = default;
    // Asks the player once.
    virtual PlayingTime CurrentPlayingTime() = 0;

    // The formatted playing time; `Secs`, when given, receives the position.
    QString GetPlayingTimeStatus(float *Secs = nullptr);
};

// The player's own answers (WinampPosition, WinampTrackLength), from the
// player the latest FindWinamp found.
class PlayerPlayingTime final : public PlayingTimeSource {
public:
    PlayingTime CurrentPlayingTime() override;
};

#pragma once
// The song controls: a small tool window that drives the player (previous,
// play, pause, stop, next, shuffle) and shows where the current song is on a
// position bar, on which the user can move to another point of the song.
// The catalogue window's player poll reports the player's state through
// BStatus; the position comes from the playing-time source handed in.
#include <QElapsedTimer>
#include <QWidget>
#include <array>

#include "shell/ui/translatable.h"

class PlayingTimeSource;
class QPushButton;
class QScrollBar;
class QTimer;

class frmControls : public QWidget, public Translatable {
    Q_OBJECT
public:
    // `time` must outlive the window.
    explicit frmControls(PlayingTimeSource &time, QWidget *parent = nullptr);

    void Translate() override;

    // 0 previous, 1 play, 2 pause, 3 stop, 4 next.
    QPushButton *cmdSong(int index) const { return cmdSong_[index]; }
    QPushButton *cmdShuffle() const { return cmdShuffle_; }
    QScrollBar *HScroll() const { return HScroll_; }
    QTimer *tmrUpdate() const { return tmrUpdate_; }
    QTimer *tmrStopDragging() const { return tmrStopDragging_; }

    void cmdSong_Click(int index);
    void cmdShuffle_Click();
    // The bar follows the player, unless the user holds or moves its thumb.
    void tmrUpdate_Timer();
    // The user moved the bar (thumb, arrows, track, keys or wheel): the
    // player stops until the move ends.
    void HScroll_Scroll();
    // A move without the thumb held ends once the bar has been still this long.
    void tmrStopDragging_Timer();
    // How long the player is followed after a move for the seek to take.
    static constexpr int kSeekFollowMs = 2500;
    // A seek the player has not taken after this long is asked for again.
    static constexpr int kSeekRetryMs = 300;
    static constexpr int kSeekTries = 3;

public Q_SLOTS:
    // Enables the transport buttons that make sense for a player status:
    // 0 not running, 1 stopped, 2 playing, 4 paused; any other disables all.
    void BStatus(int Status);

private:
    void endMove();
    // Sends the player to the point the move ended at once it plays, and
    // again when it lost the seek (a player still opening the song may):
    // until then the bar keeps that point.
    void followSeek();
    bool atSeekTarget() const;

    PlayingTimeSource &time_;
    std::array<QPushButton *, 5> cmdSong_{};
    QPushButton *cmdShuffle_ = nullptr;
    QScrollBar *HScroll_ = nullptr;
    QTimer *tmrUpdate_ = nullptr;
    QTimer *tmrStopDragging_ = nullptr;
    // The user moved the bar and the player has not been sent there yet.
    bool moving_ = false;
    // The move ended; the player is being sent to `seekTarget_` seconds.
    bool seekPending_ = false;
    int seekTarget_ = 0;
    int seeksSent_ = 0;
    QElapsedTimer moveEnded_;
    QElapsedTimer lastSeek_;
    QTimer *tmrSeek_ = nullptr;
};

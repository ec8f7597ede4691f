/*
 * Shows the player's position on a bar once a second and turns the user's moves of that bar into a
 * stop, a play and a seek. A move runs through two states: moving_ from the first change until the
 * bar is let go or rests, then seekPending_ until the player reports the new place or time runs
 * out. While either holds, the one-second poll leaves the bar alone. The buttons pass straight to
 * the player and change no state here.
 */
#include "shell/ui/frmControls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/playing_time.h"
#include "shell/translation.h"
#include "shell/ui/media_icons.h"
#include "shell/ui/window_placement.h"
#include "shell/winamp.h"

namespace {

const QString kSection = QStringLiteral("SongControls");

// The position in this list is the button's index, shared with the rows of enabledFor, the
// tooltips in Translate and the cases of cmdSong_Click; a reordering must change all four.
constexpr MediaIcon kSongIcons[] = {MediaIcon::Previous, MediaIcon::Play, MediaIcon::Pause, MediaIcon::Stop,
                                    MediaIcon::Next};

// Which buttons a status enables: previous, play, pause, stop, next.
std::array<bool, 5> enabledFor(int status)
{
    switch (status) {
    case 1: return {false, true, false, false, false};
    case 2: return {true, false, true, true, true};
    case 4: return {true, true, false, true, true};
    default: return {false, false, false, false, false};
    }
}

} // namespace

frmControls::frmControls(PlayingTimeSource &time, QWidget *parent) : QWidget(parent, Qt::Tool), time_(time)
{
    setObjectName(QStringLiteral("frmControls"));
    // Closing destroys the window, so a pointer kept elsewhere is not valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Song's controls"));
    OpenOverOwner(*this);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdSong%1").arg(i));
        button->setIcon(MediaIconFor(kSongIcons[i]));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(30, 28);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdSong_Click(i); });
        cmdSong_[i] = button;
        buttons->addWidget(button);
    }
    buttons->addSpacing(16);
    cmdShuffle_ = new QPushButton(QStringLiteral("Shuffle"), this);
    cmdShuffle_->setObjectName(QStringLiteral("cmdShuffle"));
    connect(cmdShuffle_, &QPushButton::clicked, this, &frmControls::cmdShuffle_Click);
    buttons->addWidget(cmdShuffle_);
    buttons->addStretch(1);

    HScroll_ = new QScrollBar(Qt::Horizontal, this);
    HScroll_->setObjectName(QStringLiteral("HScroll"));
    // With an empty range the bar cannot be moved until a poll has given it a length.
    HScroll_->setRange(0, 0);
    connect(HScroll_, &QScrollBar::sliderMoved, this, &frmControls::HScroll_Scroll);
    // Arrows, track clicks, keys and the wheel move the bar as the thumb does.
    connect(HScroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        // This signal comes before value() has changed, so the handler only begins or prolongs a
        // move; endMove reads the value later.
        if (action != QAbstractSlider::SliderNoAction)
            HScroll_Scroll();
    });
    // Pressing and releasing the thumb without moving it leaves moving_ false, so the player is
    // not disturbed.
    connect(HScroll_, &QScrollBar::sliderReleased, this, [this] {
        tmrStopDragging_->stop();
        if (moving_)
            endMove();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(buttons);
    layout->addWidget(HScroll_);

    tmrUpdate_ = new QTimer(this);
    tmrUpdate_->setInterval(1000);
    connect(tmrUpdate_, &QTimer::timeout, this, &frmControls::tmrUpdate_Timer);
    tmrStopDragging_ = new QTimer(this);
    // HScroll_Scroll restarts this on each change: key presses 100 ms apart are one move, ended
    // 250 ms after the last.
    tmrStopDragging_->setInterval(250);
    tmrStopDragging_->setSingleShot(true);
    connect(tmrStopDragging_, &QTimer::timeout, this, &frmControls::tmrStopDragging_Timer);
    tmrSeek_ = new QTimer(this);
    tmrSeek_->setInterval(40);
    connect(tmrSeek_, &QTimer::timeout, this, &frmControls::followSeek);

    Translate();
    setFixedWidth(330);
    tmrUpdate_->start();
}

void frmControls::Translate()
{
    const auto text = [](const char *key, const QString &english) {
        return GetTranslation(kSection, QLatin1String(key), english);
    };
    cmdShuffle_->setText(text("Shuffle", QStringLiteral("Shuffle")));
    setWindowTitle(text("SongControls", QStringLiteral("Song's controls")));
    cmdSong_[0]->setToolTip(text("PreviousSong", QStringLiteral("Previous Song")));
    cmdSong_[1]->setToolTip(text("PlaySong", QStringLiteral("Play the current song")));
    cmdSong_[2]->setToolTip(text("PauseSong", QStringLiteral("Pause the current song")));
    cmdSong_[3]->setToolTip(text("StopSong", QStringLiteral("Stop the current song")));
    cmdSong_[4]->setToolTip(text("NextSong", QStringLiteral("Next Song")));
}

void frmControls::BStatus(int Status)
{
    const std::array<bool, 5> enabled = enabledFor(Status);
    for (int i = 0; i < 5; ++i)
        cmdSong_[i]->setEnabled(enabled[i]);
}

void frmControls::cmdSong_Click(int index)
{
    // A player started or restarted since the last poll is found again first.
    FindWinamp();
    switch (index) {
    case 0: WinampPrevious(); break;
    case 1: WinampPlay(); break;
    case 2: WinampPause(); break;
    case 3: WinampStop(); break;
    case 4: WinampNext(); break;
    default: break;
    }
}

void frmControls::cmdShuffle_Click()
{
    FindWinamp();
    WinampShuffle();
}

void frmControls::tmrUpdate_Timer()
{
    // A position read before the player took the move would show the
    // song's start for a moment: the bar keeps the user's point until then.
    if (moving_ || seekPending_ || HScroll_->isSliderDown())
        return;
    const PlayingTime now = time_.CurrentPlayingTime();
    // The maximum goes first because setValue clamps to the range: after a change from a 100 to a
    // 300 second song, position 200 would otherwise be cut to 100.
    HScroll_->setMaximum(std::max<qint32>(now.Length, 0));
    HScroll_->setValue(WholeSeconds(now.Position));
}

void frmControls::HScroll_Scroll()
{
    // A new move replaces the one whose seek is still followed.
    seekPending_ = false;
    tmrSeek_->stop();
    // Only the first change of a move stops the player; later ones just push the end back.
    if (!moving_) {
        moving_ = true;
        FindWinamp();
        WinampStop();
    }
    // A held thumb ends its move when it is let go.
    if (!HScroll_->isSliderDown())
        tmrStopDragging_->start();
}

void frmControls::tmrStopDragging_Timer()
{
    tmrStopDragging_->stop();
    // The user may have grabbed the thumb after the timer was started; its release then ends the
    // move.
    if (moving_ && !HScroll_->isSliderDown())
        endMove();
}

void frmControls::endMove()
{
    moving_ = false;
    seekPending_ = true;
    seekTarget_ = HScroll_->value();
    seeksSent_ = 0;
    moveEnded_.start();
    // Play comes before the seek because followSeek sends one only once the player reports that it
    // plays.
    WinampPlay();
    followSeek();
    if (seekPending_)
        tmrSeek_->start();
}

bool frmControls::atSeekTarget() const
{
    // Whole seconds on the bar; the song goes on meanwhile.
    const double seconds = WinampPosition() / 1000.0;
    // For a target of 60 this accepts 59.0 to 64.0 seconds.
    return seconds >= seekTarget_ - 1.0 && seconds <= seekTarget_ + 4.0;
}

void frmControls::followSeek()
{
    if (!seekPending_)
        return;
    // A position that matches before any seek was sent is chance, left from before the move, and
    // must not end the following.
    if (seeksSent_ > 0 && atSeekTarget()) {
        seekPending_ = false;
    } else if (moveEnded_.elapsed() >= kSeekFollowMs) {
        // A player that never says it plays is asked once, then left alone.
        if (seeksSent_ == 0)
            WinampJumpTo(seekTarget_, 0);
        seekPending_ = false;
    } else if (WinampPlayState() == 1
               && (seeksSent_ == 0 || (seeksSent_ < kSeekTries && lastSeek_.elapsed() >= kSeekRetryMs))) {
        // The first seek goes out as soon as the player plays, the others at least 300 ms after
        // the last, three at most; after that only the position is watched until 2500 ms have
        // passed.
        WinampJumpTo(seekTarget_, 0);
        ++seeksSent_;
        lastSeek_.start();
        if (atSeekTarget())
            seekPending_ = false;
    }
    if (!seekPending_)
        tmrSeek_->stop();
}

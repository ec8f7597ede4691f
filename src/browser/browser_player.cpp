/*
 * Hands a file to a running player at once, or keeps it in pending_ while a timer looks for the
 * player just launched. Both routes end in play(). The active timer is the only sign that a launch
 * is under way, so success and timeout both stop it.
 */
#include "browser/browser_player.h"

#include "platform/dialogs.h"
#include "platform/player/player.h"
#include "platform/shell.h"
#include "shell/translation.h"
#include "shell/winamp.h"

namespace browser {

namespace {

QString message(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("Messages"), QLatin1String(key), QLatin1String(english));
}

void tell(const QString &text)
{
    platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation);
}

} // namespace

BrowserPlayer::BrowserPlayer(QObject *parent) : QObject(parent)
{
    tmrLookForPlayer.setInterval(kLookMs);
    connect(&tmrLookForPlayer, &QTimer::timeout, this, &BrowserPlayer::tmrLookForPlayer_Timer);
}

void BrowserPlayer::PlayMP3(const QString &File)
{
    // Only the file changes here: looks_ runs on, so a later request neither extends the wait nor
    // launches a second player.
    if (lookingForPlayer()) {
        pending_ = File;
        return;
    }
    if (FindWinamp()) {
        play(File);
        return;
    }
    const QString program = WinampExePath();
    if (program.isEmpty() || !platform::shell().startProgram(program, {})) {
        tell(message("PlayerNotFound", "No player could be started to play MP3 files. Install Audacious and try again."));
        return;
    }
    pending_ = File;
    // A previous wait leaves its count behind, which would cut this one short.
    looks_ = 0;
    tmrLookForPlayer.start();
}

void BrowserPlayer::tmrLookForPlayer_Timer()
{
    ++looks_;
    if (FindWinamp()) {
        tmrLookForPlayer.stop();
        play(pending_);
        return;
    }
    // Time is counted in ticks, so 4 looks make 1000 ms. Testing after the search lets the last
    // tick still succeed.
    if (looks_ * kLookMs >= platform::player::kStartWaitMs) {
        tmrLookForPlayer.stop();
        tell(message("PlayerNotAnswering", "The player was started but did not answer within $Seconds$ seconds.")
                 .replace(QStringLiteral("$Seconds$"), QString::number(platform::player::kStartWaitMs / 1000)));
    }
}

void BrowserPlayer::play(const QString &file)
{
    int position = WinampIndexOf(file);
    if (position < 0) {
        if (WinampEnqueue(file) != 1) {
            tell(message("PlayerRefusedFile", "The player could not open the file '$File$'.")
                     .replace(QStringLiteral("$File$"), file));
            return;
        }
        // The new entry is taken to be the last, counted from zero: 5 entries give position 4.
        position = WinampListLength() - 1;
    }
    if (WinampPlayState() == 1)
        WinampStop();
    WinampSetListPos(position);
    WinampPlay();
}

} // namespace browser

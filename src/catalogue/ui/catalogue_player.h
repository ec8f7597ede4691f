#pragma once
// The catalogue window's songs in the user's player: playing a file (the
// player started when it is not running, a disc asked for when it is not in
// its drive), adding one to the player's playlist, and a poll that follows the
// player in the status bar and the transport buttons and opens the lyrics of
// each new song. Also the Tools commands that open the song controls and the
// current song's lyrics, and the playing time the song controls and the
// lyrics windows ask for.
//
// The poll decides from the player's answers and what it wrote last, never
// from words found in the status bar, so a song whose title holds "paused" or
// "Not Playing." shows whole.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "catalogue/cd_files.h"
#include "platform/clock.h"
#include "shell/playing_time.h"
#include "shell/ui/frmControls.h"
#include "tags/tag_writing.h"

class frmMain;
class PlayedList;

class CataloguePlayer : public QObject, public PlayingTimeSource {
    Q_OBJECT
public:
    static constexpr int kPollMs = 250;
    static constexpr int kRefreshListMs = 30000;
    // How often a player that was just started is looked for.
    static constexpr int kStartLookMs = 100;

    // Registers the window's "Song's Controls" and "Show Lyrics Current Song"
    // commands and starts the playlist refresh; the poll starts once start-up
    // is over (StartPolling). `clock` times the wait for a starting player.
    explicit CataloguePlayer(frmMain &window, platform::MonotonicClock &clock = platform::steadyClock());
    ~CataloguePlayer() override;

    // Plays `File`, the selected row of `LV`: from its playlist entry when
    // the player has one, else appended. A request made while the player is
    // being started is ignored.
    void PlayMP3(const QString &File, PlayedList &LV);
    // Puts `File` into the player's playlist without playing it.
    void AddToPlayList(const QString &File, PlayedList &LV);

    // The player's position and the current song's length.
    PlayingTime CurrentPlayingTime() override;

    void StartPolling() { tmr_Playing.start(); }
    QTimer tmr_Playing;
    QTimer tmrRefreshList;
    // One look at the player: the status bar, the transport buttons, the lyrics.
    void tmr_Playing_Timer();
    // Has the player write its playlist file anew for the programs that read it.
    void tmrRefreshList_Timer();

    void submnuSongControls_Click();
    void submnuShowLyricsCurrentSong_Click();

    // The player's current file as the last poll that saw it playing found it.
    const QString &LastPlayingFile() const { return LastPlayingFile_; }
    // The song controls window, while it is open.
    frmControls *Controls() const { return controls_; }

private:
    // One request to play or add: ignored while another one is under way
    // (the player may be starting); `act` gets the file to hand to the
    // player, once the player runs and the file's disc is there.
    void request(const QString &File, PlayedList &LV, const std::function<void(const QString &)> &act);
    // The player is running, started (and waited for) when it was not. False,
    // with one message, when it cannot be started or does not answer.
    bool playerReady();
    // The file to hand to the player: `File`, or where its disc is mounted
    // now. Nothing, after asking for the disc, when its disc is not there.
    std::optional<QString> reachableFile(const QString &File, PlayedList &LV);
    void tellRefused(const QString &file);

    void followPlayer();
    void followPlayingSong();
    void showNotPlaying();
    void showPlaying();
    void setPanel(const char *key, const QString &text);
    // The lyrics window shows `lyrics`, unloaded first when it was loaded.
    void openLyrics(const QString &lyrics);
    void unloadLyrics();

    frmMain &window_;
    platform::MonotonicClock &clock_;
    TagWriting writing_;
    DiscFiles discs_;
    QPointer<frmControls> controls_;
    QString LastPlayingFile_;
    // A request is being carried out; it may let events run while the player starts.
    bool busy_ = false;
    bool ticking_ = false;
    // What the "Playing" panel shows, as the poll wrote it: the song's text or
    // "Not Playing...", with or without the paused mark.
    QString shownSong_;
    bool notPlayingShown_ = false;
    bool pausedShown_ = false;
    // The panel's text as the poll last wrote it.
    QString shownText_;
};

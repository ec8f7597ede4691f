#pragma once
// Playing a song in the user's player, for the catalogue list's double click
// and the skin window's "Play" item alike. A player that is not running is
// started through the shell and looked for every 250 ms, up to the player
// layer's bound; the song plays once it answers. Nothing waits: the window
// stays usable meanwhile, and a second request made while the player comes up
// replaces the first.
#include <QObject>
#include <QString>
#include <QTimer>

namespace browser {

class BrowserPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMs = 250;

    explicit BrowserPlayer(QObject *parent = nullptr);

    // Plays `File`: from its entry in the player's playlist (the path compared
    // exactly), else appended to the playlist first. The song playing is
    // stopped only once the file has its entry, so a file the player refuses
    // leaves the music as it was.
    void PlayMP3(const QString &File);

    // A started player is being looked for.
    bool lookingForPlayer() const { return tmrLookForPlayer.isActive(); }
    QTimer tmrLookForPlayer;
    void tmrLookForPlayer_Timer();

private:
    void play(const QString &file);

    QString pending_;
    int looks_ = 0;
};

} // namespace browser

#pragma once
// The player stand-in: what the suite asks of its media player (state,
// position, transport, the playlist), carried to a real player by a back end.
// Programs use the D-Bus back end on the session bus; tests install their own
// for a scope. Every answer is optional: a player that is not there, or that
// stopped answering, gives nothing, as a window that is gone answers nothing.
#include <optional>

#include <QList>
#include <QString>

namespace platform::player {

// The longest a program waits for a player it started to come up: its
// executable started once, then looked for until this runs out.
inline constexpr int kStartWaitMs = 10000;

enum class PlayState { Stopped, Playing, Paused };

struct PlaylistEntry {
    // A local path, or the player's own address when the entry is not a file.
    QString path;
    QString title;
    // Whole seconds; -1 when the player does not know the length yet.
    int seconds = -1;
};

class Player {
public:
    virtual ~Player() = default;

    // Looks for a running player and binds every later call to it, until the
    // next find(). False when none is there or the one there does not answer.
    virtual bool find() = 0;

    virtual std::optional<PlayState> state() = 0;
    // The playing position in the current song, in milliseconds.
    virtual std::optional<qint64> positionMs() = 0;
    // The current song's length in whole seconds.
    virtual std::optional<int> trackSeconds() = 0;
    virtual bool seekMs(qint64 ms) = 0;

    virtual bool play() = 0;
    // Pauses a playing song; the player decides what a second pause does.
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool next() = 0;
    virtual bool previous() = 0;
    virtual bool toggleShuffle() = 0;

    // The playlist the player was found with. Positions count from 0; the
    // current position is -1 when no entry is current.
    virtual std::optional<int> listLength() = 0;
    virtual std::optional<int> listPosition() = 0;
    virtual bool setListPosition(int index) = 0;
    // Appends a file; true once the player lists it as its last entry.
    virtual bool enqueue(const QString &path) = 0;
    virtual std::optional<QList<PlaylistEntry>> playlist() = 0;
    // The path of the entry at `index` alone, so that following the current
    // song costs the same for a list of ten entries as for one of ten
    // thousand; nullopt when there is no such entry or no player. By default
    // it is taken from the whole list.
    virtual std::optional<QString> entryPath(int index);
};

// The player in use: the one a PlayerScope installed, else the D-Bus back end
// on the session bus.
Player &player();

// Installs `p` for the scope's lifetime, restoring the previous one after.
class PlayerScope {
public:
    explicit PlayerScope(Player &p);
    ~PlayerScope();
    PlayerScope(const PlayerScope &) = delete;
    PlayerScope &operator=(const PlayerScope &) = delete;

private:
    Player *previous_;
};

} // namespace platform::player

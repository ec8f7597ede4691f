#pragma once
// The player stand-in over D-Bus: Audacious through its own interface when it
// is on the bus, else the first MPRIS2 player. find() binds to the process
// that owns the name at that moment (the player's "window"); a player that
// quits or restarts afterwards fails every call until the next find().
#include <memory>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>

#include "platform/player/player.h"

namespace platform::player {

class DBusLink;

class DBusPlayer final : public Player {
public:
    struct Options {
        // The longest any one call may wait for the player.
        int timeoutMs = 1000;
        // How long a player that let a call time out counts as not running, so
        // that a poll does not stall on it again and again.
        int quietMs = 5000;
    };

    explicit DBusPlayer(QDBusConnection bus);
    DBusPlayer(QDBusConnection bus, Options options);
    ~DBusPlayer() override;

    bool find() override;
    std::optional<PlayState> state() override;
    std::optional<qint64> positionMs() override;
    std::optional<int> trackSeconds() override;
    bool seekMs(qint64 ms) override;
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool next() override;
    bool previous() override;
    bool toggleShuffle() override;
    std::optional<int> listLength() override;
    std::optional<int> listPosition() override;
    bool setListPosition(int index) override;
    bool enqueue(const QString &path) override;
    std::optional<QList<PlaylistEntry>> playlist() override;
    std::optional<QString> entryPath(int index) override;

    // The unique bus name of the player found last; empty when none.
    QString owner() const;

private:
    // The unique name of the player to use: Audacious's, else the first MPRIS2 player's.
    std::optional<QString> lookUp(bool *isAudacious);
    void drop();

    QDBusConnection bus_;
    Options options_;
    std::shared_ptr<DBusLink> link_;
    std::unique_ptr<Player> bound_;
    QString quietOwner_;
    QElapsedTimer quietSince_;
};

} // namespace platform::player

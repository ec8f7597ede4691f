#include "platform/player/player.h"

#include <QDBusConnection>

#include "platform/player/dbus_player.h"

namespace platform::player {
namespace {

Player *installed = nullptr;

Player &sessionPlayer()
{
    // Made on first use and kept to the end of the run: the session bus
    // connection must not be torn down after the application object is gone.
    static DBusPlayer *const session = new DBusPlayer(QDBusConnection::sessionBus());
    return *session;
}

} // namespace

std::optional<QString> Player::entryPath(int index)
{
    const std::optional<QList<PlaylistEntry>> entries = playlist();
    if (!entries || index < 0 || index >= entries->size())
        return std::nullopt;
    return entries->at(index).path;
}

Player &player()
{
    return installed ? *installed : sessionPlayer();
}

PlayerScope::PlayerScope(Player &p) : previous_(installed)
{
    installed = &p;
}

PlayerScope::~PlayerScope()
{
    installed = previous_;
}

} // namespace platform::player

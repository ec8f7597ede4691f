/*
 * Forwards each player call to a back end chosen by find(), and answers false or nothing while
 * none is bound. find() looks up who owns the name on the bus, makes a DBusLink to that unique
 * name and shares it with an AudaciousPlayer or MprisPlayer. Later calls go straight to bound_
 * without a new lookup, so a cut link stays in place until the next find() drops it. drop()
 * carries the moment of silence over to quietOwner_ and quietSince_, which outlive the link.
 */
#include "platform/player/dbus_player.h"

#include <algorithm>

#include "platform/player/audacious_player.h"
#include "platform/player/dbus_link.h"
#include "platform/player/mpris_player.h"

namespace platform::player {

DBusPlayer::DBusPlayer(QDBusConnection bus) : DBusPlayer(std::move(bus), Options{}) {}

DBusPlayer::DBusPlayer(QDBusConnection bus, Options options)
    : bus_(std::move(bus)), options_(options)
{
}

DBusPlayer::~DBusPlayer() = default;

QString DBusPlayer::owner() const
{
    return link_ && link_->alive() ? link_->owner() : QString();
}

void DBusPlayer::drop()
{
    // Must run before the link is released. The timer is copied with its start, so the quiet time
    // counts from the timed-out call and not from this drop.
    if (link_ && link_->silent()) {
        quietOwner_ = link_->owner();
        quietSince_ = link_->silentSince();
    }
    bound_.reset();
    link_.reset();
}

std::optional<QString> DBusPlayer::lookUp(bool *isAudacious)
{
    *isAudacious = true;
    if (std::optional<QString> owner = nameOwner(bus_, QString::fromUtf16(kAudaciousService), options_.timeoutMs))
        return owner;
    *isAudacious = false;
    const std::optional<QStringList> names = busNames(bus_, options_.timeoutMs);
    if (!names)
        return std::nullopt;
    QStringList players;
    for (const QString &name : *names) {
        if (name.startsWith(QString::fromUtf16(kMprisPrefix)))
            players.append(name);
    }
    if (players.isEmpty())
        return std::nullopt;
    // The bus promises no order for its names; sorting makes repeated lookups settle on the same
    // player while the same ones are running.
    std::sort(players.begin(), players.end());
    return nameOwner(bus_, players.first(), options_.timeoutMs);
}

bool DBusPlayer::find()
{
    if (link_ && !link_->alive())
        drop();
    bool isAudacious = false;
    const std::optional<QString> owner = lookUp(&isAudacious);
    if (!owner) {
        drop();
        return false;
    }
    // With quietMs at 5000, a find() 3 s after the timeout fails here having asked only the bus,
    // while one after 6 s forgets the silence and builds a new link.
    if (*owner == quietOwner_) {
        // The same process that stopped answering: leave it alone for a while.
        if (quietSince_.isValid() && quietSince_.elapsed() < options_.quietMs) {
            drop();
            return false;
        }
        quietOwner_.clear();
    }
    // The same process as before keeps what it learnt of its playlist.
    if (!link_ || link_->owner() != *owner) {
        drop();
        link_ = std::make_shared<DBusLink>(bus_, *owner, options_.timeoutMs);
        if (isAudacious)
            bound_ = std::make_unique<AudaciousPlayer>(link_);
        else
            bound_ = std::make_unique<MprisPlayer>(link_);
    }
    // Runs for a kept back end too. A timeout in here marks the link silent, so the drop() that
    // follows starts the quiet time.
    if (!bound_->find()) {
        drop();
        return false;
    }
    return true;
}

std::optional<PlayState> DBusPlayer::state() { return bound_ ? bound_->state() : std::nullopt; }
std::optional<qint64> DBusPlayer::positionMs() { return bound_ ? bound_->positionMs() : std::nullopt; }
std::optional<int> DBusPlayer::trackSeconds() { return bound_ ? bound_->trackSeconds() : std::nullopt; }
bool DBusPlayer::seekMs(qint64 ms) { return bound_ && bound_->seekMs(ms); }
bool DBusPlayer::play() { return bound_ && bound_->play(); }
bool DBusPlayer::pause() { return bound_ && bound_->pause(); }
bool DBusPlayer::stop() { return bound_ && bound_->stop(); }
bool DBusPlayer::next() { return bound_ && bound_->next(); }
bool DBusPlayer::previous() { return bound_ && bound_->previous(); }
bool DBusPlayer::toggleShuffle() { return bound_ && bound_->toggleShuffle(); }
std::optional<int> DBusPlayer::listLength() { return bound_ ? bound_->listLength() : std::nullopt; }
std::optional<int> DBusPlayer::listPosition() { return bound_ ? bound_->listPosition() : std::nullopt; }
bool DBusPlayer::setListPosition(int index) { return bound_ && bound_->setListPosition(index); }
bool DBusPlayer::enqueue(const QString &path) { return bound_ && bound_->enqueue(path); }

std::optional<QList<PlaylistEntry>> DBusPlayer::playlist()
{
    return bound_ ? bound_->playlist() : std::nullopt;
}

std::optional<QString> DBusPlayer::entryPath(int index)
{
    return bound_ ? bound_->entryPath(index) : std::nullopt;
}

} // namespace platform::player

#pragma once
// One player process on the bus, reached through the unique name that owned
// the player's well-known name when it was found: a player that quits or
// restarts is then a dead window, never silently another process. Every call
// waits at most the timeout; a player that does not answer in time, or is no
// longer on the bus, cuts the link and every later call fails at once.
#include <optional>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace platform::player {

class DBusLink {
public:
    DBusLink(QDBusConnection bus, QString owner, int timeoutMs);

    // The reply's arguments, or nullopt when the call failed.
    std::optional<QVariantList> call(const QString &path, const QString &interface,
                                     const QString &method, const QVariantList &args = {});
    // The first argument of the reply; an invalid QVariant when there is none.
    QVariant ask(const QString &path, const QString &interface, const QString &method,
                 const QVariantList &args = {});
    // The first arguments of the answers to all the calls, in order; nullopt
    // when any of them failed. The calls go out in batches that are answered
    // together, so a long playlist costs a few round trips, not one a call;
    // each batch waits at most the timeout.
    std::optional<QVariantList> askAll(const QString &path, const QString &interface,
                                       const QList<std::pair<QString, QVariantList>> &calls);
    // A property through org.freedesktop.DBus.Properties, unwrapped.
    QVariant property(const QString &path, const QString &interface, const QString &name);
    bool setProperty(const QString &path, const QString &interface, const QString &name,
                     const QVariant &value);

    bool alive() const { return alive_; }
    // Cut because the player did not answer in time, and for how long now.
    bool silent() const { return silent_; }
    const QElapsedTimer &silentSince() const { return silentSince_; }
    const QString &owner() const { return owner_; }
    int timeoutMs() const { return timeoutMs_; }

private:
    // Whether `reply` answered; an error that means the player is gone or
    // silent cuts the link.
    bool answered(const QDBusMessage &reply);

    QDBusConnection bus_;
    QString owner_;
    int timeoutMs_;
    bool alive_ = true;
    bool silent_ = false;
    QElapsedTimer silentSince_;
};

// Calls to the bus itself (name owners, the list of names), with a timeout.
std::optional<QString> nameOwner(QDBusConnection &bus, const QString &name, int timeoutMs);
std::optional<QStringList> busNames(QDBusConnection &bus, int timeoutMs);

} // namespace platform::player

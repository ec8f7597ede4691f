/*
 * Sends blocking method calls to one process on the bus, turns its replies into plain variants and
 * remembers when that process has stopped answering. ask() and setProperty() go through call(),
 * property() goes through ask(), and askAll() has its own sending loop. Both call() and askAll()
 * pass their replies to answered(), the one place that clears alive_; nothing sets it again, so a
 * cut link has to be replaced by a new object. nameOwner() and busNames() ask the bus itself
 * through busCall() and touch no link, so their failures cut nothing.
 */
#include "platform/player/dbus_link.h"

#include <algorithm>
#include <deque>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace platform::player {
namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// An error reply, a timeout and a closed connection all give nullopt, so callers cannot tell a
// name without an owner from a bus that did not answer.
std::optional<QVariantList> busCall(QDBusConnection &bus, const QString &method,
                                    const QVariantList &args, int timeoutMs)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
    message.setArguments(args);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments();
}

} // namespace

DBusLink::DBusLink(QDBusConnection bus, QString owner, int timeoutMs)
    : bus_(std::move(bus)), owner_(std::move(owner)), timeoutMs_(timeoutMs)
{
}

std::optional<QVariantList> DBusLink::call(const QString &path, const QString &interface,
                                           const QString &method, const QVariantList &args)
{
    if (!alive_ || !bus_.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(owner_, path, interface, method);
    message.setArguments(args);
    const QDBusMessage reply =
        bus_.call(message, QDBus::Block, timeoutMs_);
    if (!answered(reply))
        return std::nullopt;
    return reply.arguments();
}

bool DBusLink::answered(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        // The clock starts only when the link goes from alive to cut, so silentSince_ keeps the
        // moment of the first timeout. DBusPlayer counts its quiet time from there.
        if (alive_) {
            silent_ = true;
            silentSince_.start();
        }
        alive_ = false;
        break;
    // The process is gone rather than slow: silent_ stays unset, so no quiet time follows.
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
        alive_ = false;
        break;
    default:
        // QDBusError has no type for this error, so it lands in the default branch and is told
        // apart by its name.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            alive_ = false;
            break;
        }
        // The player is there but refused this one call (an unknown method,
        // a bad argument): only this call fails.
        break;
    }
    return false;
}

std::optional<QVariantList> DBusLink::askAll(const QString &path, const QString &interface,
                                             const QList<std::pair<QString, QVariantList>> &calls)
{
    if (!alive_ || !bus_.isConnected())
        return std::nullopt;
    // At most this many questions wait for their answers at once: few enough
    // that a slow player answers those waiting within the timeout, and the
    // next question goes out as soon as one answer is in, so the player
    // always has work and never waits for the next batch.
    constexpr qsizetype kInFlight = 256;
    QVariantList answers;
    answers.reserve(calls.size());
    std::deque<QDBusPendingCall> pending;
    qsizetype next = 0;
    while (next < calls.size() || !pending.empty()) {
        while (next < calls.size() && qsizetype(pending.size()) < kInFlight) {
            QDBusMessage message = QDBusMessage::createMethodCall(owner_, path, interface, calls[next].first);
            message.setArguments(calls[next].second);
            pending.push_back(bus_.asyncCall(message, timeoutMs_));
            ++next;
        }
        // Answers are taken in the order the questions went out, even if a later one arrives
        // first. With 1000 calls, 256 go out, the answer to call 0 is read, then call 256 is sent.
        QDBusPendingCall call = pending.front();
        pending.pop_front();
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        // One refused or empty reply gives up the whole list, since a gap would shift later
        // answers to the wrong question.
        if (!answered(reply) || reply.arguments().isEmpty())
            return std::nullopt;
        answers.append(reply.arguments().first());
    }
    return answers;
}

QVariant DBusLink::ask(const QString &path, const QString &interface, const QString &method,
                       const QVariantList &args)
{
    const std::optional<QVariantList> reply = call(path, interface, method, args);
    if (!reply || reply->isEmpty())
        return {};
    return reply->first();
}

QVariant DBusLink::property(const QString &path, const QString &interface, const QString &name)
{
    const QVariant value = ask(path, kProperties, QStringLiteral("Get"), {interface, name});
    // Get wraps its result in a D-Bus variant. After unwrapping, a list or map may still be a
    // QDBusArgument that the caller has to demarshal.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

bool DBusLink::setProperty(const QString &path, const QString &interface, const QString &name,
                           const QVariant &value)
{
    // Set expects a variant as its third argument; a bare value would go out with a different
    // signature. True means the player replied without an error, not that the value took effect.
    return call(path, kProperties, QStringLiteral("Set"),
                {interface, name, QVariant::fromValue(QDBusVariant(value))})
        .has_value();
}

std::optional<QString> nameOwner(QDBusConnection &bus, const QString &name, int timeoutMs)
{
    const std::optional<QVariantList> reply =
        busCall(bus, QStringLiteral("GetNameOwner"), {name}, timeoutMs);
    if (!reply || reply->isEmpty())
        return std::nullopt;
    const QString owner = reply->first().toString();
    if (owner.isEmpty())
        return std::nullopt;
    return owner;
}

std::optional<QStringList> busNames(QDBusConnection &bus, int timeoutMs)
{
    const std::optional<QVariantList> reply = busCall(bus, QStringLiteral("ListNames"), {}, timeoutMs);
    if (!reply || reply->isEmpty())
        return std::nullopt;
    return reply->first().toStringList();
}

} // namespace platform::player

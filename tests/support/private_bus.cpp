/*
 * Runs a dbus-daemon of its own for tests and hosts services on it. PrivateBus starts the daemon,
 * reads its address and hands out named connections; ServiceHost takes one of these and lets
 * published objects answer from a separate thread. A host refers to its bus until it is destroyed,
 * so the bus has to outlive it.
 */
#include "support/private_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>

namespace testing_support {

PrivateBus::PrivateBus()
{
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(10000);
    QByteArray out;
    // The address may arrive in pieces, so output is gathered up to the newline, within ten
    // seconds in all.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        daemon_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        out += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(connections_))
        QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // Recorded so that the destructor can close it. Names have to differ, as Qt returns the
    // existing connection for a name in use.
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

// A false result also covers an error reply or no answer within two seconds.
bool PrivateBus::hasOwner(QDBusConnection &via, const QString &name)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    m.setArguments({name});
    const QDBusMessage reply = via.call(m, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().first().toBool();
}

ServiceHost::ServiceHost(PrivateBus &bus, const QString &connectionName)
    : bus_(bus), name_(connectionName), connection_(bus.connect(connectionName))
{
    thread_.start();
}

ServiceHost::~ServiceHost()
{
    // Goes first so that no new calls reach the objects while they are deleted. The thread must
    // still run its event loop for the blocking calls below, so it is stopped last.
    quit();
    // Each object goes in its own thread, where its adaptors live.
    for (QObject *object : objects_)
        QMetaObject::invokeMethod(object, [object] { delete object; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait(10000);
}

bool ServiceHost::publish(QObject *object, const QString &path, bool adaptors)
{
    // The host owns the object from here on, even if registration fails. It must have no parent,
    // or it could not change threads.
    objects_.push_back(object);
    object->moveToThread(&thread_);
    return connection_.registerObject(path, object,
                                      adaptors ? QDBusConnection::ExportAdaptors
                                               : QDBusConnection::ExportAllSlots);
}

bool ServiceHost::publishVirtual(QDBusVirtualObject *object, const QString &path)
{
    objects_.push_back(object);
    object->moveToThread(&thread_);
    return connection_.registerVirtualObject(path, object);
}

bool ServiceHost::own(const QString &serviceName)
{
    if (!connection_.registerService(serviceName))
        return false;
    owned_.append(serviceName);
    return true;
}

void ServiceHost::quit()
{
    if (!connected_)
        return;
    connected_ = false;
    // Qt closes a connection only once no QDBusConnection refers to it, so the member lets go
    // first.
    connection_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name_);
    if (owned_.isEmpty())
        return;
    // The daemon drops the names when it notices the closed connection, which
    // on a busy machine can come after the next service asks for them.
    QDBusConnection watcher = bus_.connect(name_ + QStringLiteral("-gone"));
    // One limit shared by all the names, not five seconds for each.
    const QDeadlineTimer deadline(5000);
    for (const QString &service : std::as_const(owned_))
        while (PrivateBus::hasOwner(watcher, service) && !deadline.hasExpired())
            QThread::msleep(5);
}

} // namespace testing_support

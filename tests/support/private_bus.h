#pragma once
// A D-Bus session daemon of the test's own, started and ended by the object,
// and services hosted on it in a thread of their own, so that the player's
// blocking calls are answered (or not) by another thread, as by another process.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <vector>

namespace testing_support {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Empty when the daemon did not start.
    QString address() const { return address_; }
    // A new connection of its own to the bus, named `name` in this process.
    QDBusConnection connect(const QString &name);
    // Whether `name` has an owner on the bus, asked through `via`.
    static bool hasOwner(QDBusConnection &via, const QString &name);

private:
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// One service: its objects live in a thread of their own and are reached over
// a connection of their own, registered under a well-known name.
class ServiceHost {
public:
    ServiceHost(PrivateBus &bus, const QString &connectionName);
    ~ServiceHost();
    ServiceHost(const ServiceHost &) = delete;
    ServiceHost &operator=(const ServiceHost &) = delete;

    // Takes `object`, moves it into the host's thread and exports it (its
    // slots, or its adaptors when `adaptors` is set) at `path`.
    bool publish(QObject *object, const QString &path, bool adaptors = false);
    bool publishVirtual(QDBusVirtualObject *object, const QString &path);
    bool own(const QString &serviceName);
    // The service's process ends: its connection closes and its names go.
    // Returns once the bus has let go of them, so a successor can take them.
    void quit();

private:
    PrivateBus &bus_;
    QString name_;
    QStringList owned_;
    QDBusConnection connection_;
    QThread thread_;
    std::vector<QObject *> objects_;
    bool connected_ = true;
};

// Takes every call and never answers one, as a hung player does.
class SilentService : public QDBusVirtualObject {
    Q_OBJECT
public:
    std::atomic<int> calls{0};
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }
};

} // namespace testing_support

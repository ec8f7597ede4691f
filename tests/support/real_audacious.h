#pragma once
// The real Audacious for end-to-end tests: headless, on the test's private bus,
// in the test's temporary home, playing through SDL's dummy driver, which keeps
// real time without a sound card.
#include <QByteArray>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QThread>
#include <memory>
#include <optional>

#include "platform/player/dbus_player.h"
#include "platform/player/player.h"

namespace testing_support {

class PrivateBus;
class TempHome;

// An MPEG-1 Layer III stream of silent frames: 128 kbit/s, 44.1 kHz, mono,
// 417 bytes and 1152 samples (26.12 ms) a frame, side information all zero.
QByteArray silentMp3(int frames);

// Polls `condition` every 20 ms for at most `ms`.
template <typename Condition>
bool waitFor(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Outputs other than SDL's are switched off, so the player plays through
// SDL_AUDIODRIVER=dummy whatever sound system the machine has.
bool enableSdlOutputOnly(const QString &registryFile);

class RealAudacious {
public:
    RealAudacious(PrivateBus &bus, const TempHome &home);
    ~RealAudacious();
    RealAudacious(const RealAudacious &) = delete;
    RealAudacious &operator=(const RealAudacious &) = delete;

    // Starts the player and waits until it owns its name on the bus.
    bool start(QDBusConnection &bus);
    bool quit(QDBusConnection &bus);

    // A first run writes the plugin registry; then only SDL's output plays.
    // Leaves the home ready for a RealAudacious that plays.
    static bool prepare(PrivateBus &bus, const TempHome &home, QDBusConnection &client);

private:
    void tellWhy(const char *what);

    QString log_;
    QProcess process_;
};

// The real Audacious on a private bus of its own, ready to play and made the
// player layer's player for the test's lifetime: what an end-to-end test
// needs before it plays.
class AudaciousInUse {
public:
    explicit AudaciousInUse(const TempHome &home);
    ~AudaciousInUse();
    AudaciousInUse(const AudaciousInUse &) = delete;
    AudaciousInUse &operator=(const AudaciousInUse &) = delete;

    // Empty when the player runs; else what went wrong.
    const QString &failure() const { return failure_; }
    QDBusConnection &client() { return *client_; }
    RealAudacious &audacious() { return *audacious_; }

private:
    QString failure_;
    std::unique_ptr<PrivateBus> bus_;
    std::optional<QDBusConnection> client_;
    std::unique_ptr<RealAudacious> audacious_;
    std::unique_ptr<platform::player::DBusPlayer> remote_;
    std::unique_ptr<platform::player::PlayerScope> scope_;
};

} // namespace testing_support

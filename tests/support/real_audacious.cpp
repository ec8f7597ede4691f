/*
 * Runs the installed Audacious as a child process in a test's temporary home and private bus, and
 * makes silent MP3 data for it to play. A throwaway run comes first: it is started, told to quit
 * over D-Bus, and the plugin registry it leaves is rewritten before the run that plays. Success is
 * judged from outside, by the name on the bus and the end of the process, and a failed run prints
 * the start of its log to stderr. AudaciousInUse takes these steps in order and stops at the first
 * that fails.
 */
#include "support/real_audacious.h"

#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdio>

#include "support/private_bus.h"
#include "support/temp_home.h"

namespace testing_support {

namespace {
const QString kAudacious = QStringLiteral("org.atheme.audacious");
}

QByteArray silentMp3(int frames)
{
    // The length follows from the header bytes set below: 144 * 128000 / 44100 is 417.96, cut to
    // 417 as the padding bit is clear. A hundred frames make 41700 bytes and about 2.6 s of
    // silence.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC0);
    return frame.repeated(frames);
}

bool enableSdlOutputOnly(const QString &registryFile)
{
    QFile file(registryFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray plugin;
    bool sdlSeen = false;
    // The last line with a path in it says whose "enabled" line this is. After "output
    // /x/Output/sdlout.so" it becomes "enabled 1", after any other output "enabled 0"; plugins of
    // other types keep theirs.
    for (QByteArray &line : lines) {
        if (line.indexOf(" /") > 0 && !line.startsWith("enabled"))
            plugin = line;
        if (line.startsWith("enabled ") && plugin.startsWith("output ")) {
            const bool sdl = plugin.endsWith("/Output/sdlout.so");
            sdlSeen = sdlSeen || sdl;
            line = sdl ? "enabled 1" : "enabled 0";
        }
    }
    // Nothing is written unless SDL's output was found, so a registry without it stays as it was
    // instead of losing all its outputs.
    return sdlSeen && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(lines.join('\n')) > 0;
}

RealAudacious::RealAudacious(PrivateBus &bus, const TempHome &home) : log_(home.path() + QStringLiteral("/audacious.log"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.home() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process_.setProcessEnvironment(env);
    process_.setProgram(QStandardPaths::findExecutable(QStringLiteral("audacious")));
    process_.setArguments({QStringLiteral("--headless")});
    process_.setStandardOutputFile(home.path() + QStringLiteral("/audacious.log"));
    // Append, because both streams share one log and opening it afresh for stderr would truncate
    // it.
    process_.setStandardErrorFile(home.path() + QStringLiteral("/audacious.log"), QIODevice::Append);
}

RealAudacious::~RealAudacious()
{
    // A player still running is killed, not asked to quit, so a test that failed half-way leaves
    // no process behind.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool RealAudacious::start(QDBusConnection &bus)
{
    process_.start();
    if (!process_.waitForStarted(10000)) {
        tellWhy("did not start");
        return false;
    }
    process_.closeWriteChannel();
    // The wait also ends when the process does, so a crash at start does not cost the full 30 s.
    // As either event ends it, the owner is asked for once more to tell them apart.
    if (waitFor([&] { return PrivateBus::hasOwner(bus, kAudacious) || process_.state() == QProcess::NotRunning; },
                30000)
        && PrivateBus::hasOwner(bus, kAudacious))
        return true;
    tellWhy("never took its name on the bus");
    return false;
}

void RealAudacious::tellWhy(const char *what)
{
    QFile log(log_);
    const QByteArray text = log.open(QIODevice::ReadOnly) ? log.read(4096) : QByteArray("(no log)");
    std::fprintf(stderr, "audacious %s: %s (state %d, exit %d)\n%s\n", what, qPrintable(process_.errorString()),
                 int(process_.state()), process_.exitCode(), text.constData());
}

bool RealAudacious::quit(QDBusConnection &bus)
{
    const QDBusMessage quit = QDBusMessage::createMethodCall(
        kAudacious, QStringLiteral("/org/atheme/audacious"), kAudacious, QStringLiteral("Quit"));
    // The reply is ignored. What counts is that the process ends, and true says only that,
    // whatever the exit code.
    bus.call(quit, QDBus::Block, 5000);
    if (process_.waitForFinished(20000))
        return true;
    tellWhy("did not quit");
    return false;
}

bool RealAudacious::prepare(PrivateBus &bus, const TempHome &home, QDBusConnection &client)
{
    // The first run only writes the plugin registry. On a loaded machine a run
    // can fail to start, or end before the registry names every plugin: the
    // whole step is tried again before the test gives up.
    const QString registry = home.configHome() + QStringLiteral("/audacious/plugin-registry");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt has a player of its own. Leaving the loop body, by `continue` too, destroys
        // it and kills what still runs before the next one starts.
        RealAudacious first(bus, home);
        if (!first.start(client) || !first.quit(client))
            continue;
        // The registry is edited only once the player has ended, so that the player cannot write
        // over the change.
        if (enableSdlOutputOnly(registry))
            return true;
        first.tellWhy("left no plugin registry with SDL's output");
    }
    std::fprintf(stderr, "audacious could not write a plugin registry with SDL's output at %s (%lld bytes)\n",
                 qPrintable(registry), qlonglong(QFileInfo(registry).size()));
    return false;
}

// After an early return the members past the failed step stay empty, so client() and audacious()
// may be used only when failure() is empty.
AudaciousInUse::AudaciousInUse(const TempHome &home) : bus_(std::make_unique<PrivateBus>())
{
    if (QStandardPaths::findExecutable(QStringLiteral("audacious")).isEmpty()) {
        failure_ = QStringLiteral("audacious is not installed (./tunekit deps installs it)");
        return;
    }
    if (bus_->address().isEmpty()) {
        failure_ = QStringLiteral("no private bus");
        return;
    }
    client_ = bus_->connect(QStringLiteral("client"));
    if (!client_->isConnected()) {
        failure_ = QStringLiteral("no connection to the private bus");
        return;
    }
    if (!RealAudacious::prepare(*bus_, home, *client_)) {
        failure_ = QStringLiteral("audacious could not be prepared");
        return;
    }
    audacious_ = std::make_unique<RealAudacious>(*bus_, home);
    if (!audacious_->start(*client_)) {
        failure_ = QStringLiteral("audacious did not start");
        return;
    }
    remote_ = std::make_unique<platform::player::DBusPlayer>(*client_);
    scope_ = std::make_unique<platform::player::PlayerScope>(*remote_);
}

// The player layer lets go of the player before it quits, and the bus goes last.
AudaciousInUse::~AudaciousInUse() = default;

} // namespace testing_support

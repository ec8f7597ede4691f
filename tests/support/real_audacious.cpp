#include "support/real_audacious.h"

#include <QDBusMessage>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "support/private_bus.h"
#include "support/temp_home.h"

namespace testing_support {

namespace {
const QString kAudacious = QStringLiteral("org.atheme.audacious");
}

QByteArray silentMp3(int frames)
{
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
    for (QByteArray &line : lines) {
        if (line.indexOf(" /") > 0 && !line.startsWith("enabled"))
            plugin = line;
        if (line.startsWith("enabled ") && plugin.startsWith("output ")) {
            const bool sdl = plugin.endsWith("/Output/sdlout.so");
            sdlSeen = sdlSeen || sdl;
            line = sdl ? "enabled 1" : "enabled 0";
        }
    }
    return sdlSeen && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(lines.join('\n')) > 0;
}

RealAudacious::RealAudacious(PrivateBus &bus, const TempHome &home)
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
    process_.setStandardErrorFile(home.path() + QStringLiteral("/audacious.log"), QIODevice::Append);
}

RealAudacious::~RealAudacious()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool RealAudacious::start(QDBusConnection &bus)
{
    process_.start();
    if (!process_.waitForStarted(10000))
        return false;
    process_.closeWriteChannel();
    return waitFor([&] { return PrivateBus::hasOwner(bus, kAudacious); }, 30000);
}

bool RealAudacious::quit(QDBusConnection &bus)
{
    const QDBusMessage quit = QDBusMessage::createMethodCall(
        kAudacious, QStringLiteral("/org/atheme/audacious"), kAudacious, QStringLiteral("Quit"));
    bus.call(quit, QDBus::Block, 5000);
    return process_.waitForFinished(20000);
}

bool RealAudacious::prepare(PrivateBus &bus, const TempHome &home, QDBusConnection &client)
{
    {
        RealAudacious first(bus, home);
        if (!first.start(client) || !first.quit(client))
            return false;
    }
    return enableSdlOutputOnly(home.configHome() + QStringLiteral("/audacious/plugin-registry"));
}

} // namespace testing_support

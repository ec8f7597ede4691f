// The player's answers over D-Bus made by the fuzzer: a peer at the other end
// of a private connection (no bus daemon) answers every call of the player
// stand-in with values the bytes choose, of any D-Bus type: whole numbers of
// every width, reals, texts, object paths, variants within variants, arrays,
// dictionaries, MPRIS metadata maps and track lists, or an error. The calls
// the programs make then run on those answers, Audacious's and MPRIS2's,
// finding the player included. Beyond crashes and sanitizer reports it traps
// on broken promises: a list length or position beyond what the programs
// hold, a playlist longer than its length, an entry's length in seconds
// below -1, a playlist that cannot be written as an M3U text.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <deque>

#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/player/dbus_player.h"
#include "platform/player/player_folder.h"

using fuzzing::check;
namespace player = platform::player;

namespace {

struct Answer {
    QString error; // an error reply of this name when not empty
    QVariantList arguments;
};

// The answers still to give, in order; once they run out every call is
// refused, so that no call waits.
class Script {
public:
    void set(std::deque<Answer> answers)
    {
        QMutexLocker lock(&mutex_);
        answers_ = std::move(answers);
        mpris_ = false;
    }
    Answer next(const QDBusMessage &call)
    {
        QMutexLocker lock(&mutex_);
        mpris_ = mpris_ || call.path().startsWith(QLatin1String("/org/mpris"));
        if (answers_.empty())
            return {QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), {}};
        Answer a = std::move(answers_.front());
        answers_.pop_front();
        return a;
    }
    // Whether the stand-in asked an MPRIS2 player since set().
    bool mpris()
    {
        QMutexLocker lock(&mutex_);
        return mpris_;
    }

private:
    QMutex mutex_;
    std::deque<Answer> answers_;
    bool mpris_ = false;
};

Script g_script;

// The bus daemon's own answers are the daemon's, not the player's: a name's
// owner is a unique name or none, the names are well-formed names. The
// script's next answer only chooses among them.
Answer busAnswer(const QDBusMessage &call, const Answer &scripted)
{
    if (!scripted.error.isEmpty() || scripted.arguments.isEmpty())
        return {QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"), {}};
    const uint choice = qHash(scripted.arguments.first().toString()) ^ uint(scripted.arguments.size());
    if (call.member() == QLatin1String("GetNameOwner"))
        return {{}, {QStringLiteral(":1.%1").arg(choice % 4)}};
    static const char *const names[] = {"org.freedesktop.DBus", ":1.0", "org.mpris.MediaPlayer2.vlc",
                                        "org.mpris.MediaPlayer2.audacious", "org.mpris.MediaPlayer2.x.instance7",
                                        "org.example.Other"};
    QStringList listed;
    for (size_t i = 0; i < std::size(names); ++i)
        if (choice & (1u << i))
            listed << QString::fromLatin1(names[i]);
    return {{}, {listed}};
}

class Answering final : public QDBusVirtualObject {
public:
    using QDBusVirtualObject::QDBusVirtualObject;
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        Answer a = g_script.next(message);
        if (message.interface() == QLatin1String("org.freedesktop.DBus"))
            a = busAnswer(message, a);
        connection.send(a.error.isEmpty() ? message.createReply(a.arguments)
                                          : message.createErrorReply(a.error, QStringLiteral("refused")));
        return true;
    }
};

// The peer: a server on a socket of its own, answering in a thread of its
// own while the stand-in waits for its answers.
class Peer : public QObject {
public:
    void listen(const QString &folder)
    {
        server_ = new QDBusServer(QStringLiteral("unix:dir=") + folder, this);
        answering_ = new Answering(this);
        QObject::connect(server_, &QDBusServer::newConnection, this, [this](const QDBusConnection &c) {
            QDBusConnection connection = c;
            connection.registerVirtualObject(QStringLiteral("/"), answering_, QDBusConnection::SubPath);
            connections_ << connection;
            connected.release();
        });
    }
    QString address() const { return server_->address(); }
    QSemaphore connected;

private:
    QDBusServer *server_ = nullptr;
    Answering *answering_ = nullptr;
    QList<QDBusConnection> connections_;
};

QDBusConnection *g_connection = nullptr;

// A value of a D-Bus type the bytes choose, nested at most `depth` deep.
QVariant valueOf(fuzzing::Bytes &in, int depth);

QString textOf(fuzzing::Bytes &in)
{
    static const char *const known[] = {"playing", "paused", "stopped", "Playing", "Paused", "Stopped",
                                        "file:///music/a%20b.mp3", "file:///music/%E2%82%AC.mp3", "http://x/y",
                                        ":1.7", "org.mpris.MediaPlayer2.vlc", "org.atheme.audacious",
                                        "/org/mpris/MediaPlayer2/TrackList/NoTrack", "file://", ""};
    const unsigned pick = in.below(std::size(known) + 2);
    return pick < std::size(known) ? QString::fromLatin1(known[pick]) : in.text(48);
}

QDBusObjectPath pathOf(fuzzing::Bytes &in)
{
    static const char *const paths[] = {"/", "/org/mpris/MediaPlayer2/TrackList/NoTrack", "/t/1", "/t/2", "/t/3",
                                        "/org/videolan/vlc/playlist/7"};
    return QDBusObjectPath(QString::fromLatin1(paths[in.below(std::size(paths))]));
}

QVariantMap metadataOf(fuzzing::Bytes &in, int depth)
{
    static const char *const keys[] = {"mpris:trackid", "xesam:url", "xesam:title", "mpris:length", "xesam:artist"};
    QVariantMap map;
    for (unsigned n = in.below(5); n > 0; --n) {
        const unsigned k = in.below(std::size(keys) + 1);
        const QString key = k < std::size(keys) ? QString::fromLatin1(keys[k]) : in.text(8);
        map.insert(key, valueOf(in, depth - 1));
    }
    return map;
}

QVariant valueOf(fuzzing::Bytes &in, int depth)
{
    const unsigned kind = in.below(depth > 0 ? 20 : 13);
    switch (kind) {
    case 0: return in.flag();
    case 1: return QVariant::fromValue(uchar(in.byte()));
    case 2: return QVariant::fromValue(qint16(in.word()));
    case 3: return QVariant::fromValue(quint16(in.word()));
    case 4: return QVariant::fromValue(qint32(in.word()));
    case 5: return QVariant::fromValue(quint32(in.word()));
    case 6: return QVariant::fromValue(qint64(in.wide()));
    case 7: return QVariant::fromValue(quint64(in.wide()));
    case 8: {
        const quint64 bits = in.wide();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 9:
    case 10: return textOf(in);
    case 11: return QVariant::fromValue(pathOf(in));
    case 12: return QVariant::fromValue(qint64(in.below(8)) * 1000000 - 1);
    case 13: return QVariant::fromValue(QDBusVariant(valueOf(in, depth - 1)));
    case 14: {
        QStringList list;
        for (unsigned n = in.below(6); n > 0; --n)
            list << textOf(in);
        return list;
    }
    case 15: return in.piece(16);
    case 16: return metadataOf(in, depth);
    case 17: {
        QList<QDBusObjectPath> list;
        for (unsigned n = in.below(6); n > 0; --n)
            list << pathOf(in);
        return QVariant::fromValue(list);
    }
    case 18: {
        QList<QVariantMap> list;
        for (unsigned n = in.below(4); n > 0; --n)
            list << metadataOf(in, depth - 1);
        return QVariant::fromValue(list);
    }
    default: {
        QVariantList list;
        for (unsigned n = in.below(4); n > 0; --n)
            list << QVariant::fromValue(QDBusVariant(valueOf(in, depth - 1)));
        return list;
    }
    }
}

Answer answerOf(fuzzing::Bytes &in)
{
    static const char *const errors[] = {"org.freedesktop.DBus.Error.UnknownMethod", "org.freedesktop.DBus.Error.InvalidArgs",
                                         "org.freedesktop.DBus.Error.NameHasNoOwner", "org.freedesktop.DBus.Error.ServiceUnknown",
                                         "org.freedesktop.DBus.Error.NoReply", "org.example.Refused"};
    Answer a;
    const unsigned kind = in.below(16);
    if (kind == 0) {
        a.error = QString::fromLatin1(errors[in.below(std::size(errors))]);
    } else if (kind == 1) {
        // no arguments at all
    } else if (kind < 6) {
        // A property's answer: the value in a variant.
        a.arguments << QVariant::fromValue(QDBusVariant(valueOf(in, 2)));
    } else {
        a.arguments << valueOf(in, 2);
        if (kind == 6)
            a.arguments << valueOf(in, 1);
    }
    return a;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QCoreApplication>(argc, argv);
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    static QTemporaryDir &socketFolder = *fuzzing::scratchFolder();
    auto *thread = new QThread;
    thread->start();
    auto *peer = new Peer;
    peer->moveToThread(thread);
    QMetaObject::invokeMethod(peer, [peer] { peer->listen(socketFolder.path()); }, Qt::BlockingQueuedConnection);
    g_connection = new QDBusConnection(QDBusConnection::connectToPeer(peer->address(), QStringLiteral("fuzz")));
    check(g_connection->isConnected());
    check(peer->connected.tryAcquire(1, 10000));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Bytes in(data, size);
    // The calls the programs make, then the answers to them.
    QList<unsigned> calls;
    for (unsigned n = 1 + in.below(8); n > 0; --n)
        calls << in.byte();
    std::deque<Answer> answers;
    while (!in.empty() && answers.size() < 64)
        answers.push_back(answerOf(in));
    g_script.set(std::move(answers));

    static const QString file = [] {
        const QString f = fuzzing::appFolder() + QStringLiteral("/song.mp3");
        fuzzing::writeFile(f, fuzzing::audioFrames(1));
        return f;
    }();
    player::DBusPlayer::Options options;
    options.timeoutMs = 2000;
    options.quietMs = 0;
    player::DBusPlayer stand(*g_connection, options);
    for (const unsigned call : calls) {
        const int number = int(call >> 4) - 2;
        switch (call % 16) {
        case 0: (void)stand.find(); break;
        case 1: (void)stand.state(); break;
        case 2:
            if (const auto ms = stand.positionMs(); ms && !g_script.mpris())
                check(*ms >= 0);
            break;
        case 3: (void)stand.trackSeconds(); break;
        case 4: (void)stand.seekMs(qint64(number) * 1000); break;
        case 5: (void)stand.play(); (void)stand.pause(); (void)stand.stop(); break;
        case 6: (void)stand.next(); (void)stand.previous(); break;
        case 7: (void)stand.toggleShuffle(); break;
        case 8:
            if (const auto n = stand.listLength())
                check(*n >= 0 && *n <= 32767);
            break;
        case 9:
            if (const auto at = stand.listPosition())
                check(*at >= -1 && *at <= 32767);
            break;
        case 10: (void)stand.setListPosition(number); break;
        case 11:
        case 12:
            if (const auto list = stand.playlist()) {
                check(list->size() <= 32767);
                for (const player::PlaylistEntry &e : *list)
                    check(e.seconds >= -1);
                const QString m3u = player::renderPlaylist(*list);
                check(m3u.startsWith(QLatin1String("#EXTM3U")));
            }
            break;
        case 13:
            if (const auto path = stand.entryPath(number))
                check(!path->isEmpty());
            break;
        case 14: (void)stand.enqueue(file); break;
        default: (void)stand.owner(); break;
        }
    }
    return 0;
}

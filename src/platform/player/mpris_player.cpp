/*
 * Translates the player calls into MPRIS2 methods and properties, turning microseconds into
 * milliseconds or whole seconds and file addresses into paths. find() must come first: it sets
 * hasTrackList_, without which tracks() gives nothing and the playlist calls fail. No playlist or
 * metadata is kept between calls; the Tracks and Metadata properties are read again when needed,
 * so an index refers to the list as it is at that moment. Replies that hold lists or maps pass
 * through demarshal(), which checks their signature before reading.
 */
#include "platform/player/mpris_player.h"

#include <algorithm>
#include <limits>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QThread>

#include "platform/files.h"
#include "platform/player/player_folder.h"

namespace platform::player {
namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// Shared limit of listLength(), listPosition() and playlist(), so that count, position and entries
// describe the same leading part of a longer list.
constexpr int kMaxEntries = 32767;

template <typename T>
std::optional<T> demarshal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        // Read as another type than it holds, an answer never comes to its
        // end and the reading never ends: only the type asked for is read.
        const QDBusArgument argument = v.value<QDBusArgument>();
        // QList<QVariantMap> has a signature only because the constructor registers it;
        // unregistered, the GetTracksMetadata replies would never match.
        if (argument.currentSignature() != QLatin1String(QDBusMetaType::typeToSignature(QMetaType::fromType<T>())))
            return std::nullopt;
        return qdbus_cast<T>(argument);
    }
    if (v.canConvert<T>())
        return v.value<T>();
    return std::nullopt;
}

std::optional<qint64> asLong(const QVariant &v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The id is accepted as an object path or as plain text. A missing one gives an empty string,
// which seekMs() takes as no track.
QString trackId(const QVariantMap &meta)
{
    const QVariant id = meta.value(QStringLiteral("mpris:trackid"));
    if (id.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return id.value<QDBusObjectPath>().path();
    return id.toString();
}

// The whole seconds of a length in microseconds; none when the player gives
// none, a negative one, or one beyond what the programs count in seconds (a
// stream may say it never ends with the largest length there is).
std::optional<int> secondsOf(const QVariant &lengthUs)
{
    const std::optional<qint64> us = asLong(lengthUs);
    if (!us || *us < 0 || *us / 1000000 > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*us / 1000000);
}

PlaylistEntry entryFrom(const QVariantMap &meta)
{
    PlaylistEntry e;
    e.path = pathFromUri(meta.value(QStringLiteral("xesam:url")).toString());
    e.title = meta.value(QStringLiteral("xesam:title")).toString();
    const QVariant length = meta.value(QStringLiteral("mpris:length"));
    // A length of 0 counts as unknown here, although trackSeconds() passes it on as 0. So 0 gives
    // -1, 400000 gives 0 and 183500000 gives 183.
    e.seconds = asLong(length).value_or(0) > 0 ? secondsOf(length).value_or(-1) : -1;
    return e;
}

} // namespace

MprisPlayer::MprisPlayer(std::shared_ptr<DBusLink> link) : link_(std::move(link))
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

bool MprisPlayer::command(const char *method, const QVariantList &args)
{
    return link_->call(kPath, kPlayer, QString::fromLatin1(method), args).has_value();
}

QVariant MprisPlayer::playerProperty(const char *name)
{
    return link_->property(kPath, kPlayer, QString::fromLatin1(name));
}

std::optional<QVariantMap> MprisPlayer::metadata()
{
    return demarshal<QVariantMap>(playerProperty("Metadata"));
}

std::optional<QList<QDBusObjectPath>> MprisPlayer::tracks()
{
    if (!hasTrackList_)
        return std::nullopt;
    return demarshal<QList<QDBusObjectPath>>(link_->property(kPath, kTrackList, QStringLiteral("Tracks")));
}

bool MprisPlayer::find()
{
    const QVariant has = link_->property(kPath, kRoot, QStringLiteral("HasTrackList"));
    // An invalid answer reads as false, so a later find() also takes back an earlier true. If the
    // call timed out, the link is already cut and state() fails without a second wait.
    hasTrackList_ = has.toBool();
    // A player without the property still answers the status.
    return has.isValid() || state().has_value();
}

std::optional<PlayState> MprisPlayer::state()
{
    const QString status = playerProperty("PlaybackStatus").toString();
    if (status == QLatin1String("Playing"))
        return PlayState::Playing;
    if (status == QLatin1String("Paused"))
        return PlayState::Paused;
    if (status == QLatin1String("Stopped"))
        return PlayState::Stopped;
    return std::nullopt;
}

std::optional<qint64> MprisPlayer::positionMs()
{
    const std::optional<qint64> us = asLong(playerProperty("Position"));
    if (!us)
        return std::nullopt;
    return *us / 1000;
}

std::optional<int> MprisPlayer::trackSeconds()
{
    const std::optional<QVariantMap> meta = metadata();
    if (!meta)
        return std::nullopt;
    return secondsOf(meta->value(QStringLiteral("mpris:length")));
}

bool MprisPlayer::seekMs(qint64 ms)
{
    if (ms < 0)
        return false;
    const std::optional<QVariantMap> meta = metadata();
    if (!meta)
        return false;
    const QString id = trackId(*meta);
    if (id.isEmpty())
        return false;
    // MPRIS2 has the player ignore a SetPosition whose track id is not the current one, so a song
    // change since the metadata was read does not seek in the wrong song. 90000 ms goes out as
    // 90000000.
    return command("SetPosition", {QVariant::fromValue(QDBusObjectPath(id)), qlonglong(ms) * 1000});
}

bool MprisPlayer::play() { return command("Play"); }
bool MprisPlayer::pause() { return command("Pause"); }
bool MprisPlayer::stop() { return command("Stop"); }
bool MprisPlayer::next() { return command("Next"); }
bool MprisPlayer::previous() { return command("Previous"); }

bool MprisPlayer::toggleShuffle()
{
    const QVariant shuffle = playerProperty("Shuffle");
    // A failed read or a missing property is not a bool; without this check it would read as false
    // and the player would be asked to turn shuffle on.
    if (shuffle.metaType() != QMetaType::fromType<bool>())
        return false;
    return link_->setProperty(kPath, kPlayer, QStringLiteral("Shuffle"), !shuffle.toBool());
}

std::optional<int> MprisPlayer::listLength()
{
    const std::optional<QList<QDBusObjectPath>> list = tracks();
    if (!list)
        return std::nullopt;
    return int(std::min<qsizetype>(list->size(), kMaxEntries));
}

std::optional<int> MprisPlayer::listPosition()
{
    const std::optional<QList<QDBusObjectPath>> list = tracks();
    if (!list)
        return std::nullopt;
    const std::optional<QVariantMap> meta = metadata();
    if (!meta)
        return std::nullopt;
    const QString id = trackId(*meta);
    for (int i = 0; i < list->size() && i < kMaxEntries; ++i) {
        if (list->at(i).path() == id)
            return i;
    }
    // The list was read, but the current track is not among its first kMaxEntries entries. This is
    // an answer, unlike nullopt.
    return -1;
}

bool MprisPlayer::setListPosition(int index)
{
    const std::optional<QList<QDBusObjectPath>> list = tracks();
    if (!list || index < 0 || index >= list->size())
        return false;
    return link_->call(kPath, kTrackList, QStringLiteral("GoTo"), {QVariant::fromValue(list->at(index))})
        .has_value();
}

bool MprisPlayer::enqueue(const QString &path)
{
    if (path.isEmpty() || !fileFound(path))
        return false;
    const std::optional<QList<QDBusObjectPath>> before = tracks();
    if (!before)
        return false;
    // AddTrack inserts after the track named here; NoTrack stands for the start of an empty list.
    // The false passed below asks the player not to switch to the new track.
    const QDBusObjectPath after(before->isEmpty() ? kNoTrack : before->last().path());
    if (!link_->call(kPath, kTrackList, QStringLiteral("AddTrack"),
                     {fileUri(path), QVariant::fromValue(after), false}))
        return false;
    // The reply to AddTrack does not say where the file ended up, so the list is read until it
    // grows. It is read at least once, and a read can itself wait up to the link's timeout on top
    // of this deadline.
    const QDeadlineTimer deadline(link_->timeoutMs());
    for (;;) {
        const std::optional<QList<QDBusObjectPath>> now = tracks();
        if (!now)
            return false;
        if (now->size() > before->size()) {
            const QVariant reply = link_->ask(kPath, kTrackList, QStringLiteral("GetTracksMetadata"),
                                              {QVariant::fromValue(QList<QDBusObjectPath>{now->last()})});
            const std::optional<QList<QVariantMap>> meta = demarshal<QList<QVariantMap>>(reply);
            // Only the last entry counts: a list that went from 12 tracks to 13 with another file
            // at its end gives false.
            return meta && meta->size() == 1 && samePath(entryFrom(meta->first()).path, path);
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

std::optional<QList<PlaylistEntry>> MprisPlayer::playlist()
{
    std::optional<QList<QDBusObjectPath>> list = tracks();
    if (!list)
        return std::nullopt;
    if (list->size() > kMaxEntries)
        list->resize(kMaxEntries);
    // An empty list is a valid answer and needs no metadata call.
    if (list->isEmpty())
        return QList<PlaylistEntry>{};
    // One call fetches the metadata of all the tracks kept, so the player has to answer for the
    // whole list within a single timeout.
    const QVariant reply =
        link_->ask(kPath, kTrackList, QStringLiteral("GetTracksMetadata"), {QVariant::fromValue(*list)});
    const std::optional<QList<QVariantMap>> meta = demarshal<QList<QVariantMap>>(reply);
    if (!meta)
        return std::nullopt;
    QList<PlaylistEntry> entries;
    entries.reserve(meta->size());
    for (const QVariantMap &m : *meta)
        entries.append(entryFrom(m));
    return entries;
}

} // namespace platform::player

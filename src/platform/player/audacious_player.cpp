#include "platform/player/audacious_player.h"

#include <algorithm>
#include <limits>

#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QHash>
#include <QThread>

#include "platform/files.h"
#include "platform/player/player_folder.h"

namespace platform::player {
namespace {

const QString kPath = QStringLiteral("/org/atheme/audacious");

// Positions are 16-bit numbers for the programs; a longer list is cut there.
constexpr int kMaxEntries = 32767;

std::optional<int> asInt(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

AudaciousPlayer::AudaciousPlayer(std::shared_ptr<DBusLink> link) : link_(std::move(link)) {}

QVariant AudaciousPlayer::ask(const char *method, const QVariantList &args)
{
    return link_->ask(kPath, QString::fromUtf16(kAudaciousService), QString::fromLatin1(method), args);
}

bool AudaciousPlayer::command(const char *method, const QVariantList &args)
{
    return link_->call(kPath, QString::fromUtf16(kAudaciousService), QString::fromLatin1(method), args)
        .has_value();
}

bool AudaciousPlayer::find()
{
    const std::optional<int> list = asInt(ask("GetActivePlaylist"));
    pinned_ = list.value_or(-1);
    return list.has_value();
}

bool AudaciousPlayer::onPinnedList()
{
    const std::optional<int> list = asInt(ask("GetActivePlaylist"));
    return list && *list == pinned_;
}

QVariant AudaciousPlayer::askOnPinnedList(const char *method, const QVariantList &args)
{
    // Both questions go out together: one wait for the answers instead of two.
    const std::optional<QVariantList> answers =
        link_->askAll(kPath, QString::fromUtf16(kAudaciousService),
                      {{QStringLiteral("GetActivePlaylist"), {}}, {QString::fromLatin1(method), args}});
    if (!answers || answers->size() != 2 || asInt(answers->at(0)) != std::optional<int>(pinned_))
        return {};
    return answers->at(1);
}

std::optional<int> AudaciousPlayer::length()
{
    return asInt(ask("Length"));
}

std::optional<int> AudaciousPlayer::position()
{
    return positionFrom(ask("Position"));
}

std::optional<int> AudaciousPlayer::positionFrom(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    // Audacious sends "no current entry" as the unsigned form of -1.
    const uint pos = v.toUInt();
    return pos > uint(kMaxEntries) ? -1 : int(pos);
}

std::optional<PlayState> AudaciousPlayer::state()
{
    const QString status = ask("Status").toString();
    if (status == QLatin1String("playing"))
        return PlayState::Playing;
    if (status == QLatin1String("paused"))
        return PlayState::Paused;
    if (status == QLatin1String("stopped"))
        return PlayState::Stopped;
    return std::nullopt;
}

std::optional<qint64> AudaciousPlayer::positionMs()
{
    const QVariant v = ask("Time");
    if (!v.isValid())
        return std::nullopt;
    return qint64(v.toUInt());
}

std::optional<int> AudaciousPlayer::trackSeconds()
{
    // The current song is the current entry of the playing list, whichever that is.
    const std::optional<int> pos = position();
    if (!pos || *pos < 0)
        return std::nullopt;
    return asInt(ask("SongLength", {uint(*pos)}));
}

bool AudaciousPlayer::seekMs(qint64 ms)
{
    if (ms < 0 || ms > qint64(std::numeric_limits<uint>::max()))
        return false;
    return command("Seek", {uint(ms)});
}

bool AudaciousPlayer::play() { return command("Play"); }
bool AudaciousPlayer::pause() { return command("Pause"); }
bool AudaciousPlayer::stop() { return command("Stop"); }
bool AudaciousPlayer::next() { return command("Advance"); }
bool AudaciousPlayer::previous() { return command("Reverse"); }
bool AudaciousPlayer::toggleShuffle() { return command("ToggleShuffle"); }

std::optional<int> AudaciousPlayer::listLength()
{
    const std::optional<int> n = asInt(askOnPinnedList("Length"));
    return n ? std::optional<int>(std::clamp(*n, 0, kMaxEntries)) : std::nullopt;
}

std::optional<int> AudaciousPlayer::listPosition()
{
    return positionFrom(askOnPinnedList("Position"));
}

bool AudaciousPlayer::setListPosition(int index)
{
    if (index < 0 || !onPinnedList())
        return false;
    const std::optional<int> n = length();
    if (!n || index >= *n)
        return false;
    return command("Jump", {uint(index)});
}

bool AudaciousPlayer::enqueue(const QString &path)
{
    // Audacious refuses a file it cannot open; asking would only wait in vain.
    if (path.isEmpty() || !fileFound(path) || !onPinnedList())
        return false;
    const std::optional<int> before = length();
    if (!before)
        return false;
    const QString uri = fileUri(path);
    if (!command("Add", {uri}))
        return false;
    // Audacious adds the entry a moment after it has answered; the caller
    // counts on it being the last entry when this returns.
    const QDeadlineTimer deadline(link_->timeoutMs());
    for (;;) {
        const std::optional<int> now = length();
        if (!now)
            return false;
        if (*now > *before) {
            const uint last = uint(*now - 1);
            if (!samePath(pathFromUri(ask("SongFilename", {last}).toString()), path))
                return false;
            // Audacious lists any file it is given, one it cannot decode too
            // (an entry of 0:00 that plays nothing); such an entry has no
            // length. It is taken out again and the file counts as refused.
            if (!readable(last)) {
                command("Delete", {last});
                return false;
            }
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

bool AudaciousPlayer::readable(uint index)
{
    // The entry's length once Audacious has read the file: a number for a
    // file it can decode, an empty text for one it cannot. No answer is no
    // verdict: the entry stays.
    QVariant length = ask("SongTuple", {index, QStringLiteral("length")});
    if (length.metaType() == QMetaType::fromType<QDBusVariant>())
        length = length.value<QDBusVariant>().variant();
    return !length.isValid() || length.metaType().id() != QMetaType::QString;
}

std::optional<QString> AudaciousPlayer::entryPath(int index)
{
    if (index < 0)
        return std::nullopt;
    // Audacious answers an empty address for a position beyond its list.
    const QString uri = askOnPinnedList("SongFilename", {uint(index)}).toString();
    if (uri.isEmpty())
        return std::nullopt;
    return pathFromUri(uri);
}

std::optional<QList<PlaylistEntry>> AudaciousPlayer::playlist()
{
    const std::optional<int> n = listLength();
    if (!n)
        return std::nullopt;
    const QString interface = QString::fromUtf16(kAudaciousService);
    QList<std::pair<QString, QVariantList>> calls;
    calls.reserve(*n);
    for (int i = 0; i < *n; ++i)
        calls.append({QStringLiteral("SongFilename"), {uint(i)}});
    const std::optional<QVariantList> uris = link_->askAll(kPath, interface, calls);
    if (!uris || uris->size() != *n)
        return std::nullopt;

    // Titles and lengths are asked only for songs not seen before, or whose
    // length the player did not know yet: the poll has the list written often.
    calls.clear();
    QList<int> asked;
    for (int i = 0; i < *n; ++i) {
        const auto known = known_.constFind(uris->at(i).toString());
        if (known == known_.cend() || known->seconds < 0) {
            asked.append(i);
            calls.append({QStringLiteral("SongTitle"), {uint(i)}});
            calls.append({QStringLiteral("SongLength"), {uint(i)}});
        }
    }
    const std::optional<QVariantList> details = link_->askAll(kPath, interface, calls);
    if (!details || details->size() != calls.size())
        return std::nullopt;
    for (qsizetype k = 0; k < asked.size(); ++k) {
        const int seconds = details->at(2 * k + 1).toInt();
        known_.insert(uris->at(asked[k]).toString(),
                      {QString(), details->at(2 * k).toString(), seconds > 0 ? seconds : -1});
    }

    QHash<QString, PlaylistEntry> kept;
    QList<PlaylistEntry> entries;
    entries.reserve(*n);
    for (const QVariant &uri : *uris) {
        PlaylistEntry e = known_.value(uri.toString());
        e.path = pathFromUri(uri.toString());
        entries.append(e);
        kept.insert(uri.toString(), e);
    }
    known_ = std::move(kept);
    return entries;
}

} // namespace platform::player

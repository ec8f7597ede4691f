#pragma once
// Any other player through MPRIS2 (org.mpris.MediaPlayer2.*). MPRIS2 has no
// playlist of its own; the optional TrackList interface stands in for it when
// the player offers it. What the player cannot do through MPRIS2 (a playlist
// without TrackList, shuffle without the Shuffle property, a seek without a
// track id) fails: nothing is guessed.
#include <memory>

#include <QDBusObjectPath>

#include "platform/player/dbus_link.h"
#include "platform/player/player.h"

namespace platform::player {

inline constexpr char16_t kMprisPrefix[] = u"org.mpris.MediaPlayer2.";

class MprisPlayer final : public Player {
public:
    explicit MprisPlayer(std::shared_ptr<DBusLink> link);

    // Learns whether the player has a track list; false when it does not answer.
    bool find() override;
    std::optional<PlayState> state() override;
    std::optional<qint64> positionMs() override;
    std::optional<int> trackSeconds() override;
    bool seekMs(qint64 ms) override;
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool next() override;
    bool previous() override;
    bool toggleShuffle() override;
    std::optional<int> listLength() override;
    std::optional<int> listPosition() override;
    bool setListPosition(int index) override;
    bool enqueue(const QString &path) override;
    std::optional<QList<PlaylistEntry>> playlist() override;

private:
    bool command(const char *method, const QVariantList &args = {});
    QVariant playerProperty(const char *name);
    std::optional<QVariantMap> metadata();
    std::optional<QList<QDBusObjectPath>> tracks();

    std::shared_ptr<DBusLink> link_;
    bool hasTrackList_ = false;
};

} // namespace platform::player

#pragma once
// Audacious through its own D-Bus interface (org.atheme.audacious), which
// gives full playlist control. Audacious answers for "the current playlist"
// (the playing one, else the one shown); the playlist in use when find()
// succeeded is pinned, and a playlist call made after Audacious moved to
// another one fails instead of answering for the wrong list.
#include <memory>

#include <QHash>

#include "platform/player/dbus_link.h"
#include "platform/player/player.h"

namespace platform::player {

inline constexpr char16_t kAudaciousService[] = u"org.atheme.audacious";

class AudaciousPlayer final : public Player {
public:
    explicit AudaciousPlayer(std::shared_ptr<DBusLink> link);

    // Pins the current playlist; false when Audacious does not answer.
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
    std::optional<QString> entryPath(int index) override;

private:
    QVariant ask(const char *method, const QVariantList &args = {});
    bool command(const char *method, const QVariantList &args = {});
    bool onPinnedList();
    // `method`'s answer when the pinned playlist is still the active one;
    // invalid otherwise or without an answer.
    QVariant askOnPinnedList(const char *method, const QVariantList &args = {});
    static std::optional<int> positionFrom(const QVariant &answer);
    std::optional<int> length();
    std::optional<int> position();
    // Whether Audacious could read the file of the entry at `index`.
    bool readable(uint index);

    std::shared_ptr<DBusLink> link_;
    int pinned_ = -1;
    // Title and length of each song of the list, by its address.
    QHash<QString, PlaylistEntry> known_;
};

} // namespace platform::player

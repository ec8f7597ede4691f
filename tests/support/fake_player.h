#pragma once
// A scripted player: state, position, playlist and a switch that makes it
// vanish, as a player that quits does. Counts what it is asked.
#include <QFileInfo>

#include "platform/player/player.h"

namespace testing_support {

class FakePlayer final : public platform::player::Player {
public:
    using PlayState = platform::player::PlayState;
    using PlaylistEntry = platform::player::PlaylistEntry;

    bool running = true;
    PlayState playState = PlayState::Stopped;
    qint64 position = 0;
    int length = 0;
    QList<PlaylistEntry> list;
    int current = -1;
    bool shuffle = false;
    qint64 lastSeek = -1;
    QStringList commands;
    int playlistReads = 0;
    // Files the player cannot open: enqueue refuses them.
    QStringList refuses;

    bool find() override
    {
        found_ = running;
        return found_;
    }
    std::optional<PlayState> state() override { return there() ? std::optional(playState) : std::nullopt; }
    std::optional<qint64> positionMs() override { return there() ? std::optional(position) : std::nullopt; }
    std::optional<int> trackSeconds() override { return there() ? std::optional(length) : std::nullopt; }
    bool seekMs(qint64 ms) override { return there() && (lastSeek = ms, true); }
    bool play() override { return command("play", PlayState::Playing); }
    bool pause() override { return command("pause", PlayState::Paused); }
    bool stop() override { return command("stop", PlayState::Stopped); }
    bool next() override { return command("next", playState); }
    bool previous() override { return command("previous", playState); }
    bool toggleShuffle() override { return there() && (shuffle = !shuffle, true); }
    std::optional<int> listLength() override { return there() ? std::optional(int(list.size())) : std::nullopt; }
    std::optional<int> listPosition() override { return there() ? std::optional(current) : std::nullopt; }
    bool setListPosition(int index) override
    {
        if (!there() || index < 0 || index >= list.size())
            return false;
        current = index;
        return true;
    }
    bool enqueue(const QString &path) override
    {
        if (!there() || refuses.contains(path))
            return false;
        list.append({path, QFileInfo(path).completeBaseName(), -1});
        return true;
    }
    std::optional<QList<PlaylistEntry>> playlist() override
    {
        if (!there())
            return std::nullopt;
        ++playlistReads;
        return list;
    }
    std::optional<QString> entryPath(int index) override
    {
        if (!there() || index < 0 || index >= list.size())
            return std::nullopt;
        return list.at(index).path;
    }

    // The player quits: the player found before is gone for good, as a closed
    // window is; setting `running` again is a new player that must be found.
    void quit()
    {
        running = false;
        found_ = false;
    }

    void setPaths(const QStringList &paths)
    {
        list.clear();
        for (const QString &p : paths)
            list.append({p, QFileInfo(p).completeBaseName(), 180});
    }

private:
    bool there() const { return found_ && running; }
    bool command(const char *name, PlayState next)
    {
        if (!there())
            return false;
        commands.append(QString::fromLatin1(name));
        playState = next;
        return true;
    }
    bool found_ = false;
};

} // namespace testing_support

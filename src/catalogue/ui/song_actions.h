#pragma once
// What the file commands ask of the parts that play songs and edit tags:
// handed to them by whoever builds the window, so the commands need not know
// how the player is reached or how the tag editor writes.
#include <QString>

namespace platform {
class KeyedListView;
}

class SongActions {
public:
    virtual ~SongActions() = default;
    // Plays `File`, the selected row of `list` (the catalogue list or the
    // search window's).
    virtual void PlayMP3(const QString &File, platform::KeyedListView &list) = 0;
    // Puts `File` into the player's playlist without playing it.
    virtual void AddToPlayList(const QString &File, platform::KeyedListView &list) = 0;
    // Shows the tag editor of `File`, which need not be catalogued, without
    // waiting for it.
    virtual void OpenTagEditor(const QString &File) = 0;
};

#pragma once
// The file commands put into the catalogue window: the File menu's and the
// toolbar's commands on song files, the Tools menu's lists hand-over, the
// file and CD popups (cp_Click) and the export's progress in the status bar.
#include <QObject>
#include <QString>

#include "catalogue/ui/cd_commands.h"
#include "catalogue/ui/file_commands.h"
#include "catalogue/ui/song_actions.h"

class Browsing;
class frmMain;

// The window's player and tag editor as the file commands and the list's
// double click reach them: a song is played with the rows of the list it was
// chosen in (the catalogue list or the search window's).
class WindowSongActions final : public SongActions {
public:
    explicit WindowSongActions(frmMain &window) : window_(window) {}
    void PlayMP3(const QString &File, platform::KeyedListView &list) override;
    void AddToPlayList(const QString &File, platform::KeyedListView &list) override;
    void OpenTagEditor(const QString &File) override;

private:
    frmMain &window_;
};

class CatalogueFiles : public QObject {
    Q_OBJECT
public:
    // The window's player, tag editor and scan must be there already.
    CatalogueFiles(frmMain &window, Browsing &browsing);

    WindowSongActions songs;
    FileCommands files;
    CDCommands cds;

    // The popups' click: the item's key, compared with letter case, names
    // the command; an unknown key does nothing.
    void cp_Click(int ItemNumber);
    void RunPopupItem(const QString &key);

private:
    frmMain &window_;
};

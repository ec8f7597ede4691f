#pragma once
// Bringing single things into the catalogue from the catalogue window: "Add
// File" adds or updates one MP3 file's row (a file without a tag gets an
// integrity-report record, one that could not be added the bug-mail offer),
// "Add Playlist" registers an M3U file under a name with its tree node, and
// the playlists dialog's removal takes a name's rows and node away again.
#include <QObject>
#include <QString>

class frmMain;
class ScanCommands;

class AddCommands : public QObject {
    Q_OBJECT
public:
    // Registers the commands with the window and hands the playlist removal
    // to its menus; adding a file uses the scan's catalogue services.
    AddCommands(frmMain &window, ScanCommands &scan);
    ~AddCommands() override;

    void submnuAddFile_Click();
    void submnuAddPlayList_Click();
    // Removes every Lists row named `name` (names compare without regard to
    // case) and the tree nodes of the names removed; false when the rows
    // could not be removed.
    bool RemovePlayList(const QString &name);

private:
    // The notice of a file added without a tag, then its report record.
    void reportAddedFile(const QString &file, const QString &reason, const QString &record);

    frmMain &window_;
    ScanCommands &scan_;
};

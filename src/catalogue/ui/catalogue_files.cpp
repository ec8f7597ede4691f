/*
 * Connects the file, CD and playing commands of the catalogue window to the menu bar and the popup
 * menu. The constructor gives the file commands their hooks for export progress, the search
 * window's list and the state of the file info command, then registers a handler for each menu
 * key. Popup clicks arrive as item numbers, are turned into keys and are dispatched in
 * RunPopupItem. Playing and queueing a song go through the SongActions object, which passes them
 * to the window's player.
 */
#include "catalogue/ui/catalogue_files.h"

#include <QLabel>
#include <QProgressBar>

#include "catalogue/ui/browsing.h"
#include "catalogue/ui/catalogue_player.h"
#include "catalogue/ui/catalogue_tag_editor.h"
#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/list_rows.h"
#include "catalogue/ui/scan_commands.h"
#include "catalogue/ui/search_command.h"
#include "shell/ui/icon_popup_menu.h"
#include "shell/winamp.h"

void WindowSongActions::PlayMP3(const QString &File, platform::KeyedListView &list)
{
    // The adapter presents the list the song was chosen in, together with the pane, to the player.
    // It is a local and ends with this call.
    KeyedListRows rows(list, window_.Browse().pane);
    window_.Player().PlayMP3(File, rows);
}

void WindowSongActions::AddToPlayList(const QString &File, platform::KeyedListView &list)
{
    KeyedListRows rows(list, window_.Browse().pane);
    window_.Player().AddToPlayList(File, rows);
}

void WindowSongActions::OpenTagEditor(const QString &File)
{
    window_.TagEditor().OpenTagEditor(File);
}

CatalogueFiles::CatalogueFiles(frmMain &w, Browsing &browsing)
    : songs(w), files(w.ADO(), *w.LV, browsing.state),
      cds(w.ADO(), *w.TV, *w.LV, browsing.activation, browsing.tree.CDLabels()), window_(w)
{
    files.setSongActions(&songs);
    // A scan goes on adding files after a CD was renamed or deleted.
    cds.setCDCache(&w.Scan().RowServices().CDs);
    ExportHooks &progress = files.exportHooks();
    // The value returns to 0 before the new maximum is set, so a bar left at 80 by one export does
    // not start above a maximum of 20 in the next.
    progress.start = [&w](qint32 count) {
        w.PlaceProgressBar(2, 40);
        w.PBar->setValue(0);
        w.PBar->setVisible(true);
        w.PBar->setMaximum(count);
    };
    progress.setValue = [&w](qint32 value) { w.PBar->setValue(value); };
    progress.setPanel = [&w](const QString &panel, const QString &text) {
        // A panel name the window does not know gives null, and its text is dropped.
        if (QLabel *label = w.Panel(panel))
            label->setText(text);
    };
    // The search window is looked up on every call because it can open and close while this object
    // lives. The result is null when the command object or its window does not exist.
    files.searchList = [&w]() -> platform::KeyedListView * {
        const auto *search = w.findChild<SearchCommand *>(QStringLiteral("SearchCommand"));
        frmSearch *open = search ? search->Window() : nullptr;
        return open ? open->ListView : nullptr;
    };
    files.fileInfoEnabled = [&w] { return w.Commands().enabled(QStringLiteral("submnuFileInfo")); };

    CommandRegistry &commands = w.Commands();
    // The handler keeps its own copy of the member pointer, since this helper's parameters are
    // gone by the time the command runs.
    const auto handle = [&commands, this](const char *key, void (FileCommands::*handler)()) {
        commands.setHandler(QString::fromLatin1(key), [this, handler] { (files.*handler)(); });
    };
    handle("submnuDuplicateEntry", &FileCommands::submnuDuplicateEntry_Click);
    handle("submnuRename", &FileCommands::submnuRename_Click);
    handle("submnuExport", &FileCommands::submnuExport_Click);
    handle("submnuFileInfo", &FileCommands::submnuFileInfo_Click);
    handle("submnuTagEditor", &FileCommands::submnuTagEditor_Click);
    handle("submnuGenerateLists", &FileCommands::submnuGenerateLists_Click);
    connect(&w.cp(), &IconPopupMenu::Click, this, &CatalogueFiles::cp_Click);
}

void CatalogueFiles::cp_Click(int ItemNumber)
{
    RunPopupItem(window_.cp().ItemKey(ItemNumber));
}

// Dispatches by key, so the order of the popup's items can change without touching this code. An
// unknown or empty key does nothing.
void CatalogueFiles::RunPopupItem(const QString &key)
{
    // List and path are read when the item is chosen, so the song is the row selected at that
    // moment in the list PopupList() returns. Without a selected path nothing is called.
    const auto song = [this](void (SongActions::*act)(const QString &, platform::KeyedListView &)) {
        platform::KeyedListView &list = files.PopupList();
        const QString path = FileCommands::SelectedPath(list);
        if (!path.isEmpty() && files.songActions())
            (files.songActions()->*act)(path, list);
    };
    if (key == QLatin1String("Info"))
        files.PopFileInfo();
    else if (key == QLatin1String("Export"))
        files.PopExportFile();
    else if (key == QLatin1String("Rename"))
        files.PopRenameFile();
    else if (key == QLatin1String("AddToPlayList"))
        song(&SongActions::AddToPlayList);
    else if (key == QLatin1String("Play"))
        song(&SongActions::PlayMP3);
    else if (key == QLatin1String("Pause"))
        WinampPause();
    else if (key == QLatin1String("Stop"))
        WinampStop();
    else if (key == QLatin1String("ShowCD"))
        cds.ShowCD();
    else if (key == QLatin1String("ListFile"))
        cds.ListFile();
    else if (key == QLatin1String("DelCD"))
        cds.DeleteCD();
    else if (key == QLatin1String("RenCD"))
        cds.RenameCD();
}

#pragma once
// The catalogue window's commands on song files: duplicating a file's
// catalogue row under other artists, renaming a file in its folder (the file
// first, then its catalogue rows), exporting the selected files into a
// folder, File Info and the Tag Editor, and handing the listed rows to the
// list generator. No widget of its own: prompts go through the dialogs, files
// through the file seam, playing and the tag editor through the SongActions
// handed in, progress through the hooks below.
#include <QSet>
#include <QString>
#include <functional>

#include "catalogue/ui/browsing_state.h"

class ADOclass;
class SongActions;
namespace platform {
class KeyedListView;
}
namespace tags {
class RewriteFiles;
}

// Why `name` cannot be a file's new name in its folder; empty when it can.
// A new name is one file name: no "/" or "\", no control character, not "."
// or "..", not blanks alone.
QString NewFileNameProblem(const QString &name);

// What the export asks of the window around it. Unset members do nothing.
struct ExportHooks {
    // The progress bar placed over its status panel, at 0 of `count`, shown.
    std::function<void(qint32 count)> start;
    std::function<void(qint32 value)> setValue;
    // A status panel's text ("Playing", "Blank").
    std::function<void(const QString &panel, const QString &text)> setPanel;
};

class FileCommands {
public:
    // `LV` is the catalogue list; `state` tells which list a popup was opened
    // on and keeps the statement of the list's listing.
    FileCommands(ADOclass &ado, platform::KeyedListView &LV, BrowsingState &state);

    // The file system the commands use; the system's own unless set.
    void setFiles(tags::RewriteFiles &files) { files_ = &files; }
    void setSongActions(SongActions *actions) { songs_ = actions; }
    SongActions *songActions() const { return songs_; }
    // The search window's result list; null while there is none.
    std::function<platform::KeyedListView *()> searchList;
    // The list the last file popup was opened on.
    platform::KeyedListView &PopupList() const;
    ExportHooks &exportHooks() { return export_; }
    // Whether File Info may act (its menu item is enabled); always when unset.
    std::function<bool()> fileInfoEnabled;

    void submnuDuplicateEntry_Click();
    void submnuRename_Click();
    void submnuExport_Click();
    void submnuFileInfo_Click();
    void submnuTagEditor_Click();
    void submnuGenerateLists_Click();

    // The popup's file commands, on the popup list's selected row.
    void PopFileInfo();
    void PopExportFile();
    void PopRenameFile();

    // Renames the file of `list`'s selected row.
    void RenameFile(platform::KeyedListView &list);
    // The "Path" cell of `list`'s selected row; empty when it has none.
    static QString SelectedPath(const platform::KeyedListView &list);

    // The folder the last export chose; empty at start.
    QString LastExportFolder() const { return lastExportFolder_; }
    bool exporting() const { return exporting_; }

private:
    void ExportSelectedFiles(platform::KeyedListView &list);
    // Exports `path` into `folder`; empty when done, else why not.
    QString exportOne(const QString &path, const QString &folder, QSet<QString> &written);
    void openTagEditor(const QString &path);
    // File Info: the tag editor on `path`, or a message when its file is not there.
    void showFileInfo(const QString &path);
    // The rows of the renamed file follow its new path.
    void renameRows(platform::KeyedListView &list, const QString &oldPath, const QString &newPath);

    ADOclass &ado_;
    platform::KeyedListView &LV;
    BrowsingState &state_;
    tags::RewriteFiles *files_;
    SongActions *songs_ = nullptr;
    ExportHooks export_;
    QString lastExportFolder_;
    bool exporting_ = false;
};

#include "catalogue/ui/frmmain_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "catalogue/ui/command_registry.h"
#include "shell/ui/icon_list.h"
#include "shell/winamp.h"

namespace {

enum Flags : unsigned {
    None = 0,
    Disabled = 1,   // disabled at design: the window's state enables it
    NotInMenu = 2,  // a hidden item: only its toolbar button shows
    Checked = 4,    // a check item, checked at design
    NotWhileScanning = 8, // starts a scan or writes what a scan writes
};

// The menu bar: each row an item of a menu ("-" a separator; a row whose
// name is itself a menu opens a submenu).
struct MenuRow {
    const char *menu;
    const char *name;
    const char *caption;
    unsigned flags = None;
    const char *shortcut = nullptr;
};

const MenuRow kMenus[] = {
    {nullptr, "mnuFile", "&File"},
    {"mnuFile", "submnuAddFile", "&Add File", NotWhileScanning},
    {"mnuFile", "submnuAddFolder", "&Add Folder", NotWhileScanning},
    {"mnuFile", "submnuTagEditor", "&Tag Editor"},
    {"mnuFile", "-", nullptr},
    {"mnuFile", "submnuFileInfo", "&File Info             Alt+3", Disabled, "Alt+3"},
    {"mnuFile", "submnuDuplicateEntry", "&Duplicate entry", Disabled | NotInMenu},
    {"mnuFile", "submnuRename", "&Rename File", Disabled},
    {"mnuFile", "submnuExport", "&Export file", Disabled},
    {"mnuFile", "-", nullptr},
    {"mnuFile", "submnuPlayList", "&PlayList"},
    {"submnuPlayList", "submnuAddPlayList", "&Add Playlist"},
    {"submnuPlayList", "submnuRemovePlayList", "&Remove PlayList"},
    {"mnuFile", "-", nullptr},
    {"mnuFile", "submnuExit", "&Quit", None, "Ctrl+Q"},
    {nullptr, "mnuTools", "&Tools"},
    {"mnuTools", "submnuShowLyricsCurrentSong", "Show &Lyrics Current Song"},
    {"mnuTools", "submnuSongControls", "Song's &Controls"},
    {"mnuTools", "-", nullptr},
    {"mnuTools", "submnuGenerateLists", "Create lists w/ ListView's contents", Disabled},
    {"mnuTools", "submnuRegenerateDatabase", "&Regenerate Database", NotWhileScanning},
    {"mnuTools", "submnuRefreshTree", "Refresh &Tree"},
    {"mnuTools", "-", nullptr},
    {"mnuTools", "submnuSearch", "&Search"},
    {"mnuTools", "-", nullptr},
    {"mnuTools", "submnuSelectAll", "Select All"},
    {"mnuTools", "submnuInvertSelection", "Invert Selection"},
    {"mnuTools", "-", nullptr},
    {"mnuTools", "submnuWebStyle", "WebStyle", Checked},
    {"mnuTools", "submnuPreferences", "&Preferences", NotWhileScanning},
    {"mnuTools", "-", nullptr},
    {"mnuTools", "submnuNewerVersion", "Check the existence of a newer &version"},
    {nullptr, "mnuHelp", "&Help"},
    {"mnuHelp", "submnuShowHelp", "Contents", None, "F1"},
    {"mnuHelp", "-", nullptr},
    {"mnuHelp", "submnuTechSupport", "Technical Support"},
    {"mnuHelp", "submnuForums", "Online &Forums"},
    {"mnuHelp", "submnuTutorials", "Online &Tutorials"},
    {"mnuHelp", "-", nullptr},
    {"mnuHelp", "submnuTips", "&Tips"},
    {"mnuHelp", "submnuSetLanguage", "&Language"},
    {"submnuSetLanguage", "submnuEnglish", "English"},
    {"mnuHelp", "-", nullptr},
    {"mnuHelp", "submnuAbout", "&About"},
};

// The toolbar, left to right ("|" a separator): the command and its image.
// A click on a button (TB_ButtonClick) runs the command of its key through
// the registry: a menu item's handler, whoever registers it, or, for the
// player buttons (images "ctl..."), the player call named after the image.
struct ToolRow {
    const char *key;
    const char *image;
};
const ToolRow kToolbar[] = {
    {"submnuAddFile", "MP3"},
    {"|", nullptr},
    {"submnuFileInfo", "FileInfo"},
    {"submnuDuplicateEntry", "DuplicateMP3"},
    {"submnuRename", "Rename"},
    {"submnuExport", "Export"},
    {"|", nullptr},
    {"submnuShowLyricsCurrentSong", "Lyrics"},
    {"submnuSongControls", "Controls"},
    {"submnuSearch", "Search"},
    {"|", nullptr},
    {"Prev", "ctlPrev"},
    {"Play", "ctlPlay"},
    {"Pause", "ctlPause"},
    {"Stop", "ctlStop"},
    {"Next", "ctlNext"},
    {"|", nullptr},
    {"submnuExit", "Exit"},
};

// The player buttons' calls. They act on a running player only: a player
// that is not there is never started from here.
struct PlayerCall {
    const char *image;
    int (*call)();
};
const PlayerCall kPlayerCalls[] = {
    {"ctlPrev", WinampPrevious}, {"ctlPlay", WinampPlay}, {"ctlPause", WinampPause},
    {"ctlStop", WinampStop},     {"ctlNext", WinampNext},
};

void registerPlayerCall(CommandRegistry &registry, const QString &key, const char *image)
{
    for (const PlayerCall &p : kPlayerCalls)
        if (qstrcmp(p.image, image) == 0)
            registry.setHandler(key, [call = p.call] { call(); });
}

bool opensMenu(const char *name)
{
    for (const MenuRow &row : kMenus)
        if (row.menu && qstrcmp(row.menu, name) == 0)
            return true;
    return false;
}

} // namespace

QToolBar *BuildMenusAndToolbar(QMainWindow &window, CommandRegistry &registry, const IconList &images)
{
    QMenuBar *bar = window.menuBar();
    QHash<QString, QMenu *> menus;
    for (const MenuRow &row : kMenus) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromLatin1(row.caption);
        if (!row.menu) {
            QMenu *m = bar->addMenu(caption);
            m->setObjectName(name);
            m->menuAction()->setObjectName(name);
            menus.insert(name, m);
            continue;
        }
        QMenu *into = menus.value(QString::fromLatin1(row.menu));
        if (!into)
            continue;
        if (name == QLatin1String("-")) {
            into->addSeparator();
        } else if (opensMenu(row.name)) {
            QMenu *sub = into->addMenu(caption);
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            menus.insert(name, sub);
        } else {
            auto *action = new QAction(caption, &window);
            if (row.flags & Checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            registry.add(name, action, !(row.flags & Disabled));
            if (row.flags & NotWhileScanning)
                registry.setOffWhileScanning(name);
            if (!(row.flags & NotInMenu))
                into->addAction(action);
        }
    }

    auto *toolbar = new QToolBar(&window);
    toolbar->setObjectName(QStringLiteral("TB"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    for (const ToolRow &row : kToolbar) {
        const QString key = QString::fromLatin1(row.key);
        if (key == QLatin1String("|")) {
            toolbar->addSeparator();
            continue;
        }
        QAction *action = registry.action(key);
        if (!action) { // a player button: a command of its own, off until the player's state is known
            action = registry.add(key, new QAction(key, &window), false);
            registerPlayerCall(registry, key, row.image);
        }
        action->setIcon(images.icon(QString::fromLatin1(row.image)));
        toolbar->addAction(action);
    }
    return toolbar;
}

QStringList LanguageFiles(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &f : entries)
        if (f.fileName().endsWith(QLatin1String(".wlg"), Qt::CaseInsensitive) && f.fileName().size() > 4)
            out.append(f.fileName());
    return out;
}

void BuildLanguageMenu(QMenu &menu, CommandRegistry &registry, const QStringList &files,
                       const std::function<void(const QString &file)> &choose)
{
    // A second build (none is made today) replaces the items of the first.
    for (QAction *a : menu.actions()) {
        if (a->objectName() == QLatin1String("submnuLng") || a->objectName() == QLatin1String("hyLang")) {
            registry.remove(a->property("command").toString());
            menu.removeAction(a);
            a->deleteLater();
        }
    }
    if (registry.contains(QStringLiteral("submnuEnglish")))
        registry.setHandler(QStringLiteral("submnuEnglish"), [choose] { choose(QString()); });
    QAction *separator = menu.addSeparator();
    separator->setObjectName(QStringLiteral("hyLang"));
    separator->setVisible(!files.isEmpty());
    for (const QString &file : files) {
        const QString key = QStringLiteral("submnuLng:") + file;
        auto *item = new QAction(file.left(file.size() - 4), &menu);
        registry.add(key, item);
        // Every language item shares the control's name; the file tells them apart.
        item->setObjectName(QStringLiteral("submnuLng"));
        item->setProperty("command", key);
        item->setProperty("file", file);
        registry.setHandler(key, [choose, file] { choose(file); });
        menu.addAction(item);
    }
}

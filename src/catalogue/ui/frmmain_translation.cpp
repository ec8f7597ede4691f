/*
 * Puts translated texts on the menu bar, toolbar and two stored popups, and icons on the menu
 * items. Actions are gathered by walking the menus and toolbar, then matched by object name: the
 * prefix picks the translation section and the rest is the lookup key. Each action keeps its first
 * caption in a property, so a second change of language starts from the design text and not from
 * the previous translation. Popup captions are fixed when the popups are built, so a new language
 * shows there only after another build.
 */
#include "catalogue/ui/frmmain_translation.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include "catalogue/ui/popup_items.h"
#include "shell/translation.h"
#include "shell/ui/icon_popup_menu.h"

namespace {

// The property that keeps a menu item's design caption.
constexpr const char *kDesignCaption = "Tag";

// Walks depth first, listing a submenu's own action before its items. The seen set is shared
// across calls, so an action that sits both in a menu and on the toolbar is listed once.
void collect(const QList<QAction *> &actions, QList<QAction *> &out, QSet<QAction *> &seen)
{
    for (QAction *a : actions) {
        if (!a || seen.contains(a))
            continue;
        seen.insert(a);
        out.append(a);
        if (QMenu *m = a->menu())
            collect(m->actions(), out, seen);
    }
}

QList<QAction *> allItems(QMenuBar &menus, QToolBar *toolbar)
{
    QList<QAction *> out;
    QSet<QAction *> seen;
    collect(menus.actions(), out, seen);
    if (toolbar)
        collect(toolbar->actions(), out, seen);
    return out;
}

// The first call stores the text the action has at that moment, so it must come before any setText
// with a translation; later calls return the stored text whatever the action shows by then.
QString designCaption(QAction *a)
{
    QVariant tag = a->property(kDesignCaption);
    if (!tag.isValid()) {
        tag = a->text();
        a->setProperty(kDesignCaption, tag);
    }
    return tag.toString();
}

struct PlayerButton {
    const char *button;
    const char *key;
    const char *text;
};
const PlayerButton kPlayerButtons[] = {
    {"Prev", "PreviousSong", "Previous Song"},  {"Play", "PlaySong", "Play the current song"},
    {"Pause", "PauseSong", "Pause the current song"}, {"Stop", "StopSong", "Stop the current song"},
    {"Next", "NextSong", "Next Song"},
};

struct MenuIcon {
    const char *item;
    const char *image;
};
const MenuIcon kMenuIcons[] = {
    {"submnuAddFile", "MP3"},          {"submnuAddFolder", "Open"},       {"submnuTechSupport", "TechSupport"},
    {"submnuRename", "Rename"},        {"submnuSearch", "Search"},        {"submnuFileInfo", "FileInfo"},
    {"submnuNewerVersion", "VerCheck"}, {"submnuTips", "Tip"},            {"submnuRefreshTree", "TreeView"},
    {"submnuPlayList", "PlayList"},    {"submnuAddPlayList", "Add"},      {"submnuRemovePlayList", "Remove"},
    {"submnuShowHelp", "Help"},        {"submnuShowLyricsCurrentSong", "Lyrics"},
    {"submnuExport", "Export"},        {"submnuTagEditor", "FileInfo"},   {"submnuSongControls", "Controls"},
    {"submnuExit", "Exit"},
};

// captionKey finds the translation, while key is what the menu item is registered under; the two
// can differ, as with "ExportFile" and "Export". Heading rows all share the key "fOptions".
struct PopupItem {
    const char *captionKey;
    const char *caption;
    const char *key;
    const char *icon;
    bool heading;
};
const PopupItem kFilePopup[] = {
    {"FileOptions", "File Options", "fOptions", "", true},
    {"FileInfo", "&File Info", "Info", "FileInfo", false},
    {"ExportFile", "&Export file", "Export", "Export", false},
    {"RenameFile", "&Rename file", "Rename", "Rename", false},
    {"AddToPlayList", "&Add To PlayList", "AddToPlayList", "Lyrics", false},
    {"ControlOptions", "Control Options", "fOptions", "", true},
    {"PlaySong", "&Play Song", "Play", "Play", false},
    {"PauseSong", "Pa&use Song", "Pause", "Pause", false},
    {"StopSong", "&Stop Song", "Stop", "Stop", false},
};
const PopupItem kCDPopup[] = {
    {"MP3", "MP3", "fOptions", "", true},
    {"ShowMP3sOnCD", "Show MP3s On CD", "ShowCD", "", false},
    {"ListMP3sOnFile", "List MP3s on a file", "ListFile", "", false},
    {"ControlOptions", "Control Options", "fOptions", "", true},
    {"DeleteCDfromDB", "&Delete CD from database", "DelCD", "", false},
    {"RenameCD", "&Rename CD", "RenCD", "", false},
};

template <size_t N>
void addPopup(IconPopupMenu &cp, const PopupItem (&items)[N])
{
    for (const PopupItem &item : items) {
        QString caption = GetTranslation(QStringLiteral("PopUpMenu"), QString::fromLatin1(item.captionKey),
                                         QString::fromLatin1(item.caption));
        // The dash is added after the lookup, so translations hold the plain heading text.
        if (item.heading)
            caption.prepend(u'-');
        AddMenuItem(cp, caption, QString::fromLatin1(item.key), true, QString::fromLatin1(item.icon), -1);
    }
}

} // namespace

// "&File Info             Alt+3" becomes "File Info": ampersands go, then everything from "Alt+"
// on, then the padding. Other shortcut prefixes are not cut.
QString ToolTipFromCaption(const QString &caption)
{
    QString tip = caption;
    tip.remove(u'&');
    if (const qsizetype at = tip.indexOf(QLatin1String("Alt+")); at >= 0)
        tip.truncate(at);
    return tip.trimmed();
}

// Keeps the ampersand, which marks the menu's access key, so "&File Info             Alt+3"
// becomes "&File Info". A caption without "Alt+" comes back untouched, not even trimmed.
QString MenuTextFromCaption(const QString &caption)
{
    if (const qsizetype at = caption.indexOf(QLatin1String("Alt+")); at >= 0)
        return caption.left(at).trimmed();
    return caption;
}

void TranslateMenus(QMenuBar &menus, QToolBar &toolbar)
{
    const QList<QAction *> onToolbar = toolbar.actions();
    // The toolbar is walked too because a command can have a button but no menu item, as
    // submnuDuplicateEntry does.
    for (QAction *a : allItems(menus, &toolbar)) {
        const QString name = a->objectName();
        if (name.startsWith(QLatin1String("submnu"))) {
            if (name == QLatin1String("submnuLng"))
                continue; // a language item shows its file's name
            const QString key = name.mid(6);
            const QString caption = GetTranslation(QStringLiteral("OptionMenus"), key, designCaption(a));
            a->setText(MenuTextFromCaption(caption));
            // The tooltip is made from the full caption, not from the action's text, which has
            // already lost its shortcut part.
            if (onToolbar.contains(a))
                a->setToolTip(ToolTipFromCaption(GetTranslation(QStringLiteral("OptionMenus"), key, caption)));
        } else if (name.startsWith(QLatin1String("mnu"))) {
            a->setText(GetTranslation(QStringLiteral("Menus"), name.mid(3), designCaption(a)));
        }
    }
    // These buttons have no menu caption to start from, so the table supplies the default text,
    // and only their tooltip changes.
    for (const PlayerButton &b : kPlayerButtons) {
        for (QAction *a : onToolbar)
            if (a->objectName() == QLatin1String(b.button))
                a->setToolTip(GetTranslation(QStringLiteral("SongControls"), QString::fromLatin1(b.key),
                                             QString::fromLatin1(b.text)));
    }
}

void SetMenuIcons(QMenuBar &menus, const IconPopupMenu &mMenu)
{
    // Without the toolbar, only actions reachable through the menus get an icon here; submenu
    // entries such as submnuPlayList are included through their own action.
    const QList<QAction *> items = allItems(menus, nullptr);
    for (const MenuIcon &m : kMenuIcons)
        for (QAction *a : items)
            if (a->objectName() == QLatin1String(m.item))
                mMenu.SetMenuIcon(a, QString::fromLatin1(m.image));
}

// Both popups are filled in the same object one after the other, so each starts with Clear and is
// stored under its name before the next; showing one restores it by that name.
void BuildPopupMenus(IconPopupMenu &cp)
{
    cp.Clear();
    addPopup(cp, kFilePopup);
    cp.Store(QStringLiteral("Pop"));
    cp.Clear();
    addPopup(cp, kCDPopup);
    cp.Store(QStringLiteral("CD"));
}

#pragma once
// The catalogue window's texts from the language file: menu captions and
// toolbar tool tips, the player buttons, the menu icons, the two popup menus,
// the address caption and the captions of the tree's group nodes. Every
// lookup has the English design text as its default, so a change back to
// English restores the design captions.
#include <QString>

#include "catalogue/group_captions.h"

class IconPopupMenu;
class QMenuBar;
class QToolBar;

// A tool tip from a menu caption: without "&", cut before "Alt+", trimmed.
QString ToolTipFromCaption(const QString &caption);
// A menu caption as shown beside its shortcut: the "Alt+" hint that the
// caption carries is left to the shortcut column.
QString MenuTextFromCaption(const QString &caption);

// Captions and tool tips of every menu item and toolbar button. Items named
// "mnu..." and "submnu..." take their text from "Menus" and "OptionMenus";
// each keeps its design caption for later passes. The language items keep
// their file names.
void TranslateMenus(QMenuBar &menus, QToolBar &toolbar);
// The menu icons of the menu bar, through `mMenu`.
void SetMenuIcons(QMenuBar &menus, const IconPopupMenu &mMenu);
// Empties `cp` and stores the file popup "Pop" and the CD popup "CD" in it.
void BuildPopupMenus(IconPopupMenu &cp);

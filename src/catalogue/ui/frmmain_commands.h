#pragma once
// The catalogue window's menu bar and toolbar, built from one table of its
// commands. Every command is registered with the window's CommandRegistry
// under its control name, and a toolbar button shares its menu item's action.
#include <QString>
#include <QStringList>
#include <functional>

class CommandRegistry;
class IconList;
class QMainWindow;
class QMenu;
class QToolBar;

// The menus File, Tools and Help and the toolbar `TB`, on `window`.
QToolBar *BuildMenusAndToolbar(QMainWindow &window, CommandRegistry &registry, const IconList &images);

// The language files of `folder`: plain files whose name ends in ".wlg" in
// any letter case, in the order the folder lists them.
QStringList LanguageFiles(const QString &folder);
// The Language menu (`submnuSetLanguage`): "English", then a separator and
// one item per language file, captioned with its name less the extension and
// never translated; the separator is hidden when there is none. Each item is
// registered as "submnuLng:<file name>"; `choose` gets the file name, or an
// empty text for English.
void BuildLanguageMenu(QMenu &menu, CommandRegistry &registry, const QStringList &files,
                       const std::function<void(const QString &file)> &choose);

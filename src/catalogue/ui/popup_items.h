#pragma once
// Adding an item to a window's popup menu by the key of its picture, as the
// catalogue window and Reportscope build theirs.
#include <QString>

class IconPopupMenu;

// Adds the item to `cp` under `parentIndex` (-1 the top level) with the
// picture keyed `iconKey` of the popup's image list (none when empty or
// unknown); returns the new item's number.
int AddMenuItem(IconPopupMenu &cp, const QString &caption, const QString &key, bool enabled,
                const QString &iconKey, int parentIndex = -1);

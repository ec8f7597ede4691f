/*
 * Adds a popup item, turning its icon key into an image index, -1 without key or images, and a
 * negative parent into 0.
 */
#include "catalogue/ui/popup_items.h"

#include "shell/ui/icon_list.h"
#include "shell/ui/icon_popup_menu.h"

int AddMenuItem(IconPopupMenu &cp, const QString &caption, const QString &key, bool enabled,
                const QString &iconKey, int parentIndex)
{
    const int icon = iconKey.isEmpty() || !cp.images() ? -1 : cp.images()->indexOf(iconKey);
    return cp.AddItem(caption, key, icon, enabled, parentIndex < 0 ? 0 : parentIndex);
}

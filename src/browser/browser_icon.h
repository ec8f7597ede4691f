#pragma once
// Browser's own picture: the window's icon, the splash's and the menu side bar's.
#include <QIcon>

namespace browser {

QIcon BrowserIcon();

} // namespace browser

#pragma once
// What the X server holds about a window, read with xprop: the window types a
// program gave it and the actions the window manager allows on it. Only on
// Qt's xcb platform; window tests that need these skip themselves elsewhere.
#include <QStringList>
#include <QWidget>

namespace testing_support {

// The window runs on a real X server (Qt's xcb platform).
bool onXServer();
// A window manager runs on that server.
bool windowManagerRunning();
// The atoms (or the text) of the property `name` of the top-level `window`;
// empty when it has none.
QStringList xProperty(const QWidget &window, const char *name);

} // namespace testing_support

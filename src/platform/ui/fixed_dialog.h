#pragma once
// A fixed dialog: a title bar with its close button, and no minimise or
// maximise button. The window flags ask every window manager to leave those
// buttons out (the Motif hints on X); a dialog whose size is also fixed cannot
// be maximised whatever its manager draws.
class QWidget;

namespace platform {

void MakeFixedDialog(QWidget &window);

} // namespace platform

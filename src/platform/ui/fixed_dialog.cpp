#include "platform/ui/fixed_dialog.h"

#include <QWidget>

namespace platform {

void MakeFixedDialog(QWidget &window)
{
    // Only the buttons named: without the customising flag a window type may
    // bring others of its own.
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

} // namespace platform

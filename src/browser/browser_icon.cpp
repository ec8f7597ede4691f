#include "browser/browser_icon.h"

#include <QColor>

#include "shell/ui/icons.h"

namespace browser {

QIcon BrowserIcon()
{
    // Amber, as the default skin's title corner shows it.
    return ProgramPicture(QColor(0xF2, 0xA1, 0x2E), QColor(0x7A, 0x4A, 0x0C), QChar(0x266A));
}

} // namespace browser

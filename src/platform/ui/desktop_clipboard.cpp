/*
 * Passes plain text to and from the application's clipboard, where empty text clears it; needs a
 * running QGuiApplication.
 */
#include "platform/ui/desktop_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

QString DesktopClipboard::text()
{
    return QGuiApplication::clipboard()->text();
}

void DesktopClipboard::setText(const QString &text)
{
    QClipboard *board = QGuiApplication::clipboard();
    if (text.isEmpty())
        board->clear();
    else
        board->setText(text);
}

} // namespace platform

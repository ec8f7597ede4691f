// Browser: the catalogue, read only, in a window that wears a player skin.
#include <QApplication>

#include "browser/browser_program.h"
#include "browser/browser_settings.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/ui/desktop_shell.h"
#include "shell/ui/suite_dialogs.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(browser::kProgram);
    QApplication::setOrganizationName(QStringLiteral("Tunekit"));
    // The program ends by QuitProgram, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::DialogsScope dialogs(suiteDialogs());
    platform::DesktopShell desktop;
    platform::ShellScope shell(desktop);

    browser::BrowserProgram program;
    program.Main();
    return app.exec();
}

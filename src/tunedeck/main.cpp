/*
 * Sets up the Qt application, the suite's dialogs and the desktop shell, then hands the arguments
 * to TunedeckProgram. The event loop runs only when Main answers kRunning; another answer is the
 * exit status.
 */
#include <QApplication>

#include "catalogue/ui/frmmain.h"
#include "platform/shell.h"
#include "platform/ui/desktop_shell.h"
#include "shell/ui/suite_dialogs.h"
#include "tunedeck/tunedeck_program.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunedeck"));
    QApplication::setOrganizationName(QStringLiteral("Tunekit"));
    platform::DialogsScope dialogs(suiteDialogs());
    platform::DesktopShell desktop;
    platform::ShellScope shell(desktop);

    // Declared after the application and both scopes, so its windows are destroyed before them.
    TunedeckProgram program;
    const int status = program.Main(QApplication::arguments().mid(1));
    if (status != TunedeckProgram::kRunning)
        return status;
    // Closing the catalogue window ends the program, whatever else is open.
    QObject::connect(program.MainWindow(), &frmMain::unloaded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}

// Reportscope: opens an integrity report, shows its files by problem and
// makes their missing tags from their names.
#include <QApplication>

#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/ui/desktop_shell.h"
#include "reportscope/frmmain.h"
#include "reportscope/reportscope_program.h"
#include "shell/ui/suite_dialogs.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reportscope"));
    QApplication::setOrganizationName(QStringLiteral("Tunekit"));
    // Its messages show the program's picture, whichever window is active.
    QApplication::setWindowIcon(reportscope::ReportscopeIcon());
    platform::DialogsScope dialogs(suiteDialogs());
    platform::DesktopShell desktop;
    platform::ShellScope shell(desktop);

    reportscope::ReportscopeProgram program;
    const int status = program.Main(QApplication::arguments().mid(1));
    if (status != reportscope::ReportscopeProgram::kRunning)
        return status;
    // Closing the report window ends the program, whatever else is open.
    QObject::connect(program.MainWindow(), &reportscope::frmMain::unloaded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}

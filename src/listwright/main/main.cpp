// Listwright: writes the catalogue, or the selection Tunedeck prepared, as a
// text list and, when chosen, a workbook and a document in the program folder,
// then ends. Its status is 0 when it did what was asked, 1 when it failed.
#include <QApplication>
#include <QStringList>

#include "listwright/frm_list.h"
#include "listwright/listwright_settings.h"
#include "platform/ado/connection.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/ui/desktop_shell.h"
#include "shell/ui/suite_dialogs.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The listing reads each row once, in one pass: a small page cache loses
    // no time, and keeps the sort of a large catalogue from holding tens of
    // megabytes of rows before it goes to temporary files.
    ado::setPageCacheKiB(4096);
    QApplication::setApplicationName(listwright::kProgram);
    // Its messages show the program's picture, whichever window is active.
    QApplication::setWindowIcon(ListwrightIcon());
    platform::DialogsScope dialogs(suiteDialogs());
    platform::DesktopShell desktop;
    platform::ShellScope shell(desktop);
    // The command line is compared as one text, as the other programs pass it.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(u' ');
    frmList window;
    return window.Form_Load(commandLine);
}

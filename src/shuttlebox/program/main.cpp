// Shuttlebox: moves the MP3 files of a source folder into the collection,
// has Tunedeck add them and Listwright list the catalogue again, and rebuilds
// the player's playlist. "/C" opens its settings first.
#include <QApplication>

#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/ui/desktop_shell.h"
#include "shell/ui/icons.h"
#include "shell/ui/suite_dialogs.h"
#include "shuttlebox/frmmain.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Shuttlebox"));
    // Its messages show the program's picture, whichever window is active.
    QApplication::setWindowIcon(BuiltInFileTypePicture(QStringLiteral(".mp3")));
    platform::DialogsScope dialogs(suiteDialogs());
    platform::DesktopShell desktop;
    platform::ShellScope shell(desktop);

    frmMain form;
    return form.Form_Load(QApplication::arguments().mid(1).join(u' '));
}

// Upgrade: carries the catalogue MP3s.mdb into a new database made from the
// shipped template "To Upgrade.mdb", then puts it in the catalogue's place.
#include <QApplication>

#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/ui/desktop_clipboard.h"
#include "shell/ui/icons.h"
#include "shell/ui/suite_dialogs.h"
#include "upgrade/form1.h"
#include "upgrade/program_version.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Upgrade"));
    // Its messages show the program's picture, whichever window is active.
    QApplication::setWindowIcon(BuiltInFileTypePicture(QStringLiteral(".mp3")));
    platform::DialogsScope dialogs(suiteDialogs());
    platform::DesktopClipboard desktopClipboard;
    platform::ClipboardScope clipboard(desktopClipboard);

    Form1 form;
    switch (form.Form_Load(ProgramVersion())) {
    case UpgradeRun::End::Upgraded:
    case UpgradeRun::End::Converted:
    case UpgradeRun::End::Overwritten:
    case UpgradeRun::End::Declined:
        return 0;
    case UpgradeRun::End::NoTemplate:
    case UpgradeRun::End::TooOld:
    case UpgradeRun::End::NotAllCopied:
    case UpgradeRun::End::Failed:
        break;
    }
    return 1;
}

/*
 * Carries one run of the program from its command line to its exit status. Form_Load asks
 * DecideStart whether to move at once or to open the settings dialog, whose signals then drive the
 * run from inside the event loop. Both ways end in MoveThem, which reports refusals and failures
 * in a message box.
 */
#include "shuttlebox/frmmain.h"

#include <QApplication>

#include "platform/dialogs.h"
#include "shuttlebox/frmsettings.h"
#include "shuttlebox/move_them.h"
#include "shuttlebox/shuttlebox_settings.h"

frmMain::frmMain(QWidget *parent) : ProgressForm(QStringLiteral("Moving MP3s"), QStringLiteral("Moving...."), parent)
{
    setObjectName(QStringLiteral("frmMain"));
}

int frmMain::Form_Load(const QString &commandLine)
{
    const shuttle::StartDecision start = shuttle::DecideStart(commandLine);
    if (!start.showSettings)
        return MoveThem(start.source, start.target, start.reList);

    // Lives on this stack frame; exec() below does not return before exit() is called, so the
    // by-reference captures stay valid.
    frmSettings settings(windowIcon());
    QObject::connect(&settings, &frmSettings::moveRequested, &settings,
                     [&](const QString &src, const QString &tgt, bool reList) {
                         const int status = MoveThem(src, tgt, reList);
                         // Folders that cannot be used: back to the dialog.
                         if (status == Refused) {
                             hide();
                             settings.show();
                         } else {
                             QCoreApplication::exit(status);
                         }
                     });
    QObject::connect(&settings, &frmSettings::closedByUser, &settings, [] { QCoreApplication::exit(Done); });
    hide();
    settings.show();
    return QApplication::exec();
}

// Taken by value because MoveRun::MoveThem appends the trailing "/" to the strings it is given.
int frmMain::MoveThem(QString src, QString tgt, bool reList)
{
    MoveRun run(*this);
    const MoveRun::Outcome out = run.MoveThem(src, tgt, reList);
    if (!out.refusal.isEmpty()) {
        platform::MsgBox(out.refusal, platform::vbOKOnly | platform::vbExclamation);
        return Refused;
    }
    if (out.failures.isEmpty())
        return Done;
    platform::MsgBox(FailuresText(out.failures), platform::vbOKOnly | platform::vbExclamation);
    return Failures;
}

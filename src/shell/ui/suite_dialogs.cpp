/*
 * Opens the folder picker over the active window and hands out one shared SuiteDialogs, built on
 * the first call.
 */
#include "shell/ui/suite_dialogs.h"

#include <QApplication>

#include "shell/ui/frmExportFile.h"

QString SuiteDialogs::chooseFolder(const QString &title, const QString &startDir)
{
    frmExportFile picker(QApplication::activeWindow());
    if (!title.isEmpty())
        picker.setTitle(title);
    return picker.SelectDir(startDir);
}

platform::Dialogs &suiteDialogs()
{
    static SuiteDialogs dialogs;
    return dialogs;
}

#pragma once
// The dialogs every program of the suite installs at start-up: Qt's message,
// input and file dialogs, and the suite's own folder picker ("Select Dir")
// wherever a folder is chosen.
#include "platform/ui/qt_dialogs.h"

class SuiteDialogs : public platform::QtDialogs {
public:
    // The folder picker, opened on `startDir`; `title` replaces its caption.
    QString chooseFolder(const QString &title, const QString &startDir) override;
};

platform::Dialogs &suiteDialogs();

#include "shell/ui/suite_dialogs.h"

#include "platform/ui/qt_dialogs.h"

platform::Dialogs &suiteDialogs()
{
    static platform::QtDialogs dialogs;
    return dialogs;
}

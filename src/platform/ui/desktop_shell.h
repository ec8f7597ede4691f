#pragma once
#include "platform/shell.h"

namespace platform {

// The desktop's own handlers (QDesktopServices) for links and files.
class DesktopShell final : public Shell {
public:
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override;
    ProgramEnd startProgramAndWait(const QString &program, const QStringList &arguments, int waitMs,
                                   const QString &workingFolder) override;
};

} // namespace platform

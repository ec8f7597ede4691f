#pragma once
#include "platform/clipboard.h"

namespace platform {

// The desktop's clipboard (QClipboard). What a program puts there is the
// program's own: most desktops drop it when the program ends, unless a
// clipboard manager keeps it.
class DesktopClipboard final : public Clipboard {
public:
    QString text() override;
    void setText(const QString &text) override;
};

} // namespace platform

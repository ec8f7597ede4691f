#pragma once
// The one seam to the desktop's clipboard. Programs install the desktop's own
// (platform/ui/desktop_clipboard.h); tests install a double and read what was
// put there. Until one is installed the clipboard is a text kept in memory.
#include <QString>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() = 0;
    // Replaces whatever the clipboard held; an empty text empties it.
    virtual void setText(const QString &text) = 0;
};

Clipboard &clipboard();

// Installs `c` for the scope's lifetime, restoring the previous one after.
class ClipboardScope {
public:
    explicit ClipboardScope(Clipboard &c);
    ~ClipboardScope();
    ClipboardScope(const ClipboardScope &) = delete;
    ClipboardScope &operator=(const ClipboardScope &) = delete;

private:
    Clipboard *previous_;
};

} // namespace platform

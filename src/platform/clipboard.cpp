/*
 * Keeps one process-wide pointer to the clipboard in use, which ClipboardScope swaps and puts
 * back, so nested scopes must end in reverse order.
 */
#include "platform/clipboard.h"

namespace platform {
namespace {

class MemoryClipboard final : public Clipboard {
public:
    QString text() override { return text_; }
    void setText(const QString &text) override { text_ = text; }

private:
    QString text_;
};

MemoryClipboard memory;
Clipboard *current = &memory;

} // namespace

Clipboard &clipboard()
{
    return *current;
}

ClipboardScope::ClipboardScope(Clipboard &c) : previous_(current)
{
    current = &c;
}

ClipboardScope::~ClipboardScope()
{
    current = previous_;
}

} // namespace platform

#include "platform/eventloop.h"

#include <QCoreApplication>

#include "platform/dialogs.h"

namespace platform {
namespace {
int busyDepth = 0;
}

void yieldEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

BusyCursor::BusyCursor()
{
    if (busyDepth++ == 0)
        dialogs().setBusy(true);
}

BusyCursor::~BusyCursor()
{
    if (--busyDepth == 0)
        dialogs().setBusy(false);
}

} // namespace platform

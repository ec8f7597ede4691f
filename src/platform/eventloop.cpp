/*
 * Two counters, one for holds and one for busy scopes, make both kinds of guard nest: yields
 * resume when the last hold ends, and only the outermost busy scope switches the dialogs' busy
 * state.
 */
#include "platform/eventloop.h"

#include <QCoreApplication>

#include "platform/dialogs.h"

namespace platform {
namespace {
int busyDepth = 0;
int heldDepth = 0;
} // namespace

void yieldEvents()
{
    if (heldDepth == 0)
        yieldEventsNow();
}

void yieldEventsNow()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

HeldYields::HeldYields()
{
    ++heldDepth;
}

HeldYields::~HeldYields()
{
    --heldDepth;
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

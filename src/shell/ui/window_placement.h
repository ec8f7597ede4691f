#pragma once
// Putting a program's main window where it was: the placement saved under
// "Preferences" (Left, Top, Width, Height in twips), else the last placement
// that was laid out without error ("Last Safe Configuration", copied back into
// "Preferences"), else the built-in one. Each is tried once, so restoring can
// never loop, and the window is always shown. Tunedeck, Reportscope and
// Browser each pass their own settings name.
#include <QList>
#include <QRect>
#include <QString>

#include "shell/app_settings.h"

class QWidget;

// Whether a placement can be shown: it has a size and some of it lies on one
// of `screens` (pixel geometries).
bool PlacementFitsScreens(const WindowPlacement &placement, const QList<QRect> &screens);
// The geometries of the screens now attached.
QList<QRect> ScreenGeometries();

struct PlacementChoice {
    enum Source { Saved, LastSafe, BuiltIn };
    WindowPlacement placement;
    Source source = Saved;
};
// The placement to restore for `program` on `screens`, `defaults` standing for
// the keys that are absent. Falling back to the last safe placement copies it
// into "Preferences" first (Width, Height, Top, Left), as the saved one is
// replaced for good.
PlacementChoice ChooseStartPlacement(const QString &program, const QList<QRect> &screens,
                                     const WindowPlacement &defaults = WindowPlacement{});

// The window's placement in twips: its frame's position and its size.
WindowPlacement CurrentPlacement(const QWidget &window);
// Moves and sizes the window to `placement` (twips).
void ApplyPlacement(QWidget &window, const WindowPlacement &placement);
// Chooses, applies and shows; returns what was chosen.
PlacementChoice PlaceAndShow(QWidget &window, const QString &program);

// Opens `window` over its owner the first time it shows: centred on the
// owner's frame and kept on the owner's screen, not where the desktop puts
// new windows (its top-left corner, often). A window without an owner, or
// whose owner is not shown, opens where the desktop puts it.
void OpenOverOwner(QWidget &window);

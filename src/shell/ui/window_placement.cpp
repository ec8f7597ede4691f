#include "shell/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/twips.h"

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

namespace {

QRect pixelRect(const WindowPlacement &p)
{
    return platform::pixelsFromTwips(p.Left, p.Top, p.Width, p.Height);
}

} // namespace

bool PlacementFitsScreens(const WindowPlacement &placement, const QList<QRect> &screens)
{
    const QRect r = pixelRect(placement);
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    for (const QRect &screen : screens)
        if (screen.intersects(r))
            return true;
    return false;
}

QList<QRect> ScreenGeometries()
{
    QList<QRect> out;
    for (const QScreen *s : QGuiApplication::screens())
        out.append(s->geometry());
    return out;
}

PlacementChoice ChooseStartPlacement(const QString &program, const QList<QRect> &screens,
                                     const WindowPlacement &defaults)
{
    PlacementChoice choice;
    choice.placement = ReadPlacement(program, prefs::kPreferences, defaults);
    if (PlacementFitsScreens(choice.placement, screens))
        return choice;
    const WindowPlacement safe = ReadPlacement(program, prefs::kLastSafeConfiguration, defaults);
    SaveWhole(program, prefs::kPreferences, prefs::kWidth, safe.Width);
    SaveWhole(program, prefs::kPreferences, prefs::kHeight, safe.Height);
    SaveWhole(program, prefs::kPreferences, prefs::kTop, safe.Top);
    SaveWhole(program, prefs::kPreferences, prefs::kLeft, safe.Left);
    choice.placement = ReadPlacement(program, prefs::kPreferences, defaults);
    choice.source = PlacementChoice::LastSafe;
    if (PlacementFitsScreens(choice.placement, screens))
        return choice;
    choice.placement = defaults;
    choice.source = PlacementChoice::BuiltIn;
    return choice;
}

WindowPlacement CurrentPlacement(const QWidget &window)
{
    const QPoint at = window.pos();
    const QSize size = window.size();
    return {qint32(twipsFromPixels(at.x())), qint32(twipsFromPixels(at.y())),
            qint32(twipsFromPixels(size.width())), qint32(twipsFromPixels(size.height()))};
}

void ApplyPlacement(QWidget &window, const WindowPlacement &placement)
{
    const QRect r = pixelRect(placement);
    window.resize(qMax(1, r.width()), qMax(1, r.height()));
    window.move(r.topLeft());
}

PlacementChoice PlaceAndShow(QWidget &window, const QString &program)
{
    const QList<QRect> screens = ScreenGeometries();
    PlacementChoice choice = ChooseStartPlacement(program, screens);
    ApplyPlacement(window, choice.placement);
    // The built-in placement itself may lie off a small or moved screen: the
    // window then opens on the primary screen, never out of sight.
    if (choice.source == PlacementChoice::BuiltIn && !screens.isEmpty()
        && !PlacementFitsScreens(choice.placement, screens)) {
        const QRect screen = screens.front();
        window.resize(window.size().boundedTo(screen.size()));
        window.move(screen.topLeft());
    }
    window.show();
    return choice;
}

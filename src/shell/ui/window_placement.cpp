/*
 * Restores, measures and centres windows, converting between saved twips and screen pixels. At
 * start-up PlaceAndShow gathers the screens, lets ChooseStartPlacement pick a placement, applies
 * it and shows the window. ChooseStartPlacement writes settings only when the saved placement fits
 * no screen. OpenOverOwner is a separate path: it attaches an OverOwner event filter that acts
 * once, at the window's first show.
 */
#include "shell/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>

#include "platform/twips.h"

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

namespace {

QRect pixelRect(const WindowPlacement &p)
{
    return platform::pixelsFromTwips(p.Left, p.Top, p.Width, p.Height);
}

// Where a window of size `window` lies centred on `owner`, inside `screen`
// (pixel geometries of frames): its top-left corner.
QPoint CentredOver(const QRect &owner, const QSize &window, const QRect &screen)
{
    // An owner at (100, 100) of 800 by 600 and a window of 400 by 300 give (300, 250) when the
    // screen has room.
    QRect placed(QPoint(0, 0), window);
    placed.moveCenter(owner.center());
    // Inside the screen, its top-left corner first when it is the larger.
    const int left = std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - placed.width()));
    // QRect's bottom() is the last row inside, hence the + 1: on a screen of 1080 rows from 0 it
    // is 1079, and a window 300 high starts at 780 at the lowest.
    const int top = std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - placed.height()));
    return {left, top};
}

// Places its window over the owner as the window first shows, before the
// desktop maps it, then goes.
class OverOwner : public QObject {
public:
    // The window is the filter's parent, so a window destroyed without ever being shown takes the
    // filter with it.
    explicit OverOwner(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous show events come from the window system, such as a restore from the
        // minimised state, and must not use up the one placing.
        if (event->type() == QEvent::Show && !static_cast<QShowEvent *>(event)->spontaneous()) {
            auto *window = static_cast<QWidget *>(watched);
            placeOverOwner(*window);
            window->removeEventFilter(this);
            // Deleting at once would destroy the object while its own eventFilter is still
            // running.
            deleteLater();
        }
        // The event goes on to the window, which still needs it to show itself.
        return false;
    }

private:
    static void placeOverOwner(QWidget &window)
    {
        // The parent may be a control inside a window, so the frame to centre on is that of its
        // top-level window.
        const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible())
            return;
        const QScreen *screen = owner->screen();
        const QRect area = screen ? screen->availableGeometry() : owner->frameGeometry();
        window.move(CentredOver(owner->frameGeometry(), window.frameGeometry().size(), area));
    }
};

} // namespace

bool PlacementFitsScreens(const WindowPlacement &placement, const QList<QRect> &screens)
{
    const QRect r = pixelRect(placement);
    // Tested first because QRect::intersects turns a negative size round and could accept such a
    // rectangle.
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
    // Read back instead of taken from `safe`, so the fit test judges what the settings now hold.
    choice.placement = ReadPlacement(program, prefs::kPreferences, defaults);
    choice.source = PlacementChoice::LastSafe;
    if (PlacementFitsScreens(choice.placement, screens))
        return choice;
    // The defaults are neither saved nor tested here; PlaceAndShow tests them against the screens
    // itself.
    choice.placement = defaults;
    choice.source = PlacementChoice::BuiltIn;
    return choice;
}

WindowPlacement CurrentPlacement(const QWidget &window)
{
    // The position includes the frame and the size leaves it out, which matches move and resize in
    // ApplyPlacement, so saving and restoring does not make the window grow by its frame.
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
        // Shrunk to the screen where larger, each side by itself: 1000 by 500 on a screen of 800
        // by 600 becomes 800 by 500.
        window.resize(window.size().boundedTo(screen.size()));
        window.move(screen.topLeft());
    }
    window.show();
    return choice;
}

void OpenOverOwner(QWidget &window)
{
    // To be called before the window shows; on one already visible the filter waits for the next
    // show.
    new OverOwner(window);
}

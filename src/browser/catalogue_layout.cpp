/*
 * Computes the catalogue window's geometry in twips and converts it to pixels for the widgets.
 * Neither function keeps state or touches a widget. frmBrowser stores the width DraggedTreeWidth
 * returns and passes it to LayOutCatalogue at the next redraw.
 */
#include "browser/catalogue_layout.h"

#include <algorithm>
#include <cmath>

#include "browser/skin_scrolling.h"
#include "platform/twips.h"

namespace browser {

namespace {

QRect pixels(qint64 left, qint64 top, qint64 width, qint64 height)
{
    return platform::pixelsFromTwips(left, top, width, height);
}

} // namespace

CatalogueLayout LayOutCatalogue(QSize windowPixels, qint32 InitialTVWidth)
{
    using scrolling::kTrackWidth;
    const qint64 w = platform::twipsFromPixels(windowPixels.width());
    const qint64 h = platform::twipsFromPixels(windowPixels.height());
    const qint64 treeTop = 30;
    const qint64 working = h - treeTop;
    // 64 bits keep a very large stored width from overflowing the sums below.
    const qint64 iw = InitialTVWidth;
    const qint64 s = kSeparatorTwips;

    CatalogueLayout l;
    l.separator = pixels(iw, 0, s, working + 300);
    // The right edge lies 100 twips past the separator's left: 3100 for a tree width of 3000.
    l.treeTrack = pixels(iw - kTrackWidth + 100, 0, kTrackWidth, working + 60);
    l.listTrack = pixels(w - kTrackWidth + 80, 0, kTrackWidth, working + 60);
    // A tree width of 3000 gives 3165, so `fits` then needs a window at least 2815 twips wide.
    const qint64 listLeft = iw + s + 120;
    // Each view ends where its track begins; the list's top border lies above the window.
    const int treeLeft = platform::pixelsFromTwips(30);
    l.tree = QRect(treeLeft, platform::pixelsFromTwips(treeTop), std::max(0, l.treeTrack.left() - treeLeft),
                   std::max(0, windowPixels.height() - platform::pixelsFromTwips(treeTop)));
    const int listPixels = platform::pixelsFromTwips(listLeft);
    const int listWidth = std::max(0, l.listTrack.left() - listPixels);
    l.columnTrack = QRect(listPixels, platform::pixelsFromTwips(h - kTrackWidth + 80), listWidth,
                          platform::pixelsFromTwips(kTrackWidth));
    const int listTop = platform::pixelsFromTwips(-45);
    l.list = QRect(listPixels, listTop, listWidth, std::max(0, l.columnTrack.top() - listTop));
    l.trackPictureHeight = int(working + 120);
    // The list's width and the parts' heights as the window gives them: a
    // negative one has no room.
    l.fits = w - listLeft + 350 >= 0 && working + 60 >= 0;
    return l;
}

qint32 DraggedTreeWidth(qint32 separatorLeft, double x, qint32 windowWidth)
{
    // `x` is negative left of the separator: 3000 and -150 give 2850. Limits are tested before the
    // cast, while the value is still a double.
    const double width = std::nearbyint(separatorLeft + x);
    if (width < 0)
        return 0;
    if (width > windowWidth)
        return windowWidth - kSeparatorTwips;
    return qint32(width);
}

} // namespace browser

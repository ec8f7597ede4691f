#include "browser/catalogue_layout.h"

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
    const qint64 iw = InitialTVWidth;
    const qint64 s = kSeparatorTwips;

    CatalogueLayout l;
    l.separator = pixels(iw, 0, s, working + 300);
    l.treeTrack = pixels(iw - kTrackWidth + 100, 0, kTrackWidth, working + 60);
    l.listTrack = pixels(w - kTrackWidth + 80, 0, kTrackWidth, working + 60);
    const qint64 listLeft = iw + s + 120;
    // Each view ends where its track begins; the list's top border lies above the window.
    l.tree = QRect(platform::pixelsFromTwips(30), platform::pixelsFromTwips(treeTop),
                   l.treeTrack.left() - platform::pixelsFromTwips(30), windowPixels.height() - platform::pixelsFromTwips(treeTop));
    l.list = QRect(platform::pixelsFromTwips(listLeft), platform::pixelsFromTwips(-45), 0,
                   windowPixels.height() + platform::pixelsFromTwips(45));
    l.list.setRight(l.listTrack.left() - 1);
    l.trackPictureHeight = int(working + 120);
    l.fits = iw >= 0 && l.tree.width() >= 0 && l.list.width() > 0 && working > 0;
    return l;
}

qint32 DraggedTreeWidth(qint32 separatorLeft, double x, qint32 windowWidth)
{
    const double width = std::nearbyint(separatorLeft + x);
    if (width < 0)
        return 0;
    if (width > windowWidth)
        return windowWidth - kSeparatorTwips;
    return qint32(width);
}

} // namespace browser

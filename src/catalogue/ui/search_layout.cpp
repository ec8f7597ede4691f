/*
 * Computes the search window's rectangles and options width from plain numbers. Layout places
 * everything for a given width, while the other functions supply that width after a resize, a
 * separator drag or a read of the setting.
 */
#include "catalogue/ui/search_layout.h"

#include "catalogue/ui/frame_layout.h"

namespace search_layout {

Geometry Layout(const Input &in)
{
    Geometry g;
    int ow = in.optionsWidth < 1 ? in.storedOptionsWidth : in.optionsWidth;
    // The options side is laid out at its width even while closed, so that it
    // opens as it was.
    g.closeTree = QRect(0, 0, ow, kTitleHeight);
    g.closeLabel = QRect(ow - in.closeLabelWidth - kCloseMargin, 0, in.closeLabelWidth, kTitleHeight);
    g.options = QRect(0, kTitleHeight, ow, in.bottom - kTitleHeight);
    g.textWidth = ow - kTextMargin;
    g.optionsVisible = in.optionsOpen;
    // Closed, the separator spans -30 to 15, so a strip of 15 twips stays in view and the frame
    // starts at 15. Fed back as input, -30 is below 1 and brings the stored width into use.
    if (!in.optionsOpen)
        ow = kClosedOptionsWidth;
    g.optionsWidth = ow;

    g.separator = QRect(ow, 0, kSeparatorWidth, in.bottom);
    const int left = ow + kSeparatorWidth;
    g.borders = QRect(left, 0, in.width - left, in.bottom);
    if (in.webStyle) {
        g.web = QRect(0, 0, in.webWidth, in.bottom);
        g.list = QRect(g.web.width(), 0, g.borders.width() - g.web.width(), in.bottom);
    } else {
        g.list = QRect(0, 0, g.borders.width(), in.bottom);
    }
    return g;
}

int NarrowedOptionsWidth(int width, int optionsWidth)
{
    return width - optionsWidth < kMinResultsWidth ? width - kMinResultsWidth : optionsWidth;
}

std::optional<int> DraggedOptionsWidth(int optionsWidth, int separatorLeft, double mouseX, int width, bool webStyle,
                                       int webWidth)
{
    // With a window of 9495 and a pane of 2880, moves right stop above 4630.5 (0.7 of 6615) and
    // moves left below 2848.5 (0.3 of 9495).
    const double room = webStyle ? width - webWidth : width;
    if (mouseX > 0 && optionsWidth > 0.7 * room)
        return std::nullopt;
    if (mouseX < 0 && optionsWidth < 0.3 * width)
        return std::nullopt;
    return frame::DraggedTreeWidth(separatorLeft, mouseX, width, kSeparatorWidth);
}

int StoredOptionsWidth(int setting)
{
    return setting < 1000 ? 3180 : setting;
}

} // namespace search_layout

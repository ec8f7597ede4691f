#include "catalogue/ui/frame_layout.h"

#include <cmath>

namespace frame {

std::optional<Geometry> Layout(const Input &in)
{
    Geometry g;
    const int wt = in.treeWidth;
    const int top = in.addressVisible ? in.addressHeight : 0;
    // The tree starts a little under the address row; everything below ends
    // a little above the status bar.
    const int contentTop = top + 100;
    const int height = in.scaleHeight - contentTop - 60;
    if (wt < 0 || height < 0)
        return std::nullopt;
    if (in.addressVisible)
        g.address = QRect(30, 0, in.scaleWidth - 60, in.addressHeight);
    g.tree = QRect(0, contentTop, wt, height);
    g.separator = QRect(wt, contentTop, kSeparatorWidth, height);
    const int bordersLeft = wt + kSeparatorWidth;
    g.borders = QRect(bordersLeft, contentTop, in.scaleWidth - bordersLeft - 30, height);
    if (g.borders.width() < 0 || g.address.width() < 0)
        return std::nullopt;
    g.webVisible = in.webStyle;
    // The list's left and top edges lie under the frame's, so its own border
    // does not double the frame's; beside the pane it starts just inside the
    // pane's right edge.
    const int listLeft = in.webStyle ? in.webWidth - 40 : -45;
    const int listWidth = g.borders.width() - listLeft - (in.webStyle ? 30 : 0);
    if (listWidth < 0)
        return std::nullopt;
    if (in.webStyle)
        g.web = QRect(0, 0, in.webWidth, height + 120);
    // Its bottom edge meets the frame's, level with the tree's.
    g.list = QRect(listLeft, -45, listWidth, g.borders.height() + 45);
    return g;
}

int DraggedTreeWidth(int separatorLeft, double mouseX, int scaleWidth, int separatorWidth)
{
    const long long wanted = std::llround(separatorLeft + mouseX);
    if (wanted < 0)
        return 0;
    if (wanted > scaleWidth)
        return scaleWidth - separatorWidth;
    return int(wanted);
}

PanelWidths StatusPanels(int scaleWidth, int aboutTextWidth)
{
    PanelWidths w;
    w.about = aboutTextWidth + 300;
    w.blank = scaleWidth - w.playing - w.about - w.playingStatus - 200;
    if (w.blank < 0)
        w.blank = 0;
    return w;
}

} // namespace frame

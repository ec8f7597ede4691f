/*
 * Converts between thumb places and scroll values, and describes the effect of a key as data for
 * the caller to apply. ThumbForValue and ValueForThumb measure the same travel, from kThumbTop to
 * BottomThumbTop, and both use ClampThumb, so they undo each other up to rounding. Nothing is
 * stored between calls.
 */
#include "browser/skin_scrolling.h"

#include <QChar>
#include <Qt>
#include <algorithm>
#include <cmath>

namespace browser::scrolling {

int BottomThumbTop(int trackHeight, int thumbHeight)
{
    return trackHeight - thumbHeight - 75;
}

int ClampThumb(int top, int trackHeight, int thumbHeight)
{
    // On a track of 3000 the lowest place is 2655, but only tops from 2660 on are put there; 2656
    // to 2659 stay. On a track too short for the thumb the next test wins and gives kThumbTop.
    if (top + thumbHeight + 70 >= trackHeight)
        top = BottomThumbTop(trackHeight, thumbHeight);
    return top < kThumbTop ? kThumbTop : top;
}

int ThumbForValue(int value, int maximum, int trackLength)
{
    if (maximum <= 0)
        return kThumbTop;
    const double share = std::clamp(double(value) / maximum, 0.0, 1.0);
    // Value 25 of 100 on a track of 3000: the travel is 2635, a quarter of it rounds to 659, and
    // the thumb stands at 679.
    const int travel = std::max(0, BottomThumbTop(trackLength) - kThumbTop);
    return ClampThumb(kThumbTop + int(std::lround(share * travel)), trackLength);
}

int ValueForThumb(int thumbTop, int maximum, int trackLength)
{
    const int travel = BottomThumbTop(trackLength) - kThumbTop;
    if (maximum <= 0 || travel <= 0)
        return 0;
    const double share = double(ClampThumb(thumbTop, trackLength) - kThumbTop) / travel;
    // ClampThumb lets a top a few twips past the lowest place stand, which makes the share
    // slightly more than 1, so it is limited before scaling.
    return int(std::lround(std::clamp(share, 0.0, 1.0) * maximum));
}

KeyEffect TreeKey(int key)
{
    KeyEffect e;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        e.pages = key == Qt::Key_PageUp ? -1 : 1;
        e.passOn = false;
        break;
    case Qt::Key_End:
        e.move = ThumbMove::Bottom;
        e.onlyWhenScrollable = true;
        e.scrollToEnd = true;
        break;
    case Qt::Key_Home:
        e.move = ThumbMove::Top;
        e.scrollToStart = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The view handles the arrow itself, so the thumb can only be placed after it has moved.
        e.followSoon = true;
        break;
    default:
        break;
    }
    return e;
}

KeyEffect ListKey(int key)
{
    KeyEffect e = TreeKey(key);
    // Home and End only scroll the list, its selection left where it is.
    if (key == Qt::Key_End || key == Qt::Key_Home)
        e.passOn = false;
    return e;
}

bool SearchesList(QChar c)
{
    return c.unicode() >= u'!' && c.unicode() < u'z';
}

int MovedThumb(ThumbMove move, int top, int trackHeight)
{
    switch (move) {
    case ThumbMove::Bottom:
        return BottomThumbTop(trackHeight);
    case ThumbMove::Top:
        return kThumbTop;
    case ThumbMove::None:
        break;
    }
    return top;
}

int PagedRow(int first, int whole, int pages)
{
    // With 8 whole rows, a page down from row 10 gives 17 and a page up gives 3. Near the ends the
    // result can be negative or too large.
    return first + pages * std::max(1, whole - 1);
}

} // namespace browser::scrolling

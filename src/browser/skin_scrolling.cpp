#include "browser/skin_scrolling.h"

#include <QChar>
#include <Qt>
#include <cmath>

#include "platform/twips.h"

namespace browser::scrolling {

namespace {

constexpr int kTwips = platform::kTwipsPerPixel;

} // namespace

int BottomThumbTop(int trackHeight, int thumbHeight)
{
    return trackHeight - thumbHeight - 75;
}

int ClampThumb(int top, int trackHeight, int thumbHeight)
{
    if (top + thumbHeight + 70 >= trackHeight)
        top = BottomThumbTop(trackHeight, thumbHeight);
    return top < kThumbTop ? kThumbTop : top;
}

float TreeThumbRange(int trackHeight, int thumbHeight)
{
    return float(trackHeight - 60 - thumbHeight) / kTwips;
}

float ListThumbRange(int trackHeight, int thumbHeight)
{
    return float(trackHeight - 30 - 20 - (thumbHeight - 17));
}

bool TreeCanScroll(qint32 CantNodes, int trackHeight)
{
    return qint64(CantNodes) * kTreeRowPixels * kTwips >= trackHeight;
}

bool ListCanScroll(qint32 items, int trackHeight)
{
    return qint64(items) * kListRowPixels * kTwips >= trackHeight;
}

qint32 TreeRowsFromThumb(qint32 TVScrollRows, float TVThumbRange, int thumbTop)
{
    if (TVScrollRows <= 0 || TVThumbRange <= 0)
        return 0;
    return qint32(std::nearbyint(double(TVScrollRows) / TVThumbRange * (double(thumbTop) / kTwips)));
}

qint32 ListRowFromThumb(qint32 items, float LVThumbRange, int thumbTop)
{
    if (items <= 0 || LVThumbRange <= 0)
        return 0;
    return qint32(std::floor(double(items) / LVThumbRange * thumbTop));
}

int TreeThumbTop(qint32 row, float TVThumbRange, qint32 TVScrollRows, int trackHeight)
{
    if (TVScrollRows <= 0)
        return kThumbTop;
    const double top = double(kTwips) * row * TVThumbRange / TVScrollRows;
    return ClampThumb(int(std::lround(std::min(top, 1e9))), trackHeight);
}

int ListThumbTop(qint32 items, qint32 firstVisible, int listHeight, float LVThumbRange, int trackHeight)
{
    if (items <= 0)
        return kThumbTop;
    const qint32 visible = qint32(std::nearbyint(double(listHeight) / (kTwips * kListRowPixels)));
    const qint32 last = visible + firstVisible;
    int top = ClampThumb(int(std::lround(double(last) * LVThumbRange / items)), trackHeight);
    if (last >= items)
        top = BottomThumbTop(trackHeight);
    if (items < visible || firstVisible == 1)
        top = kThumbTop;
    return top;
}

KeyEffect TreeKey(int key)
{
    KeyEffect e;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        e.move = key == Qt::Key_PageUp ? ThumbMove::PageUp : ThumbMove::PageDown;
        e.onlyWhenScrollable = true;
        e.scrollFromThumb = true;
        e.passOn = false;
        break;
    case Qt::Key_End:
        e.move = ThumbMove::Bottom;
        e.onlyWhenScrollable = true;
        break;
    case Qt::Key_Home:
        e.move = ThumbMove::Top;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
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
    if (key == Qt::Key_End) {
        e.scrollToEnd = true;
        e.passOn = false;
    } else if (key == Qt::Key_Home) {
        e.scrollToStart = true;
        e.passOn = false;
    }
    return e;
}

bool SearchesList(QChar c)
{
    return c.unicode() >= u'!' && c.unicode() < u'z';
}

int MovedThumb(ThumbMove move, int top, int trackHeight)
{
    switch (move) {
    case ThumbMove::PageUp:
        return top - kPageStep;
    case ThumbMove::PageDown:
        return top + kPageStep;
    case ThumbMove::Bottom:
        return BottomThumbTop(trackHeight);
    case ThumbMove::Top:
        return kThumbTop;
    case ThumbMove::None:
        break;
    }
    return top;
}

} // namespace browser::scrolling

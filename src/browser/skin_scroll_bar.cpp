/*
 * Turns mouse input into signals measured in twips along the track, and paints track and thumb
 * from the skin's pieces. The thumb is a child picture whose events pass through eventFilter,
 * while presses beside it reach the bar's own handlers. No handler here moves the thumb or
 * repaints it as pressed: whoever listens to the signals has to call setThumbOffset and
 * paintThumb.
 */
#include "browser/skin_scroll_bar.h"

#include <QMouseEvent>
#include <QTransform>
#include <cmath>

#include "browser/skin_layout.h"
#include "browser/skin_scrolling.h"
#include "platform/twips.h"

namespace browser {

SkinScrollBar::SkinScrollBar(const QString &name, QWidget *parent, Qt::Orientation orientation)
    : SkinPicture(name, parent), orientation_(orientation), thumb_(new SkinPicture(name + QStringLiteral("Thumb"), this))
{
    using namespace scrolling;
    const QRect standing = platform::pixelsFromTwips(kThumbLeft, kThumbTop, kThumbWidth, kThumbHeight);
    // Lying across, x and y swap and so do width and height: the 8 x 18 pixel thumb becomes 18 x
    // 8.
    thumb_->setGeometry(orientation_ == Qt::Vertical
                            ? standing
                            : QRect(standing.y(), standing.x(), standing.height(), standing.width()));
    thumb_->installEventFilter(this);
    thumbOffset_ = kThumbTop;
}

void SkinScrollBar::setThumbOffset(int twips)
{
    // The twips are kept as given, because reading them back from the widget's whole pixels would
    // lose the remainder. No limit is applied here, so a caller that needs one clamps first.
    thumbOffset_ = twips;
    const int pixels = platform::pixelsFromTwips(twips);
    if (orientation_ == Qt::Vertical)
        thumb_->move(thumb_->x(), pixels);
    else
        thumb_->move(pixels, thumb_->y());
}

int SkinScrollBar::trackLength() const
{
    return int(platform::twipsFromPixels(orientation_ == Qt::Vertical ? height() : width()));
}

int SkinScrollBar::along(QPointF point) const
{
    const double pixels = orientation_ == Qt::Vertical ? point.y() : point.x();
    return int(std::lround(pixels * platform::kTwipsPerPixel));
}

QImage SkinScrollBar::piece(const QImage &pledit, const QRect &rect) const
{
    const QImage cut = pledit.copy(rect);
    return orientation_ == Qt::Vertical ? cut : cut.transformed(QTransform().rotate(90));
}

void SkinScrollBar::paintTrack(const QImage &pledit, int pictureLength)
{
    const QImage tile = piece(pledit, SourceOf(SkinPiece::TrackLV, 0).rect);
    // 3000 twips make 200 pixels. The 0 passed for the other side keeps the tile's own size there,
    // and a pictureLength of 0 would do the same along the track.
    const double length = double(pictureLength) / platform::kTwipsPerPixel;
    if (orientation_ == Qt::Vertical)
        CropImage(*this, tile, 0, 0, tile.height(), tile.width(), 0, 0, length, 0);
    else
        CropImage(*this, tile, 0, 0, tile.height(), tile.width(), 0, 0, 0, length);
}

void SkinScrollBar::paintThumb(const QImage &pledit, bool pressed)
{
    const QImage image = piece(pledit, SourceOf(pressed ? SkinPiece::ThumbPressed : SkinPiece::Thumb, 0).rect);
    CropImage(*thumb_, image, 0, 0, image.height(), image.width(), 0, 0, 0, 0);
}

void SkinScrollBar::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT trackPressed(along(event->position()));
}

void SkinScrollBar::mouseReleaseEvent(QMouseEvent *)
{
    Q_EMIT trackReleased();
}

bool SkinScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != thumb_)
        return SkinPicture::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressed_ = true;
        Q_EMIT thumbPressedAt();
        // Consumed, so that the press does not travel on to the bar and count as a press on the
        // track too.
        return true;
    case QEvent::MouseMove:
        // The thumb moves under the pointer, so the point is taken in the bar's coordinates. With
        // the button held it can lie outside the track and give a value below 0 or past
        // trackLength().
        if (pressed_)
            Q_EMIT thumbHeld(along(thumb_->mapTo(this, static_cast<QMouseEvent *>(event)->position())));
        return true;
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        Q_EMIT thumbReleased();
        return true;
    default:
        return SkinPicture::eventFilter(watched, event);
    }
}

} // namespace browser

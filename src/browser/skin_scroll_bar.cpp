#include "browser/skin_scroll_bar.h"

#include <QMouseEvent>

#include "browser/skin_layout.h"
#include "browser/skin_scrolling.h"
#include "platform/twips.h"

namespace browser {

namespace {

int twips(double pixels)
{
    return int(std::lround(pixels * platform::kTwipsPerPixel));
}

} // namespace

SkinScrollBar::SkinScrollBar(const QString &name, QWidget *parent)
    : SkinPicture(name, parent), thumb_(new SkinPicture(name + QStringLiteral("Thumb"), this))
{
    using namespace scrolling;
    thumb_->setGeometry(platform::pixelsFromTwips(kThumbLeft, kThumbTop, kThumbWidth, kThumbHeight));
    thumb_->installEventFilter(this);
    thumbTop_ = kThumbTop;
}

void SkinScrollBar::setThumbTop(int top)
{
    thumbTop_ = top;
    thumb_->move(thumb_->x(), platform::pixelsFromTwips(top));
}

int SkinScrollBar::trackHeight() const
{
    return int(platform::twipsFromPixels(height()));
}

void SkinScrollBar::paintTrack(const QImage &pledit, int pictureHeight)
{
    const QRect tile = SourceOf(SkinPiece::TrackLV, 0).rect;
    CropImage(*this, pledit, tile.x(), tile.y(), tile.height(), tile.width(), 0, 0,
              double(pictureHeight) / platform::kTwipsPerPixel, 0);
}

void SkinScrollBar::paintThumb(const QImage &pledit, bool pressed)
{
    const QRect piece = SourceOf(pressed ? SkinPiece::ThumbPressed : SkinPiece::Thumb, 0).rect;
    CropImage(*thumb_, pledit, piece.x(), piece.y(), piece.height(), piece.width(), 0, 0, 0, 0);
}

void SkinScrollBar::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT trackPressed(twips(event->position().y()));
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
        return true;
    case QEvent::MouseMove:
        if (pressed_)
            Q_EMIT thumbHeld(twips(thumb_->mapTo(this, static_cast<QMouseEvent *>(event)->position()).y()));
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

/*
 * Keeps the picture in an off-screen image that paintEvent copies to the screen, so a repaint
 * needs no skin bitmap. CropImage paints into that image through canvas(), then asks for the
 * repaint.
 */
#include "browser/skin_picture.h"

#include <QPainter>

namespace browser {

SkinPicture::SkinPicture(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage &SkinPicture::canvas()
{
    // A box with no width or height still gets a 1 x 1 image, since QPainter cannot paint on a
    // null one.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (canvas_.size() != size) {
        canvas_ = QImage(size, QImage::Format_RGB32);
        canvas_.fill(Qt::black);
    }
    return canvas_;
}

void SkinPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

void CropImage(SkinPicture &dest, const QImage &source, double X1, double Y1, double Height1, double Width1,
               double X2, double Y2, double Height2, double Width2)
{
    if (Height2 == 0)
        Height2 = Height1;
    if (Width2 == 0)
        Width2 = Width1;
    QPainter p(&dest.canvas());
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(X2, Y2, Width2, Height2), source, QRectF(X1, Y1, Width1, Height1));
    p.end();
    dest.update();
}

} // namespace browser

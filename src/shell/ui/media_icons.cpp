/*
 * Pairs each MediaIcon value with a theme name and a drawing. MediaIconFor looks the name up in
 * the theme and turns to BuiltInMediaIcon when the result is null; draw then paints the shape
 * afresh, as nothing is cached. A new value needs a case in both switches, or it has no theme name
 * and its drawing stays fully transparent.
 */
#include "shell/ui/media_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QString themeName(MediaIcon which)
{
    // Leaving out a default lets a compiler warn when a value has no case.
    switch (which) {
    case MediaIcon::Previous: return QStringLiteral("media-skip-backward");
    case MediaIcon::Play: return QStringLiteral("media-playback-start");
    case MediaIcon::Pause: return QStringLiteral("media-playback-pause");
    case MediaIcon::Stop: return QStringLiteral("media-playback-stop");
    case MediaIcon::Next: return QStringLiteral("media-skip-forward");
    case MediaIcon::TestTimes: return QStringLiteral("appointment-soon");
    case MediaIcon::Save: return QStringLiteral("document-save");
    }
    return {};
}

// The flat side stands on one edge and the tip at half height on the other: 9, 25, 6, 26 pointing
// right gives the corners (9, 6), (25, 16) and (9, 26).
QPainterPath triangle(qreal left, qreal right, qreal top, qreal bottom, bool pointsRight)
{
    QPainterPath path;
    const qreal middle = (top + bottom) / 2;
    if (pointsRight) {
        path.moveTo(left, top);
        path.lineTo(right, middle);
        path.lineTo(left, bottom);
    } else {
        path.moveTo(right, top);
        path.lineTo(left, middle);
        path.lineTo(right, bottom);
    }
    path.closeSubpath();
    return path;
}

// Drawn on a 32-pixel square; the toolkit scales it for smaller buttons.
QPixmap draw(MediaIcon which)
{
    constexpr int kSize = 32;
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x36, 0x3d);
    // Without an outline the shapes end exactly at their coordinates, so neighbouring parts meet
    // without overlapping.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (which) {
    case MediaIcon::Previous:
        // The bar covers 6 to 9 and the triangles 9 to 17 and 17 to 26; Next is the exact mirror
        // image about the middle, 16.
        p.drawRect(QRectF(6, 8, 3, 16));
        p.drawPath(triangle(9, 17, 8, 24, false));
        p.drawPath(triangle(17, 26, 8, 24, false));
        break;
    case MediaIcon::Play:
        p.drawPath(triangle(9, 25, 6, 26, true));
        break;
    case MediaIcon::Pause:
        p.drawRect(QRectF(8, 7, 6, 18));
        p.drawRect(QRectF(18, 7, 6, 18));
        break;
    case MediaIcon::Stop:
        p.drawRect(QRectF(8, 8, 16, 16));
        break;
    case MediaIcon::Next:
        p.drawPath(triangle(6, 15, 8, 24, true));
        p.drawPath(triangle(15, 23, 8, 24, true));
        p.drawRect(QRectF(23, 8, 3, 16));
        break;
    case MediaIcon::TestTimes:
        // The fill is switched off so that the circle stays a ring; filled with the same ink it
        // would swallow the two hands.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 2.5));
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(16, 9));
        p.drawLine(QPointF(16, 16), QPointF(21, 19));
        break;
    case MediaIcon::Save:
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
        // The white areas are painted over the inked square, so they must follow it, and the last
        // small bar goes back to ink to show on the upper one.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 5, 12, 8));
        p.drawRect(QRectF(9, 17, 14, 10));
        p.setBrush(ink);
        p.drawRect(QRectF(18, 6, 3, 6));
        break;
    }
    return picture;
}

} // namespace

QIcon BuiltInMediaIcon(MediaIcon which)
{
    return QIcon(draw(which));
}

QIcon MediaIconFor(MediaIcon which)
{
    const QIcon themed = QIcon::fromTheme(themeName(which));
    return themed.isNull() ? BuiltInMediaIcon(which) : themed;
}

#include "browser/browser_icon.h"

#include <QPainter>
#include <QPixmap>

namespace browser {

QIcon BrowserIcon()
{
    // An amber disc with a note on a dark tile, as the default skin's title corner shows it.
    QIcon icon;
    for (int size : {16, 32, 48, 96}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2B, 0x30, 0x38));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        p.setBrush(QColor(0xF2, 0xA1, 0x2E));
        p.drawEllipse(QRectF(size * 0.12, size * 0.12, size * 0.76, size * 0.76));
        QFont f;
        f.setPixelSize(size * 3 / 5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x12, 0x15, 0x1A));
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(0x266A)));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace browser

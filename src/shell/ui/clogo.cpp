#include "shell/ui/clogo.h"

#include <QPainter>
#include <QPalette>
#include <cmath>

#include "shell/ui/icon_list.h"

namespace {

constexpr int kIconSize = 16;

// The component `start + (done * difference) / total`, halves to even.
int blend(int start, int difference, int done, int total)
{
    return start + int(std::nearbyint(double(done) * difference / total));
}

} // namespace

cLogo::cLogo()
    : end_(QPalette().color(QPalette::Button))
{
}

void cLogo::setStartColor(const QColor &color)
{
    if (color == start_)
        return;
    start_ = color;
    if (picture_)
        Draw();
}

void cLogo::setEndColor(const QColor &color)
{
    if (color == end_)
        return;
    end_ = color;
    if (picture_)
        Draw();
}

int cLogo::bandHeight(int height)
{
    return qMax(1, height / 255);
}

bool cLogo::drawsIcon() const
{
    return images_ && iconIndex_ > 0 && !images_->at(iconIndex_).isNull();
}

int cLogo::captionStart() const
{
    const int height = picture_ ? picture_->height() : 0;
    return drawsIcon() ? height - 20 : height - 2;
}

void cLogo::Draw()
{
    if (!picture_ || picture_->isNull())
        return;
    const int hp = picture_->height();
    const int wp = picture_->width();
    if (hp <= 0 || wp <= 0)
        return;
    QPainter p(picture_);
    const int band = bandHeight(hp);
    const int dr = end_.red() - start_.red();
    const int dg = end_.green() - start_.green();
    const int db = end_.blue() - start_.blue();
    QColor current = start_;
    int bottom = hp;
    // Bands from the bottom up; each takes the colour reached before it, so
    // the two lowest both have the start colour, and the last may reach above
    // the top edge.
    for (int k = hp; k >= 0; k -= band) {
        p.fillRect(QRect(0, bottom - band, wp, band), current);
        bottom -= band;
        const int done = hp - k;
        current = QColor(blend(start_.red(), dr, done, hp), blend(start_.green(), dg, done, hp),
                         blend(start_.blue(), db, done, hp));
    }
    if (drawsIcon())
        images_->at(iconIndex_).paint(&p, QRect((wp - kIconSize) / 2, hp - 18, kIconSize, kIconSize));
    if (!caption_.isEmpty()) {
        QFont font = font_;
        // The size in points becomes whole pixels of the picture's resolution.
        const int points = int(std::lround(font_.pointSizeF() > 0 ? font_.pointSizeF() : 9.75));
        font.setPixelSize(qMax(1, int(std::lround(double(points) * picture_->logicalDpiY() / 72.0))));
        p.setFont(font);
        p.setPen(textColor_);
        // Written upwards from the start point: the text's top faces left.
        p.translate(0, captionStart());
        p.rotate(-90);
        p.drawText(QRect(0, 0, hp + wp, wp * 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    }
}

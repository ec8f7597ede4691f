#pragma once
// The narrow strip at the left of the popup menus: a colour gradient from the
// bottom (start colour) to the top (end colour), an icon near the bottom and a
// caption written from bottom to top above it. It paints onto a picture its
// owner hands it; the owner sizes the picture to the menu and copies it beside
// the items.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class IconList;

class cLogo {
public:
    cLogo();

    // The image list whose icon is drawn (none when null) and the icon's
    // position in it; an icon is drawn only at a position above 0.
    void setImageList(const IconList *images) { images_ = images; }
    void setIconIndex(int index) { iconIndex_ = index; }
    void setCaption(const QString &caption) { caption_ = caption; }
    QString Caption() const { return caption_; }

    // The picture drawn on, with the font and colour the caption is written
    // in. Drawing needs one; the owner keeps it alive while it is set.
    void setDrawingObject(QImage *picture) { picture_ = picture; }
    QImage *DrawingObject() const { return picture_; }
    void setFont(const QFont &font) { font_ = font; }
    void setTextColor(const QColor &color) { textColor_ = color; }

    // Bottom and top colours. Setting the colour already held does nothing;
    // another one repaints at once when a picture is set.
    QColor StartColor() const { return start_; }
    void setStartColor(const QColor &color);
    QColor EndColor() const { return end_; }
    void setEndColor(const QColor &color);

    // Paints the strip over the whole picture.
    void Draw();
    // Where the caption starts, counted from the picture's top: 20 pixels
    // above the bottom with an icon, 2 without.
    int captionStart() const;
    // The band height for a picture `height` pixels high: a 255th of it,
    // at least one pixel.
    static int bandHeight(int height);

private:
    bool drawsIcon() const;

    const IconList *images_ = nullptr;
    int iconIndex_ = 0;
    QString caption_;
    QImage *picture_ = nullptr;
    QFont font_;
    QColor textColor_ = Qt::white;
    QColor start_ = Qt::black;
    QColor end_;
};

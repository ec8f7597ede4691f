#pragma once
// A scroll bar painted from the skin's pledit.bmp: a track with a thumb in
// it, placed in twips as the catalogue window keeps it. It only shows and
// reports: the window decides what a press on the track or a dragged thumb
// does to its view, and where the thumb goes when the view moves. A bar lying
// across is the standing one turned a quarter clockwise: the same pieces, the
// thumb's travel along its width.
#include <QImage>

#include "browser/skin_picture.h"

namespace browser {

class SkinScrollBar : public SkinPicture {
    Q_OBJECT
public:
    explicit SkinScrollBar(const QString &name, QWidget *parent = nullptr,
                           Qt::Orientation orientation = Qt::Vertical);

    Qt::Orientation orientation() const { return orientation_; }
    // The thumb's place along the track in twips (its top, or its left for a
    // bar lying across), and the track's length in twips (its height, or width).
    int thumbOffset() const { return thumbOffset_; }
    void setThumbOffset(int twips);
    int trackLength() const;
    // A standing bar's words for the same.
    int thumbTop() const { return thumbOffset(); }
    void setThumbTop(int twips) { setThumbOffset(twips); }
    int trackHeight() const { return trackLength(); }
    SkinPicture &thumb() const { return *thumb_; }
    bool thumbPressed() const { return pressed_; }

    // Paints the track's tile stretched to `pictureLength` twips along the
    // track, and the thumb at rest or held down, from `pledit`.
    void paintTrack(const QImage &pledit, int pictureLength);
    void paintThumb(const QImage &pledit, bool pressed);

Q_SIGNALS:
    // A press on the track at `at` twips from its start (top or left).
    void trackPressed(int at);
    void trackReleased();
    // The thumb was pressed, is held at `at` twips from the track's start (the
    // pointer's place, wherever it is), and was let go.
    void thumbPressedAt();
    void thumbHeld(int at);
    void thumbReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A piece of `pledit`, turned for a bar lying across.
    QImage piece(const QImage &pledit, const QRect &rect) const;
    // The twips along the track of a point of the bar, in pixels.
    int along(QPointF point) const;

    Qt::Orientation orientation_;
    SkinPicture *thumb_;
    int thumbOffset_ = 0;
    bool pressed_ = false;
};

} // namespace browser

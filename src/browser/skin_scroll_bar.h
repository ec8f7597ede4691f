#pragma once
// A scroll bar painted from the skin's pledit.bmp: a track with a thumb in
// it, placed in twips as the catalogue window keeps it. It only shows and
// reports: the window decides what a press on the track or a dragged thumb
// does to its view, and where the thumb goes when the view moves.
#include <QImage>

#include "browser/skin_picture.h"

namespace browser {

class SkinScrollBar : public SkinPicture {
    Q_OBJECT
public:
    explicit SkinScrollBar(const QString &name, QWidget *parent = nullptr);

    // The thumb's top in twips within the track, and the track's height in twips.
    int thumbTop() const { return thumbTop_; }
    void setThumbTop(int twips);
    int trackHeight() const;
    SkinPicture &thumb() const { return *thumb_; }
    bool thumbPressed() const { return pressed_; }

    // Paints the track's tile stretched to `pictureHeight` twips, and the
    // thumb at rest or held down, from `pledit`.
    void paintTrack(const QImage &pledit, int pictureHeight);
    void paintThumb(const QImage &pledit, bool pressed);

Q_SIGNALS:
    // A press on the track at `y` twips from its top.
    void trackPressed(int y);
    void trackReleased();
    // The thumb was pressed, is held at `y` twips from the track's top (the
    // pointer's place, wherever it is), and was let go.
    void thumbPressedAt();
    void thumbHeld(int y);
    void thumbReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SkinPicture *thumb_;
    int thumbTop_ = 0;
    bool pressed_ = false;
};

} // namespace browser

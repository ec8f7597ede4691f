#pragma once
// A picture box painted from skin pieces: what is painted into it stays until
// it is painted over or its size changes, and is shown at its top-left corner.
#include <QImage>
#include <QWidget>

namespace browser {

class SkinPicture : public QWidget {
    Q_OBJECT
public:
    explicit SkinPicture(const QString &name, QWidget *parent = nullptr);

    // The picture, as large as the box; made anew (black) when the box's size changed.
    QImage &canvas();
    const QImage &picture() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage canvas_;
};

// Paints the rectangle (X1, Y1, Width1 x Height1) of `source` into `dest` at
// (X2, Y2) with the size Width2 x Height2, all in pixels, as a plain copy:
// another size stretches or shrinks it without smoothing. A destination
// height or width of 0 is the source's. Height comes before width.
void CropImage(SkinPicture &dest, const QImage &source, double X1, double Y1, double Height1, double Width1,
               double X2, double Y2, double Height2, double Width2);

} // namespace browser

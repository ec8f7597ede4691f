// Draws Browser's built-in skin pictures, data/skin/mb.bmp (the frame) and
// data/skin/pledit.bmp (the scroll bars), each piece where the skin layout
// cuts it. Run after a change of the drawing:
//   ninja draw_default_skin && tools/draw_default_skin ../data/skin
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "browser/skin_layout.h"

using browser::SkinPiece;
using browser::SourceOf;

namespace {

// The colours shared by both bitmaps. kBase fills each image first and remains wherever no piece
// is painted.
const QColor kBase(0x2B, 0x30, 0x38);
const QColor kLight(0x4E, 0x57, 0x66);
const QColor kDark(0x12, 0x15, 0x1A);
const QColor kDisplay(0x0B, 0x0D, 0x10);
const QColor kGlyph(0xD8, 0xDE, 0xE8);

// The piece's rectangle inside its bitmap. The drawing is placed relative to these rectangles, so
// a moved piece takes its picture along. For the title pieces, row 0 is the active look and row 1
// the inactive one.
QRect source(SkinPiece p, int row = 0)
{
    return SourceOf(p, row).rect;
}

// The dark lines come second and so own the two corners they share with the light ones. Swapping
// the two colours makes the face look sunk. QRect's right and bottom are its last pixels, so the
// lines stay inside the rectangle.
void bevel(QPainter &p, const QRect &r, const QColor &light, const QColor &dark)
{
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// The title bar's band: blue while the program is active, grey while not.
void titleBand(QPainter &p, const QRect &r, int row)
{
    // Both ends have the same x, so the shade changes only from top to bottom and the title pieces
    // join without a step.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (row == 0) {
        g.setColorAt(0, QColor(0x3F, 0x73, 0xC4));
        g.setColorAt(1, QColor(0x1B, 0x36, 0x66));
    } else {
        g.setColorAt(0, QColor(0x55, 0x5A, 0x63));
        g.setColorAt(1, QColor(0x33, 0x37, 0x3E));
    }
    p.fillRect(r, g);
    p.setPen(row == 0 ? QColor(0x7F, 0xA8, 0xE8) : QColor(0x80, 0x86, 0x90));
    p.drawLine(r.topLeft(), r.topRight());
    p.setPen(kDark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Called once for each row. The bands must come first, because their fill would cover the grooves,
// the disc, the name and the button.
void drawTitle(QPainter &p, int row)
{
    const QColor text = row == 0 ? QColor(Qt::white) : QColor(0xB0, 0xB4, 0xBA);
    const QColor groove = row == 0 ? QColor(0x16, 0x2C, 0x55) : QColor(0x2A, 0x2D, 0x33);
    const QColor ridge = row == 0 ? QColor(0x5E, 0x8D, 0xD6) : QColor(0x6A, 0x6F, 0x78);
    for (SkinPiece piece : {SkinPiece::TopLeft, SkinPiece::Medium0, SkinPiece::Name, SkinPiece::TopRight})
        titleBand(p, source(piece, row), row);

    // The fill: two grooves, so a stretched fill reads as a grip to drag by.
    const QRect fill = source(SkinPiece::Medium0, row);
    // A groove line at 7 and 11 with a ridge line directly under it, at 8 and 12. They run the
    // full width, so all columns are alike and stretching sideways does not distort them.
    for (int y : {7, 11}) {
        p.setPen(groove);
        p.drawLine(fill.left(), fill.top() + y, fill.right(), fill.top() + y);
        p.setPen(ridge);
        p.drawLine(fill.left(), fill.top() + y + 1, fill.right(), fill.top() + y + 1);
    }

    // The left corner: a disc with a note in it.
    const QRect corner = source(SkinPiece::TopLeft, row);
    // Smoothing is on just for the round shapes; it is turned off again below so that one-pixel
    // lines stay sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(row == 0 ? QColor(0xF2, 0xA1, 0x2E) : QColor(0x8A, 0x8E, 0x95));
    // The disc spans 5.5 to 18.5 across and 3.5 to 16.5 down, so its centre is (12, 10).
    p.drawEllipse(QRectF(corner.left() + 5.5, corner.top() + 3.5, 13, 13));
    p.setBrush(kDark);
    p.drawEllipse(QRectF(corner.left() + 9, corner.top() + 10, 4, 3.5));
    // The stem spans 6 to 11.5 down and the note's head starts at 10, so the two overlap and read
    // as one shape.
    p.fillRect(QRectF(corner.left() + 12, corner.top() + 6, 1.2, 5.5), kDark);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The name piece: the window's name between two end caps.
    const QRect name = source(SkinPiece::Name, row);
    p.setPen(groove);
    p.drawLine(name.left() + 3, name.top() + 4, name.left() + 3, name.bottom() - 4);
    p.drawLine(name.right() - 3, name.top() + 4, name.right() - 3, name.bottom() - 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the screen's resolution. Where this font is not
    // installed Qt substitutes another, and the lettering in the bitmap changes with it.
    font.setPixelSize(10);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(font);
    p.setPen(text);
    // The margins of 6 keep the text clear of the caps 3 pixels in, and the last row is left to
    // the band's dark line.
    p.drawText(name.adjusted(6, 0, -6, -1), Qt::AlignCenter, QStringLiteral("SHELFVIEW"));

    // The right corner: the close button where the exit label lies (11, 0, 13 x 13).
    const QRect right = source(SkinPiece::TopRight, row);
    // The button covers 12 to 21 across and 3 to 12 down, which lies wholly within the label's 11
    // to 23 and 0 to 12. Moving or enlarging it could leave a part that is outside the label.
    const QRect button(right.left() + 12, right.top() + 3, 10, 10);
    p.fillRect(button, row == 0 ? QColor(0xC4, 0x3D, 0x3D) : QColor(0x6E, 0x72, 0x79));
    // The light colour is translucent and blends with the face below it, so one value serves both
    // the red and the grey button.
    bevel(p, button, QColor(255, 255, 255, 120), kDark);
    p.setPen(QPen(Qt::white, 1.4));
    p.setRenderHint(QPainter::Antialiasing, true);
    // right() is the last pixel, left + 9, so the cross runs from 2.5 to 7.5 and is centred on 5,
    // the true middle of the 10 pixels.
    p.drawLine(QPointF(button.left() + 2.5, button.top() + 2.5), QPointF(button.right() - 1.5, button.bottom() - 1.5));
    p.drawLine(QPointF(button.right() - 1.5, button.top() + 2.5), QPointF(button.left() + 2.5, button.bottom() - 1.5));
    p.setRenderHint(QPainter::Antialiasing, false);
}

enum class Glyph { Back, Forward, Rec, Refresh, Menu };

// Shapes are set out from the centre of `face`, so moving the face moves the whole glyph. The
// painter's pen and brush are changed and not restored; callers set their own before drawing on.
void glyph(QPainter &p, Glyph g, const QRectF &face)
{
    const QPointF c = face.center();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    switch (g) {
    case Glyph::Back:
    case Glyph::Forward: {
        // The sign mirrors one triangle: the tip lies 3 pixels left of the centre for Back and 3
        // right of it for Forward, with the base 2.5 on the other side.
        const double d = g == Glyph::Back ? -1 : 1;
        QPainterPath path;
        path.moveTo(c.x() + 3 * d, c.y());
        path.lineTo(c.x() - 2.5 * d, c.y() - 4);
        path.lineTo(c.x() - 2.5 * d, c.y() + 4);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Rec:
        p.setBrush(QColor(0xE0, 0x40, 0x40));
        p.drawEllipse(c, 3.5, 3.5);
        break;
    case Glyph::Refresh: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kGlyph, 1.6));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. This one
        // starts at 40 degrees and sweeps 280, leaving a gap of 80 at the right, with the
        // arrowhead at its upper end.
        p.drawArc(QRectF(c.x() - 4, c.y() - 4, 8, 8), 40 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGlyph);
        QPainterPath head;
        head.moveTo(c.x() + 4.8, c.y() - 4.5);
        head.lineTo(c.x() + 4.8, c.y() + 0.2);
        head.lineTo(c.x() + 0.4, c.y() - 2.2);
        head.closeSubpath();
        p.drawPath(head);
        break;
    }
    case Glyph::Menu:
        // Three bars, each 1.5 high and centred on its offset, hence the 0.75 taken off.
        for (double y : {-3.0, 0.0, 3.0})
            p.fillRect(QRectF(c.x() - 4, c.y() + y - 0.75, 8, 1.5), kGlyph);
        break;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

// A button face of `size` at `at`: raised, or sunk while held down.
void button(QPainter &p, QPoint at, QSize size, Glyph g, bool pressed)
{
    const QRect r(at, size);
    p.fillRect(r, kDark);
    // One pixel of the dark fill stays visible around the face as its outline.
    const QRect face = r.adjusted(1, 1, -1, -1);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, pressed ? QColor(0x1E, 0x22, 0x29) : QColor(0x55, 0x5E, 0x6C));
    fill.setColorAt(1, pressed ? QColor(0x2A, 0x2F, 0x37) : QColor(0x38, 0x3E, 0x48));
    p.fillRect(face, fill);
    // Pressed, the dark edge lies at the top left and the light one at the bottom right, which
    // reads as sunk; the glyph then also moves one pixel right and down with the face.
    if (pressed)
        bevel(p, face, QColor(0x0A, 0x0B, 0x0E), QColor(0x45, 0x4C, 0x58));
    else
        bevel(p, face, QColor(0x78, 0x82, 0x92), QColor(0x22, 0x26, 0x2D));
    glyph(p, g, QRectF(face).translated(pressed ? 1 : 0, pressed ? 1 : 0));
}

// A band shaded from `from` to `to` down (vertical) or across it, lit on its
// first edge and dark on its last.
void shadedBand(QPainter &p, const QRect &r, Qt::Orientation along, const QColor &from, const QColor &to)
{
    // `along` is the direction in which the shade changes: vertical lights the top edge and
    // darkens the bottom one, horizontal does so for left and right.
    const bool down = along == Qt::Vertical;
    QLinearGradient g(r.topLeft(), down ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(r, g);
    p.setPen(kLight);
    p.drawLine(r.topLeft(), down ? r.topRight() : r.bottomLeft());
    p.setPen(kDark);
    p.drawLine(down ? r.bottomLeft() : r.topRight(), r.bottomRight());
}

// Shared by the left, fill and right pieces of the bottom bar, so their shading meets without a
// seam.
void barBackground(QPainter &p, const QRect &r)
{
    shadedBand(p, r, Qt::Vertical, QColor(0x36, 0x3C, 0x46), QColor(0x22, 0x26, 0x2D));
}

// The raised buttons are painted into the bar itself and the sunk ones into pieces of their own.
// The bar's background has to be laid before its buttons, dots and grip.
void drawBottom(QPainter &p)
{
    const QRect left = source(SkinPiece::BottomLeft);
    barBackground(p, left);
    // The buttons where the pressed images lie: back, forward, record, refresh, menu.
    const browser::FrameLayout layout = browser::LayOutFrame({400, 300});
    const std::pair<SkinPiece, Glyph> buttons[] = {{SkinPiece::Back, Glyph::Back},
                                                   {SkinPiece::Forward, Glyph::Forward},
                                                   {SkinPiece::Rec, Glyph::Rec},
                                                   {SkinPiece::Refresh, Glyph::Refresh},
                                                   {SkinPiece::Menu, Glyph::Menu}};
    for (const auto &[piece, g] : buttons) {
        // The layout's place serves as an offset from the bar piece's corner. Both images take
        // their size from it, so a sunk button covers the raised one exactly.
        const QRect place = layout[piece];
        button(p, left.topLeft() + place.topLeft(), place.size(), g, false);
        button(p, source(piece).topLeft(), place.size(), g, true);
    }
    // Right of the buttons, where a right click opens the menu: a few dots.
    p.setPen(kLight);
    // A pixel is 15 twips at 96 dpi. The dots begin 7 pixels beyond the converted limit and stand
    // 4 apart.
    for (int x = browser::kMenuClickFromTwips / 15 + 7; x < left.right() - 4; x += 4)
        p.drawPoint(left.left() + x, left.top() + 19);

    const QRect right = source(SkinPiece::BottomRight);
    barBackground(p, right);
    // The grip in the bottom-right corner.
    const QRect grip = layout.grip.translated(right.topLeft());
    for (int i = 0; i < 3; ++i) {
        // The offsets 3, 7 and 11 give three parallel diagonals, each light line followed by a
        // dark one a pixel nearer the corner.
        const int o = 4 * i + 3;
        p.setPen(kLight);
        p.drawLine(grip.right() - o, grip.bottom() - 1, grip.right() - 1, grip.bottom() - o);
        p.setPen(kDark);
        p.drawLine(grip.right() - o + 1, grip.bottom() - 1, grip.right() - 1, grip.bottom() - o + 1);
    }

    // The fill: the address shows on a dark display strip (rows 10 to 25).
    const QRect fill = source(SkinPiece::Bottom);
    barBackground(p, fill);
    const QRect display(fill.left(), fill.top() + 10, fill.width(), 16);
    p.fillRect(display, kDisplay);
    p.setPen(kDark);
    // The edge lines lie just outside the strip, on rows 9 and 26, so it keeps its full 16 rows.
    // Dark above and light below makes it look sunk.
    p.drawLine(display.topLeft() - QPoint(0, 1), display.topRight() - QPoint(0, 1));
    p.setPen(kLight);
    p.drawLine(display.bottomLeft() + QPoint(0, 1), display.bottomRight() + QPoint(0, 1));
}

// Both borders are lit on their left and dark on their right; they are not mirrored.
void drawEdges(QPainter &p)
{
    for (SkinPiece piece : {SkinPiece::LeftBorder, SkinPiece::RightBorder})
        shadedBand(p, source(piece), Qt::Horizontal, QColor(0x3A, 0x41, 0x4C), QColor(0x23, 0x27, 0x2E));
}

QImage frameBitmap()
{
    QImage image(browser::kFrameBitmapSize, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill has to come before any piece is drawn.
    image.fill(kBase);
    QPainter p(&image);
    drawTitle(p, 0);
    drawTitle(p, 1);
    drawBottom(p);
    drawEdges(p);
    return image;
}

QImage pleditBitmap()
{
    QImage image(browser::kPleditBitmapSize, QImage::Format_RGB32);
    image.fill(kBase);
    QPainter p(&image);
    // The track: a groove where the thumb runs (10 to 17 from its left).
    const QRect track = source(SkinPiece::TrackLV);
    p.fillRect(track, QColor(0x1C, 0x20, 0x26));
    const QRect groove(track.left() + 10, track.top(), 8, track.height());
    p.fillRect(groove, kDisplay);
    p.setPen(kDark);
    // The lines stand beside the groove, at 9 and 18, and leave its 8 pixels free; dark on the
    // left and lighter on the right sinks it.
    p.drawLine(groove.topLeft() - QPoint(1, 0), groove.bottomLeft() - QPoint(1, 0));
    p.setPen(QColor(0x33, 0x39, 0x42));
    p.drawLine(groove.topRight() + QPoint(1, 0), groove.bottomRight() + QPoint(1, 0));

    const std::pair<SkinPiece, std::pair<QColor, QColor>> thumbs[] = {
        {SkinPiece::Thumb, {QColor(0x7A, 0x86, 0x98), QColor(0x4E, 0x58, 0x68)}},
        {SkinPiece::ThumbPressed, {QColor(0x6B, 0x9D, 0xEA), QColor(0x2F, 0x5F, 0xB0)}},
    };
    for (const auto &[piece, colors] : thumbs) {
        const QRect r = source(piece);
        // The shade runs across the thumb, so its rows are alike apart from the edges and the
        // three grip lines.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, colors.first);
        g.setColorAt(1, colors.second);
        p.fillRect(r, g);
        bevel(p, r, colors.first.lighter(130), kDark);
        p.setPen(kDark);
        for (int y : {6, 8, 10})
            p.drawLine(r.left() + 2, r.top() + y, r.right() - 2, r.top() + y);
    }
    return image;
}

} // namespace

// Returns 0 when both pictures were saved, 1 when one could not be, and 2 for a wrong number of
// arguments.
int main(int argc, char **argv)
{
    // Made before any drawing, because fonts need a running QGuiApplication. It also takes the
    // options it knows, such as -platform, out of argc, so the count is tested after it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_default_skin <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The folder must exist, since save() does not create it. If the first picture fails, the
    // second is not drawn.
    const bool ok = frameBitmap().save(folder + QStringLiteral("/mb.bmp"), "BMP")
                    && pleditBitmap().save(folder + QStringLiteral("/pledit.bmp"), "BMP");
    return ok ? 0 : 1;
}

/*
 * Computes where the pieces of the window frame are cut from the skin's bitmaps and where they go
 * in a window of a given size. One table, kCuts, holds the source rectangle and stretch direction
 * of each piece; SourceOf and StretchOf read it, and LayOutFrame derives positions from the same
 * sizes. DrawnSize combines table and layout. The results are in pixels, though some positions and
 * the size limits are written in twips.
 */
#include "browser/skin_layout.h"

#include "platform/twips.h"

namespace browser {

namespace {

using platform::pixelsFromTwips;

// One piece's rectangle in its bitmap, in pixels, and how it fills a longer space.
struct Cut {
    SkinBitmap bitmap;
    int x, y, width, height;
    // Set for pieces that have a picture in each title row; SourceOf moves their y down by
    // kTitleRowHeight per row.
    bool titleRow;
    Stretch stretch;
};

// The pieces, in SkinPiece order.
constexpr Cut kCuts[kPieceCount] = {
    {SkinBitmap::Frame, 0, 0, 25, 20, true, Stretch::None},       // TopLeft
    {SkinBitmap::Frame, 127, 0, 25, 20, true, Stretch::Width},    // Medium0
    {SkinBitmap::Frame, 26, 0, 100, 20, true, Stretch::None},     // Name
    {SkinBitmap::Frame, 127, 0, 25, 20, true, Stretch::Width},    // Medium1
    {SkinBitmap::Frame, 153, 0, 25, 20, true, Stretch::None},     // TopRight
    {SkinBitmap::Frame, 0, 42, 125, 38, false, Stretch::None},    // BottomLeft
    {SkinBitmap::Frame, 0, 81, 125, 38, false, Stretch::None},    // BottomRight
    {SkinBitmap::Frame, 127, 81, 25, 38, false, Stretch::Width},  // Bottom
    {SkinBitmap::Frame, 127, 42, 11, 29, false, Stretch::Height}, // LeftBorder
    {SkinBitmap::Frame, 139, 42, 8, 29, false, Stretch::Height},  // RightBorder
    {SkinBitmap::Pledit, 52, 53, 8, 18, false, Stretch::None},    // Thumb
    {SkinBitmap::Pledit, 61, 53, 8, 18, false, Stretch::None},    // ThumbPressed
    {SkinBitmap::Pledit, 26, 42, 25, 29, false, Stretch::None},   // TrackLV
    {SkinBitmap::Pledit, 26, 42, 25, 29, false, Stretch::None},   // TrackTV
    {SkinBitmap::Frame, 158, 42, 15, 18, false, Stretch::None},   // Back
    {SkinBitmap::Frame, 172, 42, 15, 18, false, Stretch::None},   // Forward
    {SkinBitmap::Frame, 187, 42, 17, 18, false, Stretch::None},   // Rec
    {SkinBitmap::Frame, 203, 42, 17, 18, false, Stretch::None},   // Refresh
    {SkinBitmap::Frame, 218, 42, 15, 18, false, Stretch::None},   // Menu
};

const Cut &cut(SkinPiece p)
{
    // The enum value is the table index, so a new SkinPiece needs its row at the same position in
    // kCuts.
    return kCuts[size_t(p)];
}

QRect twips(int left, int top, int width, int height)
{
    return platform::pixelsFromTwips(left, top, width, height);
}

} // namespace

PieceSource SourceOf(SkinPiece piece, int titleRow)
{
    const Cut &c = cut(piece);
    const int y = c.titleRow ? c.y + kTitleRowHeight * titleRow : c.y;
    return {c.bitmap, QRect(c.x, y, c.width, c.height)};
}

Stretch StretchOf(SkinPiece piece)
{
    return cut(piece).stretch;
}

// Later rectangles are built from earlier ones, so the order of the assignments matters. It
// expects a size of at least MinimumFrameSize: with a width below 250 the two bottom corners, 125
// each, would overlap and the piece between them would get a negative width.
FrameLayout LayOutFrame(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    auto own = [](SkinPiece p) { return QSize(cut(p).width, cut(p).height); };
    FrameLayout f;
    const QSize corner = own(SkinPiece::TopLeft);
    const QSize name = own(SkinPiece::Name);
    f[SkinPiece::TopLeft] = QRect(QPoint(0, 0), corner);
    f[SkinPiece::TopRight] = QRect(QPoint(w - corner.width(), 0), own(SkinPiece::TopRight));
    // The name piece keeps its size in the middle; the right fill takes what the left one leaves.
    const int fills = w - name.width() - corner.width() - own(SkinPiece::TopRight).width();
    // An odd remainder goes to the right fill. At width 301 the fills share 301 - 100 - 25 - 25 =
    // 151 pixels, 75 left and 76 right; the name starts at 100, the right fill at 200, and it ends
    // where TopRight begins, at 276.
    const int left = fills / 2;
    f[SkinPiece::Medium0] = QRect(corner.width(), 0, left, corner.height());
    // QRect::right() is the last column inside the rectangle, so the next piece starts one further
    // on.
    f[SkinPiece::Name] = QRect(f[SkinPiece::Medium0].right() + 1, 0, name.width(), name.height());
    f[SkinPiece::Medium1] = QRect(f[SkinPiece::Name].right() + 1, 0, fills - left, corner.height());

    const QSize bottomLeft = own(SkinPiece::BottomLeft);
    const QSize bottomRight = own(SkinPiece::BottomRight);
    f[SkinPiece::BottomLeft] = QRect(QPoint(0, h - bottomLeft.height()), bottomLeft);
    f[SkinPiece::BottomRight] = QRect(QPoint(w - bottomRight.width(), h - bottomRight.height()), bottomRight);
    // The side borders and the container end here. For a height of 300 it is 262, which leaves 242
    // rows below the 20 of the title.
    const int bottomTop = h - own(SkinPiece::Bottom).height();
    f[SkinPiece::Bottom] =
        QRect(bottomLeft.width(), bottomTop, w - bottomRight.width() - bottomLeft.width(), own(SkinPiece::Bottom).height());

    const int edgeTop = corner.height();
    const int leftWidth = own(SkinPiece::LeftBorder).width();
    const int rightWidth = own(SkinPiece::RightBorder).width();
    f[SkinPiece::LeftBorder] = QRect(0, edgeTop, leftWidth, bottomTop - edgeTop);
    f[SkinPiece::RightBorder] = QRect(w - rightWidth, edgeTop, rightWidth, bottomTop - edgeTop);
    // The space inside the frame: at width 301 it runs from 11 to the right border at 293, so it
    // is 282 wide.
    f.container = QRect(leftWidth, name.height(), f[SkinPiece::RightBorder].left() - leftWidth, bottomTop - name.height());

    // Only the sizes of these pieces are settled here; their position stays at the origin.
    for (SkinPiece p : {SkinPiece::Thumb, SkinPiece::ThumbPressed, SkinPiece::TrackLV, SkinPiece::TrackTV})
        f[p] = QRect(QPoint(0, 0), own(p));
    // The pressed images lie over the buttons drawn in the bottom-left piece.
    f[SkinPiece::Back] = twips(130, 140, 210, 255);
    f[SkinPiece::Forward] = twips(360, 140, 210, 255);
    f[SkinPiece::Rec] = twips(565, 130, 240, 270);
    f[SkinPiece::Refresh] = twips(810, 130, 240, 270);
    f[SkinPiece::Menu] = twips(1040, 130, 225, 270);

    f.exit = twips(165, 0, 195, 195);
    const int grip = pixelsFromTwips(240);
    // Measured from the top left of the bottom-right piece, not of the window.
    f.grip = QRect(bottomRight.width() - grip, bottomRight.height() - grip, grip, grip);
    // Relative to the Bottom piece, with 3 pixels free on either side. The width stops at 0 when
    // the piece is narrower than those margins.
    f.address = QRect(3, 10, std::max(0, f[SkinPiece::Bottom].width() - 6), 16);
    return f;
}

// A stretched piece takes its length from the layout and its thickness from the table: in a window
// 300 high LeftBorder is 11 by 242. Other pieces keep their cut size, even where the layout gives
// them a different rectangle.
QSize DrawnSize(SkinPiece piece, const FrameLayout &layout)
{
    const Cut &c = cut(piece);
    switch (c.stretch) {
    case Stretch::Width:
        return {layout[piece].width(), c.height};
    case Stretch::Height:
        return {c.width, layout[piece].height()};
    case Stretch::None:
        break;
    }
    return {c.width, c.height};
}

// Treats width and height separately. The replacement lies a little above the limit so that
// rounding to whole pixels cannot fall below it again: at 15 twips to the pixel, 4010 gives 267
// pixels or 4005 twips, whereas 4000 could round down to 266 pixels, only 3990 twips.
QSize SnapToMinimumSize(QSize size)
{
    if (platform::twipsFromPixels(size.width()) < 4000)
        size.setWidth(pixelsFromTwips(4010));
    if (platform::twipsFromPixels(size.height()) < 3600)
        size.setHeight(pixelsFromTwips(3610));
    return size;
}

QSize MinimumFrameSize()
{
    // Zero is below both limits, so each side becomes its replacement value.
    return SnapToMinimumSize(QSize(0, 0));
}

} // namespace browser

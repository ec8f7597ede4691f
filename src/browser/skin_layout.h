#pragma once
// Where the skin's pieces come from and where they go: the nineteen pieces cut
// from mb.bmp (the frame) and pledit.bmp (the scroll bars), and the frame's
// layout for a window size, all in pixels. Pure: the skin window paints what
// this says, and a test checks it without a window.
#include <QRect>
#include <QSize>
#include <array>

namespace browser {

enum class SkinPiece : int {
    TopLeft,
    Medium0, // title fill left of the name piece
    Name,
    Medium1, // title fill right of the name piece
    TopRight,
    BottomLeft,
    BottomRight,
    Bottom,
    LeftBorder,
    RightBorder,
    Thumb,        // scroll thumb at rest
    ThumbPressed, // scroll thumb held down
    TrackLV,
    TrackTV,
    Back, // the five pressed bottom-bar buttons
    Forward,
    Rec,
    Refresh,
    Menu,
};
inline constexpr int kPieceCount = 19;

enum class SkinBitmap { Frame, Pledit };
// The built-in pictures' sizes.
inline constexpr QSize kFrameBitmapSize(242, 119);
inline constexpr QSize kPleditBitmapSize(280, 186);

// The title bar's rows: 0 while the program is active, 1 while it is not.
inline constexpr int kTitleRowHeight = 21;

struct PieceSource {
    SkinBitmap bitmap;
    QRect rect; // in the bitmap
};
// Where a piece is cut from; the five title pieces from the row of `titleRow`.
PieceSource SourceOf(SkinPiece piece, int titleRow);

// The stretch of a piece: drawn at its own size, or to its box's width or height.
enum class Stretch { None, Width, Height };
Stretch StretchOf(SkinPiece piece);

struct FrameLayout {
    // Each piece's box: frame pieces in window coordinates, the pressed
    // buttons inside the bottom-left piece, the hidden scroll pieces at 0, 0.
    std::array<QRect, kPieceCount> box;
    QRect container; // the catalogue window's place
    QRect exit;      // inside the top-right piece
    QRect grip;      // inside the bottom-right piece
    QRect address;   // inside the bottom fill
    QRect &operator[](SkinPiece p) { return box[size_t(p)]; }
    const QRect &operator[](SkinPiece p) const { return box[size_t(p)]; }
};
// The frame of a window `size` pixels large (its inner size: it has no frame of its own).
FrameLayout LayOutFrame(QSize size);
// The size the piece is painted at in its box.
QSize DrawnSize(SkinPiece piece, const FrameLayout &layout);

// A window narrower than 4000 twips becomes 4010 wide, one lower than 3600
// twips 3610 high (in pixels at 15 twips a pixel).
QSize SnapToMinimumSize(QSize size);
// The smallest size SnapToMinimumSize leaves as it is.
QSize MinimumFrameSize();

// The bottom-left piece's right part, where a right click opens the menu:
// past 1300 twips from its left.
inline constexpr int kMenuClickFromTwips = 1300;

} // namespace browser

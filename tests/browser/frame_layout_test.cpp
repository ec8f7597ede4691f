// The frame's pieces for a window size.
#include <gtest/gtest.h>

#include "browser/skin_layout.h"
#include "support/printers.h"

using namespace browser;

namespace {

// Checks the numbers behind the skinned frame without opening a window: where LayOutFrame() puts
// the pieces for a window size, which rectangle of the skin's bitmaps SourceOf() names for a
// piece, and what SnapToMinimumSize() gives back for a size asked. Corners and the name keep their
// size, while the title fills, the bottom and the side borders take up the rest.
TEST(FrameLayout, PiecesCoverTheFrameAtEverySize)
{
    // The 25 + 100 + 25 fixed pixels leave the rest of the width to the two fills, an odd pixel
    // going to the right one: 361 - 150 = 211 gives 105 and 106.
    struct Case {
        QSize size;
        int leftFill;
        int rightFill;
    } cases[] = {
        {{268, 241}, 59, 59},
        {{361, 373}, 105, 106},
        {{800, 600}, 325, 325},
    };
    for (const Case &c : cases) {
        const FrameLayout f = LayOutFrame(c.size);
        const int w = c.size.width();
        const int h = c.size.height();
        EXPECT_EQ(f[SkinPiece::TopLeft], QRect(0, 0, 25, 20));
        EXPECT_EQ(f[SkinPiece::Medium0], QRect(25, 0, c.leftFill, 20)) << w;
        EXPECT_EQ(f[SkinPiece::Name], QRect(25 + c.leftFill, 0, 100, 20)) << w;
        EXPECT_EQ(f[SkinPiece::Medium1], QRect(125 + c.leftFill, 0, c.rightFill, 20)) << w;
        EXPECT_EQ(f[SkinPiece::TopRight], QRect(w - 25, 0, 25, 20));
        // The title pieces meet end to end across the whole width.
        EXPECT_EQ(f[SkinPiece::Medium1].right() + 1, f[SkinPiece::TopRight].left());
        EXPECT_EQ(f[SkinPiece::BottomLeft], QRect(0, h - 38, 125, 38));
        EXPECT_EQ(f[SkinPiece::BottomRight], QRect(w - 125, h - 38, 125, 38));
        EXPECT_EQ(f[SkinPiece::Bottom], QRect(125, h - 38, w - 250, 38));
        // The borders span what the title's 20 and the bottom's 38 leave, hence h - 58.
        EXPECT_EQ(f[SkinPiece::LeftBorder], QRect(0, 20, 11, h - 58));
        EXPECT_EQ(f[SkinPiece::RightBorder], QRect(w - 8, 20, 8, h - 58));
        EXPECT_EQ(f.container, QRect(11, 20, w - 19, h - 58));
        // Relative to BottomRight, not to the window: 109 + 16 = 125 and 22 + 16 = 38 end at that
        // piece's far corner.
        EXPECT_EQ(f.grip, QRect(109, 22, 16, 16));
        EXPECT_EQ(DrawnSize(SkinPiece::Medium0, f), QSize(c.leftFill, 20));
        EXPECT_EQ(DrawnSize(SkinPiece::LeftBorder, f), QSize(11, h - 58));
        EXPECT_EQ(DrawnSize(SkinPiece::Bottom, f), QSize(w - 250, 38));
        EXPECT_EQ(DrawnSize(SkinPiece::Name, f), QSize(100, 20));
    }
    // The pressed buttons and the exit label lie where the design put them.
    const FrameLayout f = LayOutFrame({361, 373});
    EXPECT_EQ(f[SkinPiece::Back], QRect(9, 9, 14, 17));
    EXPECT_EQ(f[SkinPiece::Forward], QRect(24, 9, 14, 17));
    EXPECT_EQ(f[SkinPiece::Rec], QRect(38, 9, 16, 18));
    EXPECT_EQ(f[SkinPiece::Refresh], QRect(54, 9, 16, 18));
    EXPECT_EQ(f[SkinPiece::Menu], QRect(69, 9, 15, 18));
    EXPECT_EQ(f.exit, QRect(11, 0, 13, 13));
}

TEST(FrameLayout, TitleRowAndPieceSources)
{
    EXPECT_EQ(SourceOf(SkinPiece::Name, 0).rect, QRect(26, 0, 100, 20));
    // Title row 1 starts at 21, one pixel below the 20 that row 0 takes.
    EXPECT_EQ(SourceOf(SkinPiece::Name, 1).rect, QRect(26, 21, 100, 20));
    EXPECT_EQ(SourceOf(SkinPiece::TopRight, 1).rect, QRect(153, 21, 25, 20));
    EXPECT_EQ(SourceOf(SkinPiece::BottomLeft, 1).rect, QRect(0, 42, 125, 38));
    EXPECT_EQ(SourceOf(SkinPiece::Thumb, 0).bitmap, SkinBitmap::Pledit);
    EXPECT_EQ(SourceOf(SkinPiece::ThumbPressed, 0).rect, QRect(61, 53, 8, 18));
    EXPECT_EQ(SourceOf(SkinPiece::TrackTV, 0).rect, QRect(26, 42, 25, 29));
    EXPECT_EQ(SourceOf(SkinPiece::Menu, 0).rect, QRect(218, 42, 15, 18));
}

TEST(FrameLayout, SmallWindowsSnapToTheMinimum)
{
    // The limit is counted in twips, 15 to a pixel: 266 x 15 = 3990 falls short of 4000, while 240
    // x 15 = 3600 just meets its limit and stays, though a snapped height is 241.
    struct Case {
        QSize asked, given;
    } cases[] = {
        {{200, 200}, {267, 241}}, // 3000 x 3000 twips
        {{266, 239}, {267, 241}}, // just under 4000 x 3600
        {{267, 240}, {267, 240}}, // 4005 x 3600 stay
        {{800, 600}, {800, 600}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnapToMinimumSize(c.asked), c.given);
    EXPECT_EQ(MinimumFrameSize(), QSize(267, 241));
}

} // namespace

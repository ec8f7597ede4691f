// The skinned scroll bars' arithmetic, the keys' effects and the catalogue window's layout.
#include <gtest/gtest.h>

#include "browser/catalogue_layout.h"
#include "browser/skin_scrolling.h"
#include "platform/twips.h"
#include "support/printers.h"

using namespace browser;
using namespace browser::scrolling;

namespace {

TEST(ScrollThumbs, LimitsAndTravel)
{
    const int track = 4000;
    struct Case {
        int top, clamped;
    } cases[] = {
        {-500, 20}, {0, 20}, {20, 20}, {1000, 1000},
        {track - 270 - 71, track - 270 - 71}, // its foot 71 twips above the track's: stays
        {track - 270 - 70, track - 270 - 75}, // within 70: to the lowest place
        {track + 900, track - 270 - 75},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClampThumb(c.top, track), c.clamped) << c.top;
    EXPECT_EQ(BottomThumbTop(track), 3655);
    EXPECT_FLOAT_EQ(TreeThumbRange(track), (4000 - 60 - 270) / 15.0f);
    EXPECT_FLOAT_EQ(ListThumbRange(track), 4000 - 30 - 20 - 253);

    // 16-pixel tree rows and 17-pixel list rows against the track's height.
    EXPECT_FALSE(TreeCanScroll(16, 3841));
    EXPECT_TRUE(TreeCanScroll(16, 3840));
    EXPECT_FALSE(ListCanScroll(15, 3826));
    EXPECT_TRUE(ListCanScroll(15, 3825));
}

TEST(ScrollThumbs, ThumbAndContentMapBothWays)
{
    const int track = 4000;
    const float tv = TreeThumbRange(track); // 244.67 pixels
    EXPECT_EQ(TreeRowsFromThumb(100, tv, 0), 0);
    EXPECT_EQ(TreeRowsFromThumb(100, tv, 1835), qint32(std::nearbyint(100 / tv * (1835 / 15.0)))); // the middle
    EXPECT_EQ(TreeRowsFromThumb(0, tv, 1835), 0);
    EXPECT_EQ(TreeThumbTop(50, tv, 100, track), qint32(std::lround(15 * 50 * tv / 100)));
    EXPECT_EQ(TreeThumbTop(100, tv, 100, track), BottomThumbTop(track));
    EXPECT_EQ(TreeThumbTop(1, tv, 0, track), kThumbTop);

    const float lv = ListThumbRange(track);
    EXPECT_EQ(ListRowFromThumb(30, lv, 0), 0);
    EXPECT_EQ(ListRowFromThumb(30, lv, int(lv)), 30);
    EXPECT_EQ(ListRowFromThumb(0, lv, 500), 0);
    // 30 items, 10 rows shown, the 21st first: the last row is shown, the thumb at its foot.
    const int tenRows = 10 * 17 * 15;
    EXPECT_EQ(ListThumbTop(30, 21, tenRows, lv, track), BottomThumbTop(track));
    // Fewer items than rows shown, or the first row at the top: the thumb at the top.
    EXPECT_EQ(ListThumbTop(5, 3, tenRows, lv, track), kThumbTop);
    EXPECT_EQ(ListThumbTop(300, 1, tenRows, lv, track), kThumbTop);
    EXPECT_EQ(ListThumbTop(300, 101, tenRows, lv, track), ClampThumb(int(std::lround(111 * lv / 300)), track));
    EXPECT_EQ(ListThumbTop(0, 1, tenRows, lv, track), kThumbTop);
}

TEST(ScrollThumbs, KeysOnTheTreeAndTheList)
{
    struct Case {
        int key;
        ThumbMove move;
        bool onlyWhenScrollable, scrollFromThumb, toEnd, toStart, followSoon, passOn;
    } tree[] = {
        {Qt::Key_PageUp, ThumbMove::PageUp, true, true, false, false, false, false},
        {Qt::Key_PageDown, ThumbMove::PageDown, true, true, false, false, false, false},
        {Qt::Key_End, ThumbMove::Bottom, true, false, false, false, false, true},
        {Qt::Key_Home, ThumbMove::Top, false, false, false, false, false, true},
        {Qt::Key_Down, ThumbMove::None, false, false, false, false, true, true},
        {Qt::Key_Left, ThumbMove::None, false, false, false, false, true, true},
        {Qt::Key_A, ThumbMove::None, false, false, false, false, false, true},
    },
      list[] = {
          {Qt::Key_PageUp, ThumbMove::PageUp, true, true, false, false, false, false},
          {Qt::Key_PageDown, ThumbMove::PageDown, true, true, false, false, false, false},
          {Qt::Key_End, ThumbMove::Bottom, true, false, true, false, false, false},
          {Qt::Key_Home, ThumbMove::Top, false, false, false, true, false, false},
          {Qt::Key_Up, ThumbMove::None, false, false, false, false, true, true},
          {Qt::Key_Return, ThumbMove::None, false, false, false, false, false, true},
      };
    auto check = [](const Case &c, const KeyEffect &e) {
        EXPECT_EQ(e.move, c.move) << c.key;
        EXPECT_EQ(e.onlyWhenScrollable, c.onlyWhenScrollable) << c.key;
        EXPECT_EQ(e.scrollFromThumb, c.scrollFromThumb) << c.key;
        EXPECT_EQ(e.scrollToEnd, c.toEnd) << c.key;
        EXPECT_EQ(e.scrollToStart, c.toStart) << c.key;
        EXPECT_EQ(e.followSoon, c.followSoon) << c.key;
        EXPECT_EQ(e.passOn, c.passOn) << c.key;
    };
    for (const Case &c : tree)
        check(c, TreeKey(c.key));
    for (const Case &c : list)
        check(c, ListKey(c.key));
    EXPECT_EQ(MovedThumb(ThumbMove::PageDown, 100, 4000), 440);
    EXPECT_EQ(MovedThumb(ThumbMove::PageUp, 100, 4000), -240);
    EXPECT_EQ(MovedThumb(ThumbMove::Bottom, 100, 4000), 3655);
    EXPECT_EQ(MovedThumb(ThumbMove::Top, 900, 4000), 20);
    EXPECT_TRUE(SearchesList(u'!'));
    EXPECT_TRUE(SearchesList(u'b'));
    EXPECT_TRUE(SearchesList(u'y'));
    EXPECT_FALSE(SearchesList(u'z'));
    EXPECT_FALSE(SearchesList(u' '));
    EXPECT_FALSE(SearchesList(u'{'));
}

TEST(CatalogueLayoutTest, PartsSideBySide)
{
    // The container of a 361 x 373 skin window, and a larger one.
    struct Case {
        QSize size;
        qint32 treeWidth;
    } cases[] = {{{342, 315}, 3000}, {{781, 542}, 4500}, {{342, 315}, 1000}};
    for (const Case &c : cases) {
        const CatalogueLayout l = LayOutCatalogue(c.size, c.treeWidth);
        const int iw = platform::pixelsFromTwips(c.treeWidth);
        EXPECT_EQ(l.separator, QRect(iw, 0, 3, c.size.height() + 18));
        EXPECT_EQ(l.treeTrack.size(), QSize(25, c.size.height() + 2));
        EXPECT_EQ(l.treeTrack.left(), platform::pixelsFromTwips(c.treeWidth - 275));
        EXPECT_EQ(l.listTrack.left(), platform::pixelsFromTwips(c.size.width() * 15 - 295));
        EXPECT_EQ(l.list.left(), platform::pixelsFromTwips(c.treeWidth + 165));
        EXPECT_EQ(l.list.top(), -3);
        EXPECT_EQ(l.list.bottom(), c.size.height() - 1);
        // Each view stops where its track begins; the separator lies over the tree's track.
        EXPECT_EQ(l.tree.right() + 1, l.treeTrack.left());
        EXPECT_EQ(l.list.right() + 1, l.listTrack.left());
        EXPECT_LT(l.separator.left(), l.treeTrack.right());
        EXPECT_EQ(l.tree.topLeft(), QPoint(2, 2));
        EXPECT_EQ(l.trackPictureHeight, c.size.height() * 15 - 30 + 120);
    }
    // A tree as wide as the window leaves the list no room.
    EXPECT_TRUE(LayOutCatalogue({342, 315}, 3000).fits);
    EXPECT_TRUE(LayOutCatalogue({342, 315}, 342 * 15 - 45).fits);
    EXPECT_FALSE(LayOutCatalogue({342, 315}, 342 * 15 + 300).fits);
    EXPECT_EQ(LayOutCatalogue({342, 315}, 0).tree.width(), 0);
}

TEST(CatalogueLayoutTest, DraggingTheSeparator)
{
    EXPECT_EQ(DraggedTreeWidth(3000, 150, 5000), 3150);
    EXPECT_EQ(DraggedTreeWidth(3000, 150.5, 5000), 3150); // halves to even
    EXPECT_EQ(DraggedTreeWidth(3000, 151.5, 5000), 3152);
    EXPECT_EQ(DraggedTreeWidth(3000, -3100, 5000), 0);
    EXPECT_EQ(DraggedTreeWidth(3000, 2500, 5000), 5000 - 45);
    EXPECT_EQ(DraggedTreeWidth(3000, 2000, 5000), 5000);
}

} // namespace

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
}

TEST(ScrollThumbs, TheThumbsTravelIsTheViewsScrollingRange)
{
    // Travel from 20 to 3655 twips stands for the view's values 0 to its maximum, both ways.
    const int track = 4000;
    struct Case {
        int value, maximum, thumb;
    } cases[] = {
        {0, 100, kThumbTop},
        {100, 100, BottomThumbTop(track)},
        {50, 100, 20 + 3635 / 2 + 1}, // halves away from zero
        {1, 40, 20 + 91},
        {300, 100, BottomThumbTop(track)}, // past the end: at the foot
        {-5, 100, kThumbTop},
        {0, 0, kThumbTop}, // nothing to scroll: at the top
        {7, 0, kThumbTop},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ThumbForValue(c.value, c.maximum, track), c.thumb) << c.value << "/" << c.maximum;
        if (c.maximum > 0 && c.value >= 0 && c.value <= c.maximum) {
            EXPECT_EQ(ValueForThumb(c.thumb, c.maximum, track), c.value) << c.value << "/" << c.maximum;
        }
    }
    // Every value of a view comes back from its thumb while the travel has a twip for each.
    for (const int maximum : {1, 23, 3000})
        for (int value = 0; value <= maximum; value += std::max(1, maximum / 97))
            EXPECT_EQ(ValueForThumb(ThumbForValue(value, maximum, track), maximum, track), value) << maximum;
    // A long view: the thumb's twips spread over it evenly.
    EXPECT_EQ(ValueForThumb(ThumbForValue(16000, 33000, track), 33000, track), 15996);
    // A thumb put beyond its limits stands for the ends; a view with nothing to scroll stays at 0.
    EXPECT_EQ(ValueForThumb(-500, 40, track), 0);
    EXPECT_EQ(ValueForThumb(track + 900, 40, track), 40);
    EXPECT_EQ(ValueForThumb(track - 270 - 70, 40, track), 40); // within 70 of the foot: at the foot
    EXPECT_EQ(ValueForThumb(1800, 0, track), 0);
    // A track too short for the thumb to travel.
    EXPECT_EQ(ValueForThumb(20, 40, 300), 0);
    EXPECT_EQ(ThumbForValue(20, 40, 300), kThumbTop);
}

TEST(ScrollThumbs, KeysOnTheTreeAndTheList)
{
    struct Case {
        int key;
        int pages;
        ThumbMove move;
        bool onlyWhenScrollable, toEnd, toStart, followSoon, passOn;
    } tree[] = {
        {Qt::Key_PageUp, -1, ThumbMove::None, false, false, false, false, false},
        {Qt::Key_PageDown, 1, ThumbMove::None, false, false, false, false, false},
        {Qt::Key_End, 0, ThumbMove::Bottom, true, true, false, false, true},
        {Qt::Key_Home, 0, ThumbMove::Top, false, false, true, false, true},
        {Qt::Key_Down, 0, ThumbMove::None, false, false, false, true, true},
        {Qt::Key_Left, 0, ThumbMove::None, false, false, false, true, true},
        {Qt::Key_A, 0, ThumbMove::None, false, false, false, false, true},
    },
      list[] = {
          {Qt::Key_PageUp, -1, ThumbMove::None, false, false, false, false, false},
          {Qt::Key_PageDown, 1, ThumbMove::None, false, false, false, false, false},
          {Qt::Key_End, 0, ThumbMove::Bottom, true, true, false, false, false},
          {Qt::Key_Home, 0, ThumbMove::Top, false, false, true, false, false},
          {Qt::Key_Up, 0, ThumbMove::None, false, false, false, true, true},
          {Qt::Key_Return, 0, ThumbMove::None, false, false, false, false, true},
      };
    auto check = [](const Case &c, const KeyEffect &e) {
        EXPECT_EQ(e.pages, c.pages) << c.key;
        EXPECT_EQ(e.move, c.move) << c.key;
        EXPECT_EQ(e.onlyWhenScrollable, c.onlyWhenScrollable) << c.key;
        EXPECT_EQ(e.scrollToEnd, c.toEnd) << c.key;
        EXPECT_EQ(e.scrollToStart, c.toStart) << c.key;
        EXPECT_EQ(e.followSoon, c.followSoon) << c.key;
        EXPECT_EQ(e.passOn, c.passOn) << c.key;
    };
    for (const Case &c : tree)
        check(c, TreeKey(c.key));
    for (const Case &c : list)
        check(c, ListKey(c.key));
    EXPECT_EQ(MovedThumb(ThumbMove::Bottom, 100, 4000), 3655);
    EXPECT_EQ(MovedThumb(ThumbMove::Top, 900, 4000), 20);
    // A page: the last row shown whole becomes the first, and back; at least a row.
    EXPECT_EQ(PagedRow(0, 21, 1), 20);
    EXPECT_EQ(PagedRow(20, 21, -1), 0);
    EXPECT_EQ(PagedRow(5, 1, 1), 6);
    EXPECT_EQ(PagedRow(5, 0, -1), 4);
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
        // The columns' track lies across under the list, as high as the list's track is wide, its
        // foot 80 twips past the window's as that track's side is past its right edge.
        EXPECT_EQ(l.columnTrack, QRect(l.list.left(), platform::pixelsFromTwips(c.size.height() * 15 - 295),
                                       l.list.width(), 25));
        EXPECT_EQ(l.columnTrack.bottom() + 1 - c.size.height(), l.listTrack.right() + 1 - c.size.width());
        // Each view stops where its tracks begin; the separator lies over the tree's track.
        EXPECT_EQ(l.list.bottom() + 1, l.columnTrack.top());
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

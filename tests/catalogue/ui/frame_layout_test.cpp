/*
 * Checks the arithmetic behind the catalogue window and the state of its commands, without opening
 * a window. Layout turns an Input of sizes in twips into rectangles, or into nothing when they
 * leave no room. DraggedTreeWidth and StatusPanels are plain calculations tested with fixed
 * numbers. CommandRegistry is tried on bare QActions: an action lights up only while it is both
 * wanted and has a handler.
 */
#include <gtest/gtest.h>

#include "catalogue/ui/command_registry.h"
#include "catalogue/ui/frame_layout.h"

#include <QAction>

using namespace frame;

// The rectangles are checked against each other more than against fixed numbers. For 12000 by 7000
// with a tree of 3000, the tree is 6420 high from 520 down, which leaves 60 twips free at the
// bottom.
TEST(FrameLayout, ControlsFollowTheSizeTheTreeWidthAndTheWebStyle)
{
    struct Case { int width, height, tree; bool web; };
    const Case cases[] = {
        {12000, 7000, 3000, true}, {12000, 7000, 3000, false}, {18000, 12000, 5000, true},
        {6000, 4000, 0, false},    {6000, 4000, 1500, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tree " << c.tree << " web " << c.web);
        Input in;
        in.scaleWidth = c.width;
        in.scaleHeight = c.height;
        in.addressHeight = 420;
        in.treeWidth = c.tree;
        in.webStyle = c.web;
        const auto g = Layout(in);
        ASSERT_TRUE(g.has_value());
        // The tree, the separator and the list's frame stand side by side
        // under the address row, equally high, filling the width.
        EXPECT_EQ(g->address, QRect(30, 0, c.width - 60, 420));
        EXPECT_EQ(g->tree, QRect(0, 520, c.tree, c.height - 580));
        EXPECT_EQ(g->separator.left(), c.tree);
        EXPECT_EQ(g->separator.width(), kSeparatorWidth);
        EXPECT_EQ(g->borders.left(), c.tree + kSeparatorWidth);
        // Left plus width is used because QRect::right() lies one less than that sum.
        EXPECT_EQ(g->borders.left() + g->borders.width(), c.width - 30);
        EXPECT_EQ(g->borders.height(), g->tree.height());
        EXPECT_EQ(g->webVisible, c.web);
        if (c.web) {
            // The list starts 40 twips inside the pane and ends 30 before the frame's edge.
            EXPECT_EQ(g->web, QRect(0, 0, kWebWidth, g->tree.height() + 120));
            EXPECT_EQ(g->list.left(), kWebWidth - 40);
            EXPECT_EQ(g->list.left() + g->list.width(), g->borders.width() - 30);
        } else {
            // The list's own left and top edges lie under the frame's.
            EXPECT_EQ(g->list.left(), -45);
            EXPECT_EQ(g->list.width(), g->borders.width() + 45);
        }
        EXPECT_EQ(g->list.top(), -45);
        // The list starts 45 above its frame, so it is 45 higher than the frame to reach the same
        // bottom: 6465 in a frame of 6420.
        EXPECT_EQ(g->list.top() + g->list.height(), g->borders.height());
    }
}

TEST(FrameLayout, NoRoomForTheListOrNoHeightIsRefused)
{
    Input in;
    in.scaleWidth = 6000;
    in.scaleHeight = 4000;
    in.addressHeight = 420;
    in.webStyle = true;
    // The frame is then exactly kWebWidth wide. The list starts 40 before the pane's right edge
    // and stops 30 before the frame's, which leaves it 10 twips.
    in.treeWidth = 6000 - kSeparatorWidth - 30 - kWebWidth; // the list just fits beside the pane
    EXPECT_TRUE(Layout(in).has_value());
    // Thirty twips more for the tree would make the list 20 less than nothing.
    in.treeWidth += 30;
    EXPECT_FALSE(Layout(in).has_value());
    // Without the pane the list starts at the frame's left edge, so the same tree width fits
    // again.
    in.webStyle = false;
    EXPECT_TRUE(Layout(in).has_value());
    in.treeWidth = -1;
    EXPECT_FALSE(Layout(in).has_value());
    in.treeWidth = 3000;
    // Under the address row the tree would be 400 - 580 = -180 high. Hiding the row below gives
    // its height back.
    in.scaleHeight = 400;
    EXPECT_FALSE(Layout(in).has_value());
    in.addressVisible = false;
    EXPECT_TRUE(Layout(in).has_value());
}

// The sum is rounded to whole twips and held at 0 on the left. On the right 12000 itself is kept,
// and only 12001 is pulled back to leave room for the separator.
TEST(FrameLayout, SeparatorDragIsClampedToTheWindowOnly)
{
    struct Case { int left; double x; int expected; };
    const Case cases[] = {
        {3000, 150.4, 3150}, {3000, 150.6, 3151}, {3000, -2999, 1}, {3000, -3000, 0}, {3000, -4500, 0},
        {3000, 9000, 12000}, {3000, 9001, 12000 - kSeparatorWidth}, {3000, 8990, 11990}, // no room left: kept
    };
    for (const Case &c : cases)
        EXPECT_EQ(DraggedTreeWidth(c.left, c.x, 12000), c.expected) << c.left << " + " << c.x;
}

TEST(FrameLayout, StatusPanelsGiveTheRestToBlank)
{
    const PanelWidths w = StatusPanels(12000, 1000);
    EXPECT_EQ(w.playing, 5000);
    EXPECT_EQ(w.playingStatus, 1500);
    EXPECT_EQ(w.about, 1300);
    // The fixed panels take 7800 and another 200 stay free, so 4000 are left. At a width of 5000
    // the rest would be -3000 and is held at 0.
    EXPECT_EQ(w.blank, 12000 - 5000 - 1500 - 1300 - 200);
    EXPECT_EQ(StatusPanels(5000, 1000).blank, 0);
}

TEST(CommandRegistry, OnlyACommandWithAHandlerIsEverEnabled)
{
    CommandRegistry registry;
    QAction info, play;
    registry.add(QStringLiteral("submnuFileInfo"), &info, false);
    registry.add(QStringLiteral("Play"), &play);
    EXPECT_EQ(info.objectName(), QStringLiteral("submnuFileInfo"));
    int ran = 0;
    struct Step { const char *what; std::function<void()> change; bool enabled; };
    // The steps build on each other, so their order matters: each one starts from the state that
    // the one before it left.
    const Step steps[] = {
        {"at the start", [] {}, false},
        {"wanted, no handler", [&] { registry.setWanted(QStringLiteral("submnuFileInfo"), true); }, false},
        {"handler and wanted", [&] { registry.setHandler(QStringLiteral("submnuFileInfo"), [&] { ++ran; }); }, true},
        {"no longer wanted", [&] { registry.setWanted(QStringLiteral("submnuFileInfo"), false); }, false},
        {"wanted again", [&] { registry.setWanted(QStringLiteral("submnuFileInfo"), true); }, true},
        {"handler removed", [&] { registry.setHandler(QStringLiteral("submnuFileInfo"), {}); }, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(registry.enabled(QStringLiteral("submnuFileInfo")), s.enabled);
        EXPECT_EQ(info.isEnabled(), s.enabled);
        const int before = ran;
        info.trigger();
        EXPECT_EQ(registry.run(QStringLiteral("submnuFileInfo")), s.enabled);
        // An enabled command runs twice in a step, once through its action and once by key. A
        // disabled one runs by neither way.
        EXPECT_EQ(ran, before + (s.enabled ? 2 : 0));
    }
    EXPECT_FALSE(play.isEnabled()); // wanted from the start, but nobody plays yet
    EXPECT_FALSE(registry.run(QStringLiteral("Nothing")));
    EXPECT_EQ(registry.keys(), (QStringList{QStringLiteral("submnuFileInfo"), QStringLiteral("Play")}));
}

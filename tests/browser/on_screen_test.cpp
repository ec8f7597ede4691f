// Browser as a user meets it on a real X server: the program's own skinned
// window over a small catalogue, input through the server at screen positions
// and what the server shows read back. The skinned bars, the page keys and
// the wheel move the rows and nodes they belong to, both ways; what is painted
// is what the view holds (a full repaint changes nothing); and a double-click
// plays, a click lists, what lies under the pointer. A page key moves a page,
// a new listing opens at its first row, and on a desktop the title and the
// grip move and size the window only when dragged.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeView>
#include <functional>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

#include "browser/frmbrowser.h"
#include "browser/skin_scroll_bar.h"
#include "browser/skin_scrolling.h"
#include "browser_fixture.h"
#include "catalogue/node_keys.h"
#include "platform/player/player.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "support/fake_player.h"
#include "support/screen.h"
#include "support/window_manager.h"

namespace {

using browser::SkinScrollBar;
using testing_support::differingPixels;
using testing_support::screenPixels;

constexpr int kSongs = 40;
// Two paintings of one selected row may blend its edge a shade apart.
constexpr int kShade = 8;

// One way of scrolling a view: down (or right) and back.
struct Way {
    const char *name;
    std::function<void()> down, up;
};

class BrowserOnScreen : public browser_test::BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // One genre of 40 songs, each by an artist of its own: the genre's
        // listing and the expanded artists both run past what the window shows.
        std::vector<testing_support::Mp3Row> rows;
        for (int i = 1; i <= kSongs; ++i) {
            testing_support::Mp3Row r;
            r.Title = QStringLiteral("Song %1 of the road").arg(i, 2, 10, QLatin1Char('0'));
            r.Artist = QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0'));
            r.Album = QStringLiteral("Album %1").arg(i % 7);
            r.Genre = QStringLiteral("Journey");
            r.Path = QStringLiteral("/music/%1/%2.mp3").arg(r.Artist, r.Title);
            rows.push_back(r);
        }
        // And a genre of three more, listed with the same columns.
        for (int i = 1; i <= 3; ++i) {
            testing_support::Mp3Row r;
            r.Title = QStringLiteral("Blue %1").arg(i);
            r.Artist = QStringLiteral("Blues Player %1").arg(i);
            r.Genre = QStringLiteral("Blues");
            r.Path = QStringLiteral("/music/blues/%1.mp3").arg(r.Title);
            rows.push_back(r);
        }
        ASSERT_TRUE(testing_support::addRows(catalogue, rows));
        start();
        window = skin().CatalogueWindow();
        ASSERT_TRUE(testing_support::showOnScreen(&skin()));
        ASSERT_TRUE(input.connected());
    }

    platform::KeyedTreeView &tree() const { return window->TV(); }
    platform::KeyedListView &list() const { return window->LV(); }

    // A node's or a row's centre on screen, within what the view shows of it.
    QPoint onScreen(QAbstractItemView &view, const QModelIndex &index) const
    {
        const QRect r = view.visualRect(index);
        const int x = std::clamp(r.center().x(), 4, view.viewport()->width() - 4);
        return view.viewport()->mapToGlobal(QPoint(x, r.center().y()));
    }
    QPoint nodeOnScreen(const QString &key) const
    {
        return onScreen(tree(), tree().nodes().indexOf(key));
    }
    // The expand mark left of a node.
    QPoint markOnScreen(const QString &key) const
    {
        const QRect r = tree().visualRect(tree().nodes().indexOf(key));
        return tree().viewport()->mapToGlobal(QPoint(r.left() - tree().indentation() / 2, r.center().y()));
    }
    static QPoint thumbOnScreen(const SkinScrollBar &bar)
    {
        return bar.thumb().mapToGlobal(bar.thumb().rect().center());
    }
    // A point of the track, `y` pixels from its top (negative: from its foot), in the thumb's column.
    static QPoint trackOnScreen(const SkinScrollBar &bar, int y)
    {
        return bar.mapToGlobal(QPoint(bar.thumb().geometry().center().x(), y >= 0 ? y : bar.height() + y));
    }

    // The first row the view shows, as the view itself has it.
    static int firstShown(QAbstractItemView &view)
    {
        return view.indexAt(QPoint(view.viewport()->width() / 2, 1)).row();
    }
    static QString firstShownKey(platform::KeyedTreeView &view)
    {
        const platform::TreeNode *n = platform::KeyedTreeModel::nodeOf(view.indexAt(QPoint(20, 1)));
        return n ? n->key : QString();
    }
    // The row of the list shown whole nearest its top.
    int firstWholeRow() const
    {
        const int first = firstShown(list());
        return list().visualRect(list().model()->index(first, 0)).top() < 0 ? first + 1 : first;
    }

    // The rows (or nodes) the view shows whole, top to bottom.
    static QList<QModelIndex> shownWhole(QTreeView &view)
    {
        QList<QModelIndex> shown;
        const int height = view.viewport()->height();
        for (QModelIndex i = view.indexAt(QPoint(view.viewport()->width() / 2, 1));
             i.isValid() && view.visualRect(i).bottom() < height; i = view.indexBelow(i))
            if (view.visualRect(i).top() >= 0)
                shown.append(i);
        return shown;
    }
    // What the server shows of a row, the view's whole width.
    static QImage rowPixels(QTreeView &view, const QModelIndex &index)
    {
        const QRect r = view.visualRect(index);
        return screenPixels(QRect(view.viewport()->mapToGlobal(QPoint(0, r.top())),
                                  QSize(view.viewport()->width(), r.height())));
    }

    // What the server shows of the view is what a full repaint of it shows:
    // no rows left over from before a move, none painted among others.
    static void expectShowsWhatItHolds(QAbstractItemView &view, const std::string &step)
    {
        const QImage shown = screenPixels(view.viewport());
        view.viewport()->repaint();
        EXPECT_EQ(differingPixels(shown, screenPixels(view.viewport()), kShade), 0) << step << ": stale rows on screen";
    }

    // The ways a user scrolls a view with its skinned bar: the thumb dragged
    // past the track's ends, the track clicked near them, page keys (`pages`
    // of them) and the wheel.
    std::vector<Way> scrollWays(SkinScrollBar &bar, QAbstractItemView &view, int pages)
    {
        const QPoint wheelAt = view.viewport()->mapToGlobal(view.viewport()->rect().center());
        const auto keys = [this, pages](const char *name) {
            return [this, pages, name] {
                for (int i = 0; i < pages; ++i)
                    input.key(QLatin1String(name));
            };
        };
        return {
            {"thumb dragged",
             [this, &bar] { input.drag(thumbOnScreen(bar), trackOnScreen(bar, bar.height() + 30)); },
             [this, &bar] { input.drag(thumbOnScreen(bar), trackOnScreen(bar, -bar.height() - 30)); }},
            {"track clicked", [this, &bar] { input.click(trackOnScreen(bar, -12)); },
             [this, &bar] { input.click(trackOnScreen(bar, 4)); }},
            {"page keys", keys("Page_Down"), keys("Page_Up")},
            {"wheel", [this, wheelAt] { input.wheel(wheelAt, 4); }, [this, wheelAt] { input.wheel(wheelAt, -4); }},
        };
    }

    browser::frmBrowser *window = nullptr;
    testing_support::ScreenInput input;
    testing_support::FakePlayer player;
    platform::player::PlayerScope playerScope{player};
};

TEST_F(BrowserOnScreen, TheListsBarKeysAndWheelMoveItsRowsBothWaysAndADoubleClickPlaysTheRowUnderThePointer)
{
    tree().expandNode(QStringLiteral("ByGenre"));
    testing_support::settleScreen();
    const QString genre = PrefixedKey(kGenrePrefix, u"Journey");
    input.click(nodeOnScreen(genre));
    ASSERT_EQ(list().rows().count(), kSongs);
    // The list takes the keys once a row was clicked.
    input.click(onScreen(list(), list().rows().index(0, 1)));
    ASSERT_TRUE(list().hasFocus());

    SkinScrollBar &bar = window->pctSBLV();
    std::vector<Way> ways = scrollWays(bar, list(), 3);
    ways.push_back({"End and Home", [&] { input.key(QStringLiteral("End")); },
                    [&] { input.key(QStringLiteral("Home")); }});
    for (const Way &way : ways) {
        const std::string name = way.name;
        ASSERT_EQ(firstShown(list()), 0) << name;
        const QImage top = screenPixels(list().viewport());
        const int thumbAtTop = bar.thumbTop();

        way.down();
        const int first = firstShown(list());
        EXPECT_GT(first, 0) << name << ": the rows did not move";
        EXPECT_GT(differingPixels(top, screenPixels(list().viewport())), 500) << name << ": the screen did not change";
        EXPECT_GT(bar.thumbTop(), thumbAtTop) << name;
        expectShowsWhatItHolds(list(), name + " down");

        // The row under the pointer is the row played; the list and its thumb stay where they are.
        const int row = firstWholeRow();
        const int thumbThere = bar.thumbTop();
        player.list.clear();
        player.commands.clear();
        input.doubleClick(onScreen(list(), list().rows().index(row, 1)));
        ASSERT_EQ(player.list.size(), 1) << name;
        EXPECT_EQ(player.list.last().path, list().rows().cell(row, QStringLiteral("Path"))) << name;
        EXPECT_EQ(player.current, 0) << name;
        ASSERT_FALSE(player.commands.isEmpty()) << name;
        EXPECT_EQ(player.commands.last(), QStringLiteral("play")) << name;
        EXPECT_GE(row, first) << name;
        EXPECT_EQ(firstShown(list()), first) << name;
        EXPECT_EQ(bar.thumbTop(), thumbThere) << name << ": the thumb left its view";
        expectShowsWhatItHolds(list(), name + " after the double-click");

        way.up();
        EXPECT_EQ(firstShown(list()), 0) << name << ": the rows did not come back";
        EXPECT_EQ(bar.thumbTop(), thumbAtTop) << name;
        expectShowsWhatItHolds(list(), name + " up");
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(BrowserOnScreen, TheTreesBarKeysAndWheelMoveItsNodesBothWaysAndAClickListsTheNodeUnderThePointer)
{
    // The artists opened by their mark, as a user opens them: the tree now runs past the window.
    input.click(markOnScreen(QStringLiteral("ByArtist")));
    ASSERT_TRUE(tree().nodes().node(QStringLiteral("ByArtist"))->expanded);
    ASSERT_GT(tree().verticalScrollBar()->maximum(), 10);

    SkinScrollBar &bar = window->pctSBTV();
    const std::vector<Way> ways = scrollWays(bar, tree(), 2);
    for (const Way &way : ways) {
        const std::string name = way.name;
        // The tree takes the keys: its root clicked, which lists nothing.
        input.click(nodeOnScreen(kRootKey));
        ASSERT_TRUE(tree().hasFocus()) << name;
        ASSERT_EQ(firstShownKey(tree()), kRootKey) << name;
        const QImage top = screenPixels(tree().viewport());
        const int thumbAtTop = bar.thumbTop();

        way.down();
        const QString first = firstShownKey(tree());
        EXPECT_NE(first, kRootKey) << name << ": the nodes did not move";
        EXPECT_GT(differingPixels(top, screenPixels(tree().viewport())), 500) << name << ": the screen did not change";
        EXPECT_GT(bar.thumbTop(), thumbAtTop) << name;
        expectShowsWhatItHolds(tree(), name + " down");

        way.up();
        EXPECT_EQ(firstShownKey(tree()), kRootKey) << name << ": the nodes did not come back";
        EXPECT_EQ(bar.thumbTop(), thumbAtTop) << name;
        expectShowsWhatItHolds(tree(), name + " up");
    }

    // Page Down twice and Down: the selection moves on, and the tree shows it, painted whole.
    input.click(nodeOnScreen(QStringLiteral("ByArtist")));
    input.key(QStringLiteral("Page_Down"));
    input.key(QStringLiteral("Page_Down"));
    expectShowsWhatItHolds(tree(), "two pages down");
    input.key(QStringLiteral("Down"));
    testing_support::settleScreen(300);
    const QRect current = tree().visualRect(tree().currentIndex());
    EXPECT_TRUE(tree().viewport()->rect().contains(current)) << "the selected node is out of sight";
    expectShowsWhatItHolds(tree(), "Down");

    // Down at the foot of the tree: a click lists the artist under the pointer.
    input.drag(thumbOnScreen(bar), trackOnScreen(bar, bar.height() + 30));
    expectShowsWhatItHolds(tree(), "thumb at the foot");
    const QModelIndex under = tree().indexAt(QPoint(20, tree().viewport()->height() / 4));
    const platform::TreeNode *artist = platform::KeyedTreeModel::nodeOf(under);
    ASSERT_NE(artist, nullptr);
    ASSERT_TRUE(artist->key.startsWith(kArtistPrefix)) << artist->key.toStdString();
    input.click(onScreen(tree(), under));
    EXPECT_EQ(skin().address(), tree().nodes().fullPath(artist));
    ASSERT_EQ(list().rows().count(), 1);
    EXPECT_EQ(list().rows().cell(0, QStringLiteral("Artist")).value_or(QString()).toUpper(), artist->text.toUpper());
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(BrowserOnScreen, EveryColumnOfTheListIsReachedThroughItsSkinnedBarAndNoNativeBarShows)
{
    tree().expandNode(QStringLiteral("ByGenre"));
    testing_support::settleScreen();
    input.click(nodeOnScreen(PrefixedKey(kGenrePrefix, u"Journey")));
    ASSERT_EQ(list().rows().count(), kSongs);
    // The columns run far past the list's width, and no bar of the list's own shows.
    QHeaderView &header = *list().header();
    ASSERT_GT(header.length(), 3 * list().viewport()->width());
    EXPECT_FALSE(list().horizontalScrollBar()->isVisible());
    EXPECT_FALSE(list().verticalScrollBar()->isVisible());

    auto *bar = window->findChild<SkinScrollBar *>(QStringLiteral("ColumnBar"));
    ASSERT_NE(bar, nullptr) << "the list has no skinned bar for its columns";
    ASSERT_TRUE(bar->isVisible());
    const QImage left = screenPixels(&list());
    const int path = list().rows().columnIndex(QStringLiteral("Path"));
    const int last = list().rows().columnIndex(QStringLiteral("Non"));
    const auto endShown = [&](int column) {
        const int end = header.sectionViewportPosition(column) + header.sectionSize(column);
        return end > 0 && end <= list().viewport()->width();
    };
    EXPECT_FALSE(endShown(path));

    // Its thumb dragged to the right end shows the last columns: the end of
    // "Path", the margin whole, the rows as high as before.
    const int rowHeight = list().visualRect(list().rows().index(0, 1)).height();
    input.drag(thumbOnScreen(*bar), bar->mapToGlobal(QPoint(bar->width() + 30, bar->height() / 2)));
    EXPECT_TRUE(endShown(path));
    EXPECT_GE(header.sectionViewportPosition(last), 0);
    EXPECT_TRUE(endShown(last));
    EXPECT_GT(differingPixels(left, screenPixels(&list())), 500);
    expectShowsWhatItHolds(list(), "columns at the right");
    // A click on its track near the left end brings the first columns back.
    input.click(bar->mapToGlobal(QPoint(4, bar->thumb().geometry().center().y())));
    EXPECT_EQ(header.sectionViewportPosition(0), 0);
    expectShowsWhatItHolds(list(), "columns at the left");

    // Another listing with the same columns starts at its first column, its
    // thumb at the left, its rows as high as ever (the icons' column counted).
    input.drag(thumbOnScreen(*bar), bar->mapToGlobal(QPoint(bar->width() + 30, bar->height() / 2)));
    ASSERT_TRUE(endShown(last));
    input.click(nodeOnScreen(PrefixedKey(kGenrePrefix, u"Blues")));
    ASSERT_EQ(list().rows().count(), 3);
    EXPECT_EQ(header.sectionViewportPosition(0), 0);
    EXPECT_EQ(bar->thumbOffset(), browser::scrolling::kThumbTop);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list().visualRect(list().rows().index(row, 1)).height(), rowHeight) << row;
    expectShowsWhatItHolds(list(), "another listing");

    // The list's own moves (the arrow keys) take the thumb along.
    ASSERT_EQ(bar->thumbOffset(), browser::scrolling::kThumbTop);
    const int thumbAtLeft = bar->thumb().x();
    input.click(onScreen(list(), list().rows().index(0, 1)));
    for (int i = 0; i < 6; ++i)
        input.key(QStringLiteral("Right"));
    EXPECT_GT(header.offset(), 0);
    EXPECT_GT(bar->thumb().x(), thumbAtLeft);
    expectShowsWhatItHolds(list(), "columns moved by keys");
}

TEST_F(BrowserOnScreen, APageKeyMovesTheListOrTheTreeByWhatItShowsAndTheThumbFollows)
{
    // The genre's 40 songs in the list, and the tree's 40 artists opened.
    tree().expandNode(QStringLiteral("ByGenre"));
    testing_support::settleScreen();
    input.click(nodeOnScreen(PrefixedKey(kGenrePrefix, u"Journey")));
    ASSERT_EQ(list().rows().count(), kSongs);
    input.click(markOnScreen(QStringLiteral("ByArtist")));
    ASSERT_TRUE(tree().nodes().node(QStringLiteral("ByArtist"))->expanded);

    struct View {
        const char *name;
        QTreeView &view;
        SkinScrollBar &bar;
        QPoint focusAt;
    } views[] = {
        {"list", list(), window->pctSBLV(), onScreen(list(), list().rows().index(0, 1))},
        {"tree", tree(), window->pctSBTV(), nodeOnScreen(kRootKey)},
    };
    for (const View &v : views) {
        const std::string name = v.name;
        input.click(v.focusAt);
        ASSERT_TRUE(v.view.hasFocus()) << name;
        const QScrollBar &own = *v.view.verticalScrollBar();
        ASSERT_EQ(own.value(), 0) << name;
        // The pointer off the view, where it highlights nothing.
        input.moveTo(skin().mapToGlobal(QPoint(skin().width() / 2, 4)));
        const QList<QModelIndex> top = shownWhole(v.view);
        ASSERT_GT(top.size(), 3) << name;
        ASSERT_GE(own.maximum(), top.size()) << name << ": the view has less than two pages";
        v.view.viewport()->repaint();
        const QImage lastShown = rowPixels(v.view, top.last());
        const int thumbAtTop = v.bar.thumbTop();

        // Page Down: the last row shown whole is the first, as the server shows it.
        input.key(QStringLiteral("Page_Down"));
        const QList<QModelIndex> next = shownWhole(v.view);
        ASSERT_FALSE(next.isEmpty()) << name;
        EXPECT_EQ(next.first(), top.last()) << name << ": a page down passed over rows or showed some again";
        // A loaded machine may paint late: the server is given a moment.
        int differing = differingPixels(lastShown, rowPixels(v.view, next.first()), kShade);
        for (int i = 0; i < 20 && differing != 0; ++i) {
            testing_support::settleScreen(100);
            differing = differingPixels(lastShown, rowPixels(v.view, next.first()), kShade);
        }
        EXPECT_EQ(differing, 0) << name << ": the top row on screen is not the one shown last before";
        EXPECT_GT(v.bar.thumbTop(), thumbAtTop) << name;
        EXPECT_EQ(v.bar.thumbOffset(),
                  browser::scrolling::ThumbForValue(own.value(), own.maximum(), v.bar.trackLength()))
            << name << ": the thumb is not where the view stands";
        expectShowsWhatItHolds(v.view, name + " a page down");

        // Page Up: that first row is the last again, the view at its top.
        input.key(QStringLiteral("Page_Up"));
        const QList<QModelIndex> back = shownWhole(v.view);
        EXPECT_EQ(back, top) << name;
        EXPECT_EQ(v.bar.thumbTop(), thumbAtTop) << name;
        expectShowsWhatItHolds(v.view, name + " a page up");
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(BrowserOnScreen, ANewListingOpensAtItsFirstRowWhereverTheLastOneWasScrolled)
{
    tree().expandNode(QStringLiteral("ByGenre"));
    testing_support::settleScreen();
    SkinScrollBar &bar = window->pctSBLV();
    // A listing of songs after one of nodes, and one of nodes after one of songs.
    const QString listings[] = {PrefixedKey(kGenrePrefix, u"Journey"), QStringLiteral("ByArtist"),
                                PrefixedKey(kGenrePrefix, u"Journey")};
    for (const QString &key : listings) {
        const std::string name = key.toStdString();
        input.click(nodeOnScreen(key));
        ASSERT_GE(list().rows().count(), kSongs) << name;
        EXPECT_EQ(firstShown(list()), 0) << name << ": the listing opened scrolled";
        EXPECT_EQ(bar.thumbTop(), browser::scrolling::kThumbTop) << name;
        // The server shows the rows the view holds: its first ones.
        expectShowsWhatItHolds(list(), name + " opened");
        input.click(onScreen(list(), list().rows().index(0, 1)));
        ASSERT_TRUE(list().hasFocus()) << name;
        // Scrolled to its end before the next listing.
        input.key(QStringLiteral("End"));
        ASSERT_GT(firstShown(list()), 10) << name;
        ASSERT_GT(bar.thumbTop(), browser::scrolling::kThumbTop) << name;
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

// Home after pages down, End after pages up, whichever node is selected: the
// tree and its thumb go to the top, or the foot, together.
TEST_F(BrowserOnScreen, HomeAndEndTakeTheTreeAndItsThumbToItsEndsTogether)
{
    input.click(markOnScreen(QStringLiteral("ByArtist")));
    ASSERT_TRUE(tree().nodes().node(QStringLiteral("ByArtist"))->expanded);
    SkinScrollBar &bar = window->pctSBTV();
    const QScrollBar &own = *tree().verticalScrollBar();
    ASSERT_GT(own.maximum(), 10);
    const auto together = [&](const std::string &step) {
        EXPECT_EQ(bar.thumbOffset(), browser::scrolling::ThumbForValue(own.value(), own.maximum(), bar.trackLength()))
            << step << ": the thumb and the tree disagree";
        expectShowsWhatItHolds(tree(), step);
    };

    // The root selected; the page keys move the view, the selection stays.
    input.click(nodeOnScreen(kRootKey));
    ASSERT_TRUE(tree().hasFocus());
    input.key(QStringLiteral("Page_Down"));
    input.key(QStringLiteral("Page_Down"));
    ASSERT_GT(own.value(), 0);
    ASSERT_EQ(tree().selectedKey(), kRootKey);
    input.key(QStringLiteral("Home"));
    EXPECT_EQ(own.value(), 0) << "Home left the tree two pages down";
    EXPECT_EQ(firstShownKey(tree()), kRootKey);
    EXPECT_EQ(bar.thumbTop(), browser::scrolling::kThumbTop);
    together("Home");

    // The last node selected, two pages up, End.
    input.key(QStringLiteral("End"));
    ASSERT_EQ(own.value(), own.maximum());
    const QString last = tree().selectedKey();
    input.key(QStringLiteral("Page_Up"));
    input.key(QStringLiteral("Page_Up"));
    ASSERT_LT(own.value(), own.maximum());
    ASSERT_EQ(tree().selectedKey(), last);
    input.key(QStringLiteral("End"));
    EXPECT_EQ(own.value(), own.maximum()) << "End left the tree two pages up";
    EXPECT_EQ(tree().selectedKey(), last);
    EXPECT_EQ(bar.thumbTop(), browser::scrolling::BottomThumbTop(bar.trackHeight()));
    together("End");
    EXPECT_TRUE(dialogs.prompts().empty());
}

// A change of skin loads the catalogue window anew, its tree collapsed and
// its list empty: the address names no node either.
TEST_F(BrowserOnScreen, AChangeOfSkinClearsTheAddressWithTheListing)
{
    QLabel &label = *skin().lblAddress();
    const QImage empty = screenPixels(&label);
    tree().expandNode(QStringLiteral("ByGenre"));
    testing_support::settleScreen();
    input.click(nodeOnScreen(PrefixedKey(kGenrePrefix, u"Journey")));
    ASSERT_EQ(list().rows().count(), kSongs);
    ASSERT_FALSE(skin().address().isEmpty());
    ASSERT_GT(differingPixels(empty, screenPixels(&label)), 0) << "the address shows nothing";

    // The player's skin, which is none: the built-in one again.
    skin().ChangeSkin(QString());
    testing_support::settleScreen(300);
    window = skin().CatalogueWindow();
    ASSERT_EQ(list().rows().count(), 0);
    EXPECT_EQ(skin().address(), QString());
    EXPECT_EQ(label.text(), QString());
    EXPECT_EQ(differingPixels(empty, screenPixels(&label)), 0) << "the address still names the node listed before";
    EXPECT_TRUE(dialogs.prompts().empty());
}

// Browser on a desktop whose window manager moves and sizes windows on request.
class BrowserOnADesktop : public BrowserOnScreen {
protected:
    void SetUp() override
    {
        desktop.emplace();
        ASSERT_TRUE(desktop->started()) << desktop->failure().toStdString();
        BrowserOnScreen::SetUp();
    }
    void TearDown() override
    {
        BrowserOnScreen::TearDown();
        desktop.reset();
    }
    std::optional<testing_support::WindowManager> desktop;
};

TEST_F(BrowserOnADesktop, ATapOnTheTitleOrTheGripLeavesTheWindowWhereItIsADragMovesOrSizesIt)
{
    using testing_support::geometryOnServer;
    struct Case {
        const char *name;
        QWidget *area;
        bool sizes;
    } cases[] = {
        {"name", &skin().piece(browser::SkinPiece::Name), false},
        {"title fill", &skin().piece(browser::SkinPiece::Medium0), false},
        {"grip", skin().labShangle(0), true},
    };
    // Within the drag distance of the pointer's way: the desktop takes over from where the pointer then is.
    const int kNear = QApplication::startDragDistance() + 1;
    const QPoint by(60, 40);
    // A tap, as a touchpad gives it, and one whose finger trembled by a pixel
    // between press and release: neither is a drag.
    const struct {
        const char *name;
        std::function<void(QPoint)> tap;
    } taps[] = {
        {"a tap", [&](QPoint at) { input.click(at); }},
        {"a trembling tap", [&](QPoint at) { input.drag(at, at + QPoint(1, 0), 1); }},
    };
    for (const Case &c : cases) {
        for (const auto &t : taps) {
            const std::string name = std::string(c.name) + ", " + t.name;
            const QRect before = geometryOnServer(&skin());
            ASSERT_FALSE(before.isNull()) << name;
            const QPoint at = testing_support::screenCentre(c.area);
            // The tap, then the pointer moved with no button held.
            t.tap(at);
            input.moveTo(at + QPoint(90, 70));
            testing_support::settleScreen(300);
            input.moveTo(at + QPoint(120, 90));
            testing_support::settleScreen(300);
            EXPECT_EQ(geometryOnServer(&skin()), before) << name << ": the window follows the pointer after the tap";
            // A move the desktop began would stop here and go back.
            input.key(QStringLiteral("Escape"));
            testing_support::settleScreen(300);
        }
    }
    for (const Case &c : cases) {
        const std::string name = c.name;
        // A drag moves the window, or sizes it, with the pointer and ends with the button.
        const QRect start = geometryOnServer(&skin());
        const QPoint from = testing_support::screenCentre(c.area);
        input.drag(from, from + by);
        testing_support::settleScreen(300);
        input.moveTo(from + by + QPoint(50, 50));
        testing_support::settleScreen(300);
        const QRect after = geometryOnServer(&skin());
        const QPoint moved = after.topLeft() - start.topLeft();
        const QSize grown = after.size() - start.size();
        if (c.sizes) {
            EXPECT_EQ(moved, QPoint()) << name;
            EXPECT_NEAR(grown.width(), by.x(), kNear) << name;
            EXPECT_NEAR(grown.height(), by.y(), kNear) << name;
        } else {
            EXPECT_EQ(grown, QSize(0, 0)) << name;
            EXPECT_NEAR(moved.x(), by.x(), kNear) << name;
            EXPECT_NEAR(moved.y(), by.y(), kNear) << name;
        }
        EXPECT_EQ(skin().geometry(), after) << name << ": the window does not know where it is";
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

} // namespace

// The keyed tree and list: one node or row per key, lookups by key, Index,
// Parent, Children and FullPath; batches; the user's moves told apart from
// the program's; sorting that starts with the first header click. Every
// change runs under Qt's model checker.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "support/printers.h"

using platform::KeyedListModel;
using platform::KeyedListView;
using platform::KeyedTreeModel;
using platform::KeyedTreeView;
using platform::TreeNode;

namespace {

QStringList childKeys(const KeyedTreeModel &tree, const QString &key)
{
    QStringList keys;
    const TreeNode *n = tree.node(key);
    for (const TreeNode *c : n ? n->children : tree.topNodes())
        keys << c->key;
    return keys;
}

QStringList order(const KeyedTreeModel &tree)
{
    QStringList keys;
    for (qint32 i = 1; i <= tree.count(); ++i)
        keys << tree.nodeAt(i)->key;
    return keys;
}

} // namespace

TEST(KeyedTree, OneNodePerKeyAndAParentThatExists)
{
    KeyedTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const struct {
        QString parent, key, text;
        bool added;
    } adds[] = {
        {"", "root", "Root", true},   {"root", "a", "A", true},    {"root", "b", "B", true},
        {"a", "a1", "One", true},     {"root", "a", "Again", false}, // a second key
        {"missing", "x", "X", false}, {"b", "b1", "One", true},    {"", "root2", "Other", true},
        {"a", "A1", "Case", true},    // keys compare with case
    };
    for (const auto &a : adds)
        EXPECT_EQ(tree.add(a.parent, a.key, a.text) != nullptr, a.added) << a.key.toStdString();
    EXPECT_EQ(order(tree), QStringList({"root", "a", "b", "a1", "b1", "root2", "A1"}));
    EXPECT_EQ(childKeys(tree, "root"), QStringList({"a", "b"}));
    EXPECT_EQ(childKeys(tree, "a"), QStringList({"a1", "A1"}));
    EXPECT_EQ(tree.node("a")->text, QStringLiteral("A"));
    EXPECT_EQ(tree.node("b1")->parent->key, QStringLiteral("b"));
    EXPECT_EQ(tree.node("b1")->index, 5);
    EXPECT_EQ(tree.fullPath(QStringLiteral("b1")), QStringLiteral("Root\\B\\One"));
    EXPECT_EQ(tree.allFullPaths(),
              QStringList({"Root", "Root\\A", "Root\\B", "Root\\A\\One", "Root\\B\\One", "Other", "Root\\A\\Case"}));
    // Of two nodes with one full path the first added; case counts.
    tree.add(QStringLiteral("root"), QStringLiteral("a-twin"), QStringLiteral("A"));
    tree.add(QStringLiteral("a-twin"), QStringLiteral("twin1"), QStringLiteral("One"));
    EXPECT_EQ(tree.findByFullPath(QStringLiteral("Root\\A\\One"))->key, QStringLiteral("a1"));
    EXPECT_EQ(tree.findByFullPath(QStringLiteral("Root\\A")), tree.node(QStringLiteral("a")));
    EXPECT_EQ(tree.findByFullPath(QStringLiteral("root\\A")), nullptr);
    EXPECT_EQ(tree.findByFullPath(QStringLiteral("Root\\A\\")), nullptr);
}

TEST(KeyedTree, RemovingANodeTakesItsSubtreeAndClosesUpTheIndex)
{
    KeyedTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char *k : {"a", "b", "c"})
        tree.add({}, QString::fromLatin1(k), QString::fromLatin1(k));
    tree.add(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("b1"));
    tree.add(QStringLiteral("b1"), QStringLiteral("b11"), QStringLiteral("b11"));
    tree.add(QStringLiteral("c"), QStringLiteral("c1"), QStringLiteral("c1"));
    EXPECT_TRUE(tree.remove(QStringLiteral("b")));
    EXPECT_FALSE(tree.remove(QStringLiteral("b")));
    EXPECT_EQ(order(tree), QStringList({"a", "c", "c1"}));
    for (qint32 i = 1; i <= tree.count(); ++i)
        EXPECT_EQ(tree.nodeAt(i)->index, i);
    EXPECT_EQ(tree.node(QStringLiteral("c"))->row, 1);
    EXPECT_FALSE(tree.contains(QStringLiteral("b11")));
    EXPECT_TRUE(tree.add(QStringLiteral("c"), QStringLiteral("b11"), QStringLiteral("again"))); // the key is free
    {
        KeyedTreeModel::Batch batch(tree);
        for (int i = 0; i < 1000; ++i)
            tree.add(QStringLiteral("a"), QString::number(i), QString::number(i));
        tree.remove(QStringLiteral("c"));
    }
    EXPECT_EQ(tree.rowCount(tree.indexOf(QStringLiteral("a"))), 1000);
    EXPECT_EQ(tree.count(), 1001);
    tree.clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_FALSE(tree.contains(QStringLiteral("a")));
}

namespace {

// Every node as its object tells it: Index, key, text, parent, row, pictures,
// expansion and children.
QString described(const TreeNode *n)
{
    QStringList children;
    for (const TreeNode *c : n->children)
        children << c->key;
    return QString::number(n->index) + u'|' + n->key + u'|' + n->text + u'|' + (n->parent ? n->parent->key : QString())
           + u'|' + QString::number(n->row) + u'|' + n->image + u'|' + n->selectedImage + u'|'
           + QString::number(n->expanded) + u'|' + children.join(u',');
}

// A tree of two levels under a root, of `perGroup` leaves each, built through
// `add` (every node made at once) or `append` (none made).
void fill(KeyedTreeModel &tree, bool makeEach, int perGroup)
{
    auto put = [&](const QString &parent, const QString &key, const QString &text, const QString &image,
                   const QString &selected) {
        if (makeEach)
            tree.add(parent, key, text, image, selected);
        else
            tree.append(parent, key, text, image, selected);
    };
    KeyedTreeModel::Batch batch(tree);
    put({}, QStringLiteral("root"), QStringLiteral("Root"), QStringLiteral("closed"), QStringLiteral("open"));
    for (const char *g : {"g1", "g2", "g3"})
        put(QStringLiteral("root"), QString::fromLatin1(g), QString::fromLatin1(g).toUpper(), QStringLiteral("closed"),
            QStringLiteral("open"));
    // Leaves of the groups in turn, as a grouping's value nodes and their twins elsewhere come.
    for (int i = 0; i < perGroup; ++i) {
        for (const char *g : {"g1", "g2"}) {
            const QString key = QString::fromLatin1(g) + u'.' + QString::number(i % (perGroup - 3)); // a few refused
            put(QString::fromLatin1(g), key, QStringLiteral("Value %1").arg(i), QStringLiteral("M3U"), {});
        }
    }
    put(QStringLiteral("g1.7"), QStringLiteral("deep"), QStringLiteral("Deep"), QStringLiteral("closed"), {});
    tree.setExpanded(QStringLiteral("root"), true);
}

} // namespace

// A node made when first asked for, in whatever order nodes are asked for, is
// the node a tree that made every node at once holds.
TEST(KeyedTree, ANodeMadeLateIsTheNodeMadeAtOnce)
{
    KeyedTreeModel early, late;
    fill(early, true, 50);
    fill(late, false, 50);
    ASSERT_EQ(early.count(), late.count());
    EXPECT_EQ(late.madeNodes(), 0);
    // Asked for from the last node to the first, by key.
    std::vector<QString> descriptions(size_t(early.count()));
    for (qint32 i = early.count(); i >= 1; --i) {
        const QString key = early.nodeAt(i)->key;
        ASSERT_TRUE(late.node(key)) << key.toStdString();
        descriptions[size_t(i - 1)] = described(late.node(key));
    }
    for (qint32 i = 1; i <= early.count(); ++i)
        EXPECT_EQ(descriptions[size_t(i - 1)], described(early.nodeAt(i))) << i;
    EXPECT_EQ(late.allFullPaths(), early.allFullPaths());

    // After a removal both close up the same way, made nodes and unmade alike.
    KeyedTreeModel partly;
    fill(partly, false, 50);
    ASSERT_TRUE(partly.node(QStringLiteral("g2.30")));
    for (KeyedTreeModel *t : {&early, &partly})
        ASSERT_TRUE(t->remove(QStringLiteral("g1")));
    ASSERT_EQ(partly.count(), early.count());
    for (qint32 i = 1; i <= early.count(); ++i)
        EXPECT_EQ(described(partly.nodeAt(i)), described(early.nodeAt(i))) << i;
}

// A key is looked up without making the nodes around it, and the view reads
// every row of a large group without making any.
TEST(KeyedTree, ALookupOrAViewMakesOnlyTheNodesAskedFor)
{
    KeyedTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(tree, false, 5000);
    const QModelIndex group = tree.index(0, 0, tree.index(0, 0));
    ASSERT_EQ(tree.rowCount(group), 4997);
    for (int row = 0; row < tree.rowCount(group); ++row)
        ASSERT_EQ(tree.data(tree.index(row, 0, group)).toString(), QStringLiteral("Value %1").arg(row));
    EXPECT_EQ(tree.madeNodes(), 0);

    const TreeNode *n = tree.node(QStringLiteral("g2.4321"));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->text, QStringLiteral("Value 4321"));
    EXPECT_EQ(n->parent->key, QStringLiteral("g2"));
    EXPECT_EQ(n->row, 4321);
    EXPECT_EQ(tree.fullPath(n), QStringLiteral("Root\\G2\\Value 4321"));
    EXPECT_EQ(tree.madeNodes(), 3); // the node, its group and the root
    // Its group's children are counted, read and searched without being made.
    EXPECT_EQ(n->parent->children.size(), 4997u);
    EXPECT_EQ(tree.childText(n->parent, 17), QStringLiteral("Value 17"));
    EXPECT_EQ(tree.findByFullPath(QStringLiteral("Root\\G1\\Value 4000"))->key, QStringLiteral("g1.4000"));
    // The groups under the open root, g3 a leaf there, and g1.7 with its child.
    EXPECT_EQ(tree.countBranchesAndOpenLeaves(2), 3 + 1);
    EXPECT_EQ(tree.madeNodes(), 5);
    EXPECT_EQ(tree.nodeOf(tree.indexOf(QStringLiteral("deep")))->text, QStringLiteral("Deep"));
}

TEST(KeyedTreeView, TheUsersMovesRaiseNodeClickAndTheProgramsDoNot)
{
    KeyedTreeView view;
    KeyedTreeModel &tree = view.nodes();
    tree.add({}, QStringLiteral("root"), QStringLiteral("Root"));
    for (const char *k : {"a", "b", "c"})
        tree.add(QStringLiteral("root"), QString::fromLatin1(k), QString::fromLatin1(k));
    tree.add(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("b1"));
    tree.setExpanded(QStringLiteral("root"), true);
    view.resize(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &KeyedTreeView::nodeClick);
    QSignalSpy expansions(&view, &KeyedTreeView::nodeExpanded);

    EXPECT_TRUE(view.selectNode(QStringLiteral("a")));
    EXPECT_EQ(view.selectedKey(), QStringLiteral("a"));
    EXPECT_EQ(clicks.count(), 0);
    // Selecting a hidden node opens its parents without telling it as the user's expansion.
    EXPECT_TRUE(view.selectNode(QStringLiteral("b1")));
    EXPECT_TRUE(tree.node(QStringLiteral("b"))->expanded);
    EXPECT_EQ(expansions.count(), 0);

    QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.takeFirst().at(0).toString(), QStringLiteral("c"));
    const QRect a = view.visualRect(tree.indexOf(QStringLiteral("a")));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, a.center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, a.center()); // the current node again
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, view.visualRect(tree.indexOf(QStringLiteral("c"))).center());
    EXPECT_EQ(view.selectedKey(), QStringLiteral("a"));

    // The program's expansion is told like the user's.
    tree.setExpanded(QStringLiteral("b"), false);
    tree.setExpanded(QStringLiteral("b"), true);
    EXPECT_EQ(expansions.count(), 1);
    EXPECT_TRUE(view.isExpanded(tree.indexOf(QStringLiteral("b"))));
}

TEST(KeyedTreeView, ABatchKeepsExpansionAndTheCurrentNodeAndShowsTheSelectedPicture)
{
    KeyedTreeView view;
    platform::ImageMap images;
    QPixmap closed(8, 8), open(8, 8);
    closed.fill(Qt::red);
    open.fill(Qt::green);
    images.insert(QStringLiteral("closed"), QIcon(closed));
    images.insert(QStringLiteral("open"), QIcon(open));
    view.setImageMap(&images);
    KeyedTreeModel &tree = view.nodes();
    tree.add({}, QStringLiteral("root"), QStringLiteral("Root"), QStringLiteral("closed"), QStringLiteral("open"));
    tree.add(QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("closed"), QStringLiteral("open"));
    tree.add(QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("a1"), QStringLiteral("closed"));
    tree.setExpanded(QStringLiteral("root"), true);
    tree.setExpanded(QStringLiteral("a"), true);
    view.selectNode(QStringLiteral("a"));
    auto colour = [&](const QString &key) {
        return tree.data(tree.indexOf(key), Qt::DecorationRole).value<QIcon>().pixmap(8, 8).toImage().pixelColor(1, 1);
    };
    EXPECT_EQ(colour(QStringLiteral("a")), QColor(Qt::green));
    EXPECT_EQ(colour(QStringLiteral("root")), QColor(Qt::red));
    EXPECT_EQ(colour(QStringLiteral("a1")), QColor(Qt::red)); // no selected picture of its own
    {
        KeyedTreeModel::Batch batch(tree);
        tree.add(QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("a2"));
    }
    EXPECT_TRUE(view.isExpanded(tree.indexOf(QStringLiteral("a"))));
    EXPECT_EQ(view.selectedKey(), QStringLiteral("a"));
    EXPECT_EQ(colour(QStringLiteral("a")), QColor(Qt::green));
}

TEST(KeyedList, OneRowPerKeyWithCellsFoundByColumnKey)
{
    KeyedListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setColumns({{"Icon", "", 450}, {"Title", "Title", 2400}, {"Path", "Path", 2000}});
    EXPECT_EQ(list.addRow(QStringLiteral("/a"), {}, QStringLiteral("MP3")), 0);
    EXPECT_EQ(list.addRow(QStringLiteral("/b")), 1);
    EXPECT_EQ(list.addRow(QStringLiteral("/a")), -1);
    EXPECT_EQ(list.addRow(QStringLiteral("/A")), 2); // keys compare with case
    EXPECT_TRUE(list.setCell(0, QStringLiteral("Title"), QStringLiteral("Song")));
    EXPECT_TRUE(list.setCell(1, QStringLiteral("Path"), QString()));
    EXPECT_FALSE(list.setCell(0, QStringLiteral("Nothing"), QStringLiteral("x")));
    EXPECT_EQ(list.cell(0, QStringLiteral("Title")), QStringLiteral("Song"));
    EXPECT_EQ(list.cell(0, QStringLiteral("Path")), std::nullopt); // no cell
    EXPECT_EQ(list.cell(1, QStringLiteral("Path")), QString());     // an empty cell
    EXPECT_EQ(list.findRow(QStringLiteral("/A")), 2);
    EXPECT_EQ(list.rowIcon(0), QStringLiteral("MP3"));

    // New columns keep the cells of the keys still there.
    list.setColumns({{"Icon", "", 450}, {"Path", "Path", 2000}, {"Warning", "Warning", 2400}});
    EXPECT_EQ(list.cell(0, QStringLiteral("Title")), std::nullopt);
    EXPECT_EQ(list.cell(1, QStringLiteral("Path")), QString());
    EXPECT_EQ(list.cell(1, QStringLiteral("Warning")), std::nullopt);

    EXPECT_TRUE(list.removeRow(0));
    EXPECT_EQ(list.findRow(QStringLiteral("/b")), 0);
    EXPECT_EQ(list.findRow(QStringLiteral("/a")), -1);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(KeyedListView, SortingStartsWithTheFirstHeaderClick)
{
    KeyedListView view;
    view.setColumns({{"Icon", "", 450}, {"Title", "Title", 2400}, {"Year", "Year", 800}});
    const char *rows[][2] = {{"beta", "2001"}, {"Alpha", "1999"}, {"gamma", "1999"}, {"alpha", "2005"}};
    auto fill = [&] {
        KeyedListView::Fill f(view);
        view.rows().clear();
        for (const auto &r : rows) {
            const int i = view.rows().addRow(QString::fromLatin1(r[0]));
            view.rows().setCell(i, 1, QString::fromLatin1(r[0]));
            view.rows().setCell(i, 2, QString::fromLatin1(r[1]));
        }
    };
    auto keys = [&] {
        QStringList k;
        for (int i = 0; i < view.rows().count(); ++i)
            k << view.rows().rowKey(i);
        return k;
    };
    fill();
    EXPECT_FALSE(view.sorted());
    EXPECT_EQ(keys(), QStringList({"beta", "Alpha", "gamma", "alpha"}));
    view.selectOnly(view.rows().findRow(QStringLiteral("gamma")));

    const struct {
        int column;
        QStringList keys;
        Qt::SortOrder order;
    } clicks[] = {
        {1, {"Alpha", "alpha", "beta", "gamma"}, Qt::AscendingOrder},  // case is ignored, then told apart
        {1, {"gamma", "beta", "alpha", "Alpha"}, Qt::DescendingOrder}, // the same column reverses
        // Another column keeps the direction; equal years keep the order they had.
        {2, {"alpha", "beta", "gamma", "Alpha"}, Qt::DescendingOrder},
        {2, {"gamma", "Alpha", "beta", "alpha"}, Qt::AscendingOrder},
    };
    for (const auto &c : clicks) {
        view.columnClick(c.column);
        EXPECT_TRUE(view.sorted());
        EXPECT_EQ(keys(), c.keys) << c.column;
        EXPECT_EQ(view.sortOrder(), c.order);
        EXPECT_EQ(view.rows().rowKey(view.selectedRow()), QStringLiteral("gamma")); // the selection follows
    }
    fill(); // a new fill of a sorted list is sorted
    EXPECT_EQ(keys(), QStringList({"Alpha", "gamma", "beta", "alpha"}));
    EXPECT_EQ(view.header()->sortIndicatorSection(), 2);
}

TEST(KeyedListView, AFillHoldsTheListsDrawingAndGivesItBackAsItWas)
{
    QWidget window;
    auto *view = new KeyedListView(&window);
    auto fillOne = [&] {
        KeyedListView::Fill f(*view);
        EXPECT_FALSE(view->updatesEnabled());
        view->rows().addRow(QString::number(view->rows().count()));
    };
    fillOne();
    EXPECT_TRUE(view->updatesEnabled());
    // Filled while its window is held: drawn again with the window.
    window.setUpdatesEnabled(false);
    fillOne();
    EXPECT_FALSE(view->updatesEnabled());
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(view->updatesEnabled());
    // A list held by its owner stays held after a fill.
    view->setUpdatesEnabled(false);
    fillOne();
    EXPECT_FALSE(view->updatesEnabled());
    EXPECT_EQ(view->rows().count(), 3);
}

TEST(KeyedListView, SelectionHelpersAndColumnsInTwips)
{
    KeyedListView view;
    view.setColumns({{"Icon", "", 450}, {"Title", "Title", 2400}, {"Hidden", "", 0}});
    EXPECT_EQ(view.columnWidth(0), 30);
    EXPECT_EQ(view.columnWidth(1), 160);
    EXPECT_TRUE(view.isColumnHidden(2));
    for (int i = 0; i < 4; ++i)
        view.rows().addRow(QString::number(i));
    EXPECT_EQ(view.selectedRow(), -1);
    view.selectOnly(2);
    view.setRowSelected(0, true);
    EXPECT_EQ(view.selectedRows(), QList<int>({0, 2}));
    EXPECT_EQ(view.selectedRow(), 2); // the one with the focus
    view.invertSelection();
    EXPECT_EQ(view.selectedRows(), QList<int>({1, 3}));
    view.selectAllRows();
    EXPECT_EQ(view.selectedRows(), QList<int>({0, 1, 2, 3}));
    view.selectOnly(1);
    EXPECT_EQ(view.selectedRows(), QList<int>({1}));
}

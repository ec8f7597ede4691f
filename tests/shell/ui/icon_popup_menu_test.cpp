/*
 * Checks a keyed icon list and the popup menu that draws on it. Items are added to a working set,
 * which can be stored under a name, cleared and restored, and CreateMenu turns the current set
 * into a QMenu. Each item is known by a number counted from 1 and by a key, and the menu's actions
 * carry the number, which leads from a chosen action back to its key. The side bar and icon tests
 * compare rendered pixels.
 */
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "shell/ui/clogo.h"
#include "shell/ui/icon_list.h"
#include "shell/ui/icon_popup_menu.h"
#include "support/printers.h"

namespace {

// Four pictures at positions 0 to 3, which the tests use both by key and by number.
IconList images()
{
    IconList list;
    for (const char *key : {"Tick", "FileInfo", "Export", "Play"}) {
        QPixmap pm(16, 16);
        // The low 24 bits of the key's hash serve as red, green and blue, so the colour follows
        // from the key.
        pm.fill(QColor(qHash(QByteArray(key)) & 0xFFFFFF));
        list.append(QString::fromLatin1(key), QIcon(pm));
    }
    return list;
}

} // namespace

TEST(IconList, KeysAndPositionsInTheOrderAdded)
{
    IconList list = images();
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.indexOf(QStringLiteral("Export")), 2);
    EXPECT_EQ(list.indexOf(QStringLiteral("export")), -1); // keys are exact
    EXPECT_EQ(list.keyAt(3), QStringLiteral("Play"));
    // Returns the position of the image already there, and the next check shows that the null icon
    // did not replace it.
    EXPECT_EQ(list.append(QStringLiteral("Export"), QIcon()), 2); // a second image under a key is refused
    EXPECT_FALSE(list.icon(QStringLiteral("Export")).isNull());
    EXPECT_TRUE(list.at(9).isNull());
}

TEST(IconPopupMenu, NamedSetsOfKeyedItemsWithHeadingsAndIcons)
{
    QWidget owner;
    const IconList list = images();
    IconPopupMenu cp(&owner, &list);
    // The leading dash makes this a heading: it becomes a separator and loses the dash from its
    // text. An image number of -1 means no icon.
    cp.AddItem(QStringLiteral("-File Options"), QStringLiteral("fOptions"), -1, true);
    cp.AddItem(QStringLiteral("&File Info"), QStringLiteral("Info"), list.indexOf(QStringLiteral("FileInfo")), true);
    cp.AddItem(QStringLiteral("&Export file"), QStringLiteral("Export"), 2, false);
    // Store keeps a copy under the name, so Clear can empty the working set for the next menu
    // without losing this one.
    cp.Store(QStringLiteral("Pop"));
    cp.Clear();
    cp.AddItem(QStringLiteral("Show MP3s On CD"), QStringLiteral("ShowCD"), -1, true);
    cp.Store(QStringLiteral("CD"));

    ASSERT_TRUE(cp.Restore(QStringLiteral("Pop")));
    // A failed Restore must leave the current set alone, which is why three items are still
    // counted below.
    EXPECT_FALSE(cp.Restore(QStringLiteral("Nothing")));
    ASSERT_EQ(cp.ItemCount(), 3);
    EXPECT_EQ(cp.ItemKey(2), QStringLiteral("Info"));
    EXPECT_EQ(cp.ItemKey(4), QString());
    EXPECT_EQ(cp.ItemParent(2), 0);
    EXPECT_GT(cp.ItemHeight(2), 0);

    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(cp.CreateMenu());
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("File Options"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&File Info"));
    EXPECT_FALSE(actions[1]->icon().isNull());
    EXPECT_TRUE(actions[0]->icon().isNull());
    EXPECT_FALSE(actions[2]->isEnabled());

    QSignalSpy keys(&cp, &IconPopupMenu::clicked);
    QSignalSpy numbers(&cp, &IconPopupMenu::Click);
    // One choice is reported twice, by key through clicked and by number through Click.
    cp.Choose(actions[1]);
    cp.Choose(actions[0]); // a heading is no choice
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0][0].toString(), QStringLiteral("Info"));
    EXPECT_EQ(numbers[0][0].toInt(), 2);

    ASSERT_TRUE(cp.Restore(QStringLiteral("CD")));
    EXPECT_EQ(cp.ItemCount(), 1);
    EXPECT_EQ(cp.ItemKey(1), QStringLiteral("ShowCD"));
}

TEST(IconPopupMenu, ItemsHangUnderTheirParentInASubmenu)
{
    IconPopupMenu cp(nullptr, nullptr);
    // AddItem returns the new item's number, which later items pass as their parent. Both -1 here
    // and 0 for Quit put an item at the top level, so the menu has two entries and Classic sits
    // under Skins.
    const int parent = cp.AddItem(QStringLiteral("Skins"), QStringLiteral("Skins"), -1, true, -1);
    cp.AddItem(QStringLiteral("Classic"), QStringLiteral("Classic"), -1, true, parent);
    cp.AddItem(QStringLiteral("Quit"), QStringLiteral("Quit"), -1, true, 0);
    EXPECT_EQ(cp.ItemParent(2), parent);
    std::unique_ptr<QMenu> menu(cp.CreateMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    QMenu *sub = menu->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 1);
    EXPECT_EQ(cp.ItemKey(sub->actions()[0]->data().toInt()), QStringLiteral("Classic"));
}

TEST(IconPopupMenu, ShownMenusCarryTheSideBarDownTheirLeftEdge)
{
    cLogo logo;
    logo.setStartColor(Qt::black);
    logo.setEndColor(QColor(0, 0, 255));
    IconPopupMenu cp(nullptr, nullptr);
    cp.setSideBar(&logo, 17);
    for (int i = 0; i < 8; ++i)
        cp.AddItem(QStringLiteral("Item %1").arg(i), QString::number(i), -1, true);
    std::unique_ptr<QMenu> menu(cp.CreateMenu());
    // The menu is never shown, so it has to be sized by hand before it is grabbed.
    menu->adjustSize();
    const QImage shot = menu->grab().toImage();
    ASSERT_GT(shot.height(), 40);
    // Column 8 is the middle of the 17 pixel strip. The start colour belongs at the bottom and the
    // end colour at the top, so blue must rise from 0 to over 200 while red stays 0.
    const QColor bottom(shot.pixel(8, shot.height() - 1));
    const QColor top(shot.pixel(8, 0));
    EXPECT_EQ(bottom, QColor(Qt::black));
    EXPECT_GT(top.blue(), 200);
    EXPECT_EQ(top.red(), 0);
    // The items start right of the strip.
    EXPECT_GE(menu->actionGeometry(menu->actions()[0]).left(), 17);
}

TEST(IconPopupMenu, MenuBarItemsGetTheirIconByImageKey)
{
    const IconList list = images();
    IconPopupMenu mMenu(nullptr, &list);
    QAction item(QStringLiteral("&Export file"));
    mMenu.SetMenuIcon(&item, QStringLiteral("Export"));
    // QIcon has no equality operator, so both are rendered at the same size and compared as
    // images.
    EXPECT_EQ(item.icon().pixmap(16, 16).toImage(), list.icon(QStringLiteral("Export")).pixmap(16, 16).toImage());
}

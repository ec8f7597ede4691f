/*
 * Builds popup menus from a flat list of items numbered from 1. AddItem fills the current list,
 * Store and Restore swap whole lists by name, and CreateMenu turns the current list into a QMenu
 * whose actions carry the item numbers. Show runs such a menu and hands the chosen action to
 * Choose, which finds the item by that number and emits the signals. SideBarMenu is the variant
 * used when a logo has been set, with a strip painted at its left.
 */
#include "shell/ui/icon_popup_menu.h"

#include <QAction>
#include <QFont>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <memory>
#include <QWidget>

#include "platform/twips.h"
#include "shell/ui/clogo.h"
#include "shell/ui/icon_list.h"

// The image list is not owned and must outlive this object; it may be null, which gives menus
// without icons.
IconPopupMenu::IconPopupMenu(QWidget *owner, const IconList *images, QObject *parent)
    : QObject(parent), owner_(owner), images_(images)
{
}

void IconPopupMenu::Clear()
{
    // Lists kept by Store are not touched.
    items_.clear();
}

int IconPopupMenu::AddItem(const QString &caption, const QString &key, int iconIndex, bool enabled,
                           int parentIndex)
{
    Item item{caption, key, iconIndex, enabled, parentIndex < 0 ? 0 : parentIndex};
    // A parent must already be in the list: with three items present, 3 is accepted and 4 falls
    // back to the top level. This also keeps an item from being its own parent.
    if (item.parent > items_.size())
        item.parent = 0;
    items_.append(item);
    return int(items_.size());
}

void IconPopupMenu::Store(const QString &name)
{
    // Stores a copy, so later changes to the current items leave it alone; an existing list of
    // that name is replaced.
    stored_.insert(name, items_);
}

bool IconPopupMenu::Restore(const QString &name)
{
    const auto it = stored_.constFind(name);
    // An unknown name leaves the current items as they were.
    if (it == stored_.constEnd())
        return false;
    items_ = *it;
    return true;
}

QString IconPopupMenu::ItemKey(int item) const
{
    return item >= 1 && item <= items_.size() ? items_[item - 1].key : QString();
}

int IconPopupMenu::ItemParent(int item) const
{
    return item >= 1 && item <= items_.size() ? items_[item - 1].parent : 0;
}

QString IconPopupMenu::ItemCaption(int item) const
{
    return item >= 1 && item <= items_.size() ? items_[item - 1].caption : QString();
}

bool IconPopupMenu::ItemEnabled(int item) const
{
    return item >= 1 && item <= items_.size() && items_[item - 1].enabled;
}

int IconPopupMenu::ItemIcon(int item) const
{
    return item >= 1 && item <= items_.size() ? items_[item - 1].icon : -1;
}

int IconPopupMenu::ItemHeight(int item) const
{
    if (item < 1 || item > items_.size())
        return 0;
    // Builds a throwaway menu and lays it out without showing it, since an action has no geometry
    // before that; the height is then read from its top level.
    std::unique_ptr<QMenu> menu(CreateMenu());
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction *a : menu->actions())
        if (a->data().toInt() == item)
            return menu->actionGeometry(a).height();
    return 0;
}

void IconPopupMenu::setSideBar(cLogo *logo, int width)
{
    // Takes effect with the next CreateMenu; a menu already made keeps the logo it was given.
    logo_ = logo;
    sideBarWidth_ = width;
}

QMenu *IconPopupMenu::CreateMenu(QWidget *parent) const
{
    QMenu *top = nullptr;
    if (logo_) {
        auto *withBar = new SideBarMenu(logo_, sideBarWidth_, parent);
        withBar->setItemPainter(itemPainter_);
        top = withBar;
    } else {
        top = new QMenu(parent);
    }
    // Collected beforehand, because an item must be made a submenu before the items under it are
    // reached. With item 3 hanging under 2, the set is {2}: item 2 opens a submenu and 3 goes into
    // it.
    QSet<int> parents;
    for (const Item &item : items_)
        if (item.parent > 0)
            parents.insert(item.parent);
    QHash<int, QMenu *> submenus;
    for (int i = 0; i < items_.size(); ++i) {
        const Item &item = items_[i];
        // A parent without a submenu, such as a heading, sends its item to the top level.
        QMenu *into = item.parent > 0 ? submenus.value(item.parent, top) : top;
        const QIcon icon = images_ ? images_->at(item.icon) : QIcon();
        QAction *action = nullptr;
        if (item.caption.startsWith(u'-')) {
            action = into->addSection(icon, item.caption.mid(1));
        } else if (parents.contains(i + 1)) {
            // An item that others hang under opens a submenu.
            QMenu *sub = into->addMenu(icon, item.caption);
            submenus.insert(i + 1, sub);
            action = sub->menuAction();
        } else {
            action = into->addAction(icon, item.caption);
        }
        // The number is the link back to the list, which ItemHeight and Choose rely on.
        action->setData(i + 1);
        action->setEnabled(item.enabled);
    }
    return top;
}

QString IconPopupMenu::Show(const QPoint &twips)
{
    // Deleted on return, so menus do not pile up under the owner window; it lives past Choose,
    // which still needs the action.
    std::unique_ptr<QMenu> menu(CreateMenu(owner_));
    const QPoint at(platform::pixelsFromTwips(twips.x()), platform::pixelsFromTwips(twips.y()));
    const QPoint global = owner_ ? owner_->mapToGlobal(at) : at;
    const QAction *chosen = menu->exec(global);
    if (!chosen)
        return {};
    // Read before Choose, whose listeners may rebuild the items.
    const QString key = ItemKey(chosen->data().toInt());
    Choose(chosen);
    return key;
}

void IconPopupMenu::Choose(const QAction *action)
{
    // A null action becomes 0, which the range test below turns away.
    const int item = action ? action->data().toInt() : 0;
    if (item < 1 || item > items_.size() || items_[item - 1].caption.startsWith(u'-'))
        return;
    Q_EMIT Click(item);
    Q_EMIT clicked(items_[item - 1].key);
}

void IconPopupMenu::SetMenuIcon(QAction *item, const QString &imageKey) const
{
    // An unknown key yields a null icon, which removes the one the item had.
    if (item && images_)
        item->setIcon(images_->icon(imageKey));
}

SideBarMenu::SideBarMenu(cLogo *logo, int width, QWidget *parent)
    : QMenu(parent), logo_(logo), width_(width)
{
    // The left margin pushes the menu's items aside and keeps the strip's width free.
    setContentsMargins(width_, 0, 0, 0);
}

void SideBarMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    if (!logo_ || width_ <= 0 || height() <= 0)
        return;
    if (itemPainter_) {
        QPainter p(this);
        for (QAction *a : actions()) {
            const QRect item = actionGeometry(a);
            if (a->isVisible() && item.isValid())
                itemPainter_(p, QRect(0, item.top(), width_, item.height()));
        }
        return;
    }
    // The strip is drawn at the menu's height each time, as the owner's
    // picture is resized to the menu before it is shown.
    QImage strip(width_, height(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    strip.fill(Qt::black);
    QImage *previous = logo_->DrawingObject();
    logo_->setDrawingObject(&strip);
    logo_->Draw();
    // The strip is a local image, so the logo must get its former target back before the strip
    // goes away.
    logo_->setDrawingObject(previous);
    QPainter p(this);
    p.drawImage(0, 0, strip);
}

#pragma once
// Menus with icons: named popup menus built item by item (caption, key, icon,
// parent), a heading being an item whose caption begins with "-", shown with
// the owner's gradient side bar down their left edge; and the icons of a
// window's menu bar. Tunedeck, Reportscope and Browser use one class for both.
//
//   IconPopupMenu cp(window, &images);
//   cp.Clear();
//   cp.AddItem("-File Options", "fOptions", -1, true);   // a heading
//   cp.AddItem("&File Info", "Info", images.indexOf("FileInfo"), true);
//   cp.Store("Pop");
//   ...
//   cp.Restore("Pop");
//   cp.Show(positionInTwips);     // clicked("Info") when chosen
#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class IconList;
class QAction;
class QPainter;
class QWidget;
class cLogo;

class IconPopupMenu : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString caption; // "-Heading" for a heading
        QString key;
        int icon = -1;   // position in the image list, -1 none
        bool enabled = true;
        int parent = 0;  // the item (1-based) it hangs under, 0 the top level
    };

    IconPopupMenu(QWidget *owner, const IconList *images, QObject *parent = nullptr);

    const IconList *images() const { return images_; }
    QWidget *owner() const { return owner_; }

    // The items being built or shown.
    void Clear();
    // Adds an item under `parentIndex` (0 or -1: the top level); returns its
    // 1-based number.
    int AddItem(const QString &caption, const QString &key, int iconIndex, bool enabled,
                int parentIndex = 0);
    // Keeps the current items under `name`; Restore makes them current again.
    void Store(const QString &name);
    bool Restore(const QString &name);

    int ItemCount() const { return int(items_.size()); }
    // For an item number (1-based); empty or 0 for one that is not there.
    QString ItemKey(int item) const;
    int ItemParent(int item) const;
    QString ItemCaption(int item) const;
    bool ItemEnabled(int item) const;
    int ItemIcon(int item) const;
    // The height in pixels the item takes in the shown menu.
    int ItemHeight(int item) const;

    // The strip painted down the left edge of every shown menu; none when null.
    void setSideBar(cLogo *logo, int width);
    // Paints the strip beside each item in turn (`item`: the strip's part
    // level with it, in the menu's pixels) in place of the whole strip at
    // once; for an owner that copies the rows of its own picture.
    using ItemPainter = std::function<void(QPainter &painter, const QRect &item)>;
    void setItemPainter(ItemPainter painter) { itemPainter_ = std::move(painter); }
    int sideBarWidth() const { return logo_ ? sideBarWidth_ : 0; }

    // A menu of the current items, its actions carrying their item numbers
    // (QAction::data). The caller owns it.
    QMenu *CreateMenu(QWidget *parent = nullptr) const;
    // Shows the current items at `twips` relative to the owner window and
    // returns when the menu has closed; the chosen item's key, empty when none.
    QString Show(const QPoint &twips);
    // What a choice of `action` of a created menu does: Click and clicked.
    void Choose(const QAction *action);

    // Menu-bar icons: the item gets the image keyed `imageKey`.
    void SetMenuIcon(QAction *item, const QString &imageKey) const;

Q_SIGNALS:
    void Click(int item);
    void clicked(const QString &key);

private:
    QPointer<QWidget> owner_;
    const IconList *images_;
    QList<Item> items_;
    QHash<QString, QList<Item>> stored_;
    cLogo *logo_ = nullptr;
    int sideBarWidth_ = 0;
    ItemPainter itemPainter_;
};

// A menu that leaves room at its left for a side bar and paints it there.
class SideBarMenu : public QMenu {
    Q_OBJECT
public:
    SideBarMenu(cLogo *logo, int width, QWidget *parent = nullptr);
    void setItemPainter(IconPopupMenu::ItemPainter painter) { itemPainter_ = std::move(painter); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    cLogo *logo_;
    int width_;
    IconPopupMenu::ItemPainter itemPainter_;
};

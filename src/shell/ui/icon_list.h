#pragma once
// An ordered, keyed list of pictures, as a window's image list of menu and
// toolbar icons: an image is found by its key or by its position (from 0),
// and callers that store positions (the popup menus, the side bar) rely on
// the order in which the images were added.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

class IconList {
public:
    // Adds `icon` under `key`; a key already present keeps its first image.
    // Returns the image's position.
    int append(const QString &key, const QIcon &icon);
    // The position of the image keyed `key`, -1 when there is none.
    int indexOf(const QString &key) const { return index_.value(key, -1); }
    // A null icon for a position or key that is not there.
    QIcon at(int index) const { return index >= 0 && index < icons_.size() ? icons_[index] : QIcon(); }
    QIcon icon(const QString &key) const { return at(indexOf(key)); }
    QString keyAt(int index) const { return index >= 0 && index < keys_.size() ? keys_[index] : QString(); }
    int count() const { return int(icons_.size()); }

private:
    QList<QIcon> icons_;
    QStringList keys_;
    QHash<QString, int> index_;
};

// The suite's menu and toolbar images ("Mns"): the desktop theme's icon for
// each where it has one, else the style's own. Position 4 is the program's
// picture, which the popup menus' side bar shows.
IconList SuiteMenuImages(const QIcon &programIcon);

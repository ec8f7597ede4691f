/*
 * Looks up pictures for folders and drives, asking the desktop theme first and the widget style
 * for names the theme lacks. The style is reached through the application object, so that must
 * exist before a call. Nothing is cached: a call to FolderTreeImages builds a new map, so a caller
 * that needs several pictures should keep the one it got.
 */
#include "shell/ui/folder_images.h"

#include <QApplication>
#include <QStyle>

namespace {

QIcon themed(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

ImageList FolderTreeImages()
{
    ImageList images;
    images.insert(QStringLiteral("open"), themed("folder-open", QStyle::SP_DirOpenIcon));
    images.insert(QStringLiteral("closed"), themed("folder", QStyle::SP_DirClosedIcon));
    images.insert(QStringLiteral("leaf"), themed("text-x-generic", QStyle::SP_FileIcon));
    images.insert(QStringLiteral("floppy"), themed("drive-removable-media", QStyle::SP_DriveFDIcon));
    images.insert(QStringLiteral("hard"), themed("drive-harddisk", QStyle::SP_DriveHDIcon));
    images.insert(QStringLiteral("cdrom"), themed("media-optical", QStyle::SP_DriveCDIcon));
    images.insert(QStringLiteral("net"), themed("folder-remote", QStyle::SP_DriveNetIcon));
    images.insert(QStringLiteral("desk"), themed("user-desktop", QStyle::SP_DesktopIcon));
    images.insert(QStringLiteral("lt"), themed("go-next", QStyle::SP_ArrowRight));
    return images;
}

QString DriveImageKey(platform::drives::DriveType type)
{
    using platform::drives::DriveType;
    // Three kinds break out to the shared return, which also gives "hard" for a value no case
    // names.
    switch (type) {
    case DriveType::Removable: return QStringLiteral("floppy");
    case DriveType::Remote: return QStringLiteral("net");
    case DriveType::CdRom: return QStringLiteral("cdrom");
    case DriveType::Fixed:
    case DriveType::RamDisk:
    case DriveType::Unknown: break;
    }
    return QStringLiteral("hard");
}

QIcon ComputerPicture()
{
    return themed("computer", QStyle::SP_ComputerIcon);
}

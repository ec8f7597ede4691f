#pragma once
// The pictures of the folder tree and the folder picker (the windows' ImgDirTree).
#include <QIcon>
#include <QString>

#include "platform/drives.h"
#include "shell/ui/icons.h"

// "open", "closed", "leaf", "floppy", "hard", "cdrom", "net", "desk" and "lt":
// the desktop theme's pictures where it has them, else the style's.
ImageList FolderTreeImages();
// The picture key of a drive of `type`; a kind without a picture of its own
// shows the fixed disk's, "hard".
QString DriveImageKey(platform::drives::DriveType type);
// The computer's picture (the tree's My Computer).
QIcon ComputerPicture();

#pragma once
// Pictures of file types for the trees and lists: the icon registered for the
// type when it can be loaded, else the desktop icon theme's picture for the
// type's MIME type, else a built-in picture for MP3 files and M3U playlists.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

// A window's keyed pictures, such as the tree's ImgDirTree.
using ImageList = QHash<QString, QIcon>;

// The icon at `location` ("file,index"; a bare file name is index 0) in its
// large (32 pixels) or small (16 pixels) size; a null picture when the file is
// no picture the toolkit can read (a program file, "%1") or has no such index.
QPixmap LoadIconPicture(const QString &location, bool large);

// The icon for files with the extension `ext` (".mp3"); null when there is none.
QIcon FileTypeIcon(const QString &ext);
// The built-in picture for ".mp3" or ".m3u" (any letter case); null otherwise.
QIcon BuiltInFileTypePicture(const QString &ext);
// Adds FileTypeIcon(ext) to `images` under the extension without its dot, in
// upper case ("MP3"); adds nothing and returns false when there is none.
bool LoadFileTypeIcon(ImageList &images, const QString &ext);

// A program's picture in the sizes a desktop asks for: a rounded square
// shaded from `top` to `bottom` with `glyph` in white.
QIcon ProgramPicture(const QColor &top, const QColor &bottom, QChar glyph);

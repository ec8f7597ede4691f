#pragma once
// The file helpers of the mover: folders given their trailing "/", what is
// at a path, and the files of a folder that it moves.
#include <QString>
#include <QStringList>

#include "platform/file_moves.h"

// Appends "/" unless the text already ends with one ("" becomes "/").
void AddBackslash(QString &path);
// Whether something is at `path`: absent, there, or no way to tell (with the
// reason in `why`). A file that cannot be reached is never taken for absent.
platform::Presence FileFound(const QString &path, QString *why = nullptr);
// The names of the regular files directly in `folder` (which ends in "/")
// whose extension is `extension` in any letter case, without dot-files and
// links, each once, sorted.
QStringList FilesWithExtension(const QString &folder, const QString &extension);

#pragma once
// Copying one file into another folder so that the target only ever holds a
// whole file: the copy is written under a hidden name beside the target (a
// file without a name where the file system allows), forced to the disk, and
// renamed over the target. A copy that fails leaves an older target byte for
// byte and nothing of its own behind.
#include <QString>

namespace tags {
class RewriteFiles;
}

// Copies `from` to `to` as above; false, with the reason in `error`: that
// the song could not be read, or that it could not be copied into the
// target's folder, each with the system's reason.
bool ExportCopy(tags::RewriteFiles &files, const QString &from, const QString &to, QString &error);

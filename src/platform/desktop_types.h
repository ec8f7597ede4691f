#pragma once
// The desktop's own form of a file type: a shared-mime-info package that names
// the type and its extension, and a hidden .desktop entry that opens it, both
// under $XDG_DATA_HOME, so the file manager opens the files with our programs.
#include <QString>
#include <QStringList>

namespace platform {

struct DesktopFileType {
    QString extension;   // with its dot: ".xkp"
    QString typeName;    // "Tunedeck.IntegrityReport"
    QString description; // "Tunedeck Integrity Report"
    QString command;     // as the registry keeps it: "\"/opt/tunekit/Reportscope\" \"%1\""
    // A type whose application opens these files too ("text/plain"): the
    // package makes our type a kind of it and no entry of ours claims the
    // files, so the desktop opens them with whatever it opens that type with.
    QString baseType = {};
};

// "application/x-tunedeck-integrityreport" for "Tunedeck.IntegrityReport".
QString mimeTypeName(const QString &typeName);
// The Exec value of a desktop entry, as written in the file, that runs
// `command` ("%1" becomes "%f"; a command without it gets "%f" at the end).
QString desktopExec(const QString &command);

// Writes the package and the entry when they differ from what is there, and
// then refreshes the desktop's caches with update-mime-database and
// update-desktop-database when those are installed. True when a file changed.
// An extension the desktop already has a type for (".mp3") gets no package:
// the entry offers the program for the existing type.
bool registerDesktopFileType(const DesktopFileType &type);

// The command, in the registry's form ("\"/usr/bin/gedit\" \"%1\""), of the
// application the desktop opens files of `mimeType` with (its default, else
// one that says it can); empty when no such application is installed.
QString defaultApplicationCommand(const QString &mimeType);

// The files registerDesktopFileType writes for `typeName`.
QString mimePackagePath(const QString &typeName);
QString desktopEntryPath(const QString &typeName);

} // namespace platform

#pragma once
// Path and text helpers shared by the programs. Paths use "/" between folders.
#include <QString>

// The program folder without a trailing "/" (callers add "/" and a file name).
QString AppFolder();
// The part after the last "/"; the whole text when it has none; empty when the
// text ends in "/".
QString GetFileName(const QString &path);
// The part up to and including the last "/"; empty when there is none.
QString GetFolder(const QString &path);
// The name of the folder that holds the file ("Rock" for ".../Music/Rock/a.mp3").
QString GetParentFolderName(const QString &path);
// The text without its trailing NUL characters; NULs inside stay.
QString StripNulls(const QString &text);
QString RTrimNulls(const QString &text);
// False only when the file is not found or its device is unavailable.
bool FileExists(const QString &path);
// The suite's help: the HTML pages shipped in the program folder's "help"
// folder; this is their contents page.
QString HelpFilePath();
// A program of the suite beside the running one ("Listwright", "Reportscope").
QString SuiteProgramPath(const QString &name);

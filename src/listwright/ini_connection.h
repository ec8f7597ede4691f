#pragma once
// Listwright's own connection text. An installation may point Listwright at
// another database without changing the program: "ConnectionString" in
// section "Sistema" of Listwright.ini in the program folder, whose tags
// "[DIRBASE]" and "[NOMBREBASE]" (any letter case) the database object fills
// with its folder and database name. Without the file or the key the
// built-in text of the connection kind is used.
#include <QString>

#include "db/adoclass.h"

// The provider for one database object: the file is read until it gives a
// text, which is then kept for the object's life, so every statement of a
// run connects the same way. When the object has no database name yet,
// "DatabaseName" of the same section gives it one.
ADOclass::ConnectionTextProvider IniConnectionText(const QString &iniFile);
// The program folder's Listwright.ini.
QString ListwrightIniFile();

#pragma once
// The registry as the programs use it (text values only), and the file types
// of the suite: a type is registered in the registry and, for the desktop, as
// a MIME type with a .desktop entry that opens it.
#include <QString>

#include "platform/registry.h"

using platform::registry::Hive;
inline constexpr Hive HKEY_CLASSES_ROOT = Hive::ClassesRoot;
inline constexpr Hive HKEY_CURRENT_USER = Hive::CurrentUser;
inline constexpr Hive HKEY_LOCAL_MACHINE = Hive::LocalMachine;

// Creates the key (nothing when it exists); failures are ignored.
void CreateRegKey(Hive hKey, const QString &subKey);
// The text value `valueName` ("" = the key's default value) of the key, or
// `defaultValue` when the key or the value is missing or is not text.
QString GetRegStr(Hive hKey, const QString &subKey, const QString &valueName, const QString &defaultValue = {});
// Writes a text value, creating the key when it is missing; failures are ignored.
void PutRegStr(Hive hKey, const QString &subKey, const QString &valueName, const QString &data);

// Registers the extension `ext` (".xkp") as the type `progId` with its
// description and open command ("%1" stands for the file). With an icon index
// of 0 or more the type's icon becomes "iconFile,iconIndex", and the result is
// true when that changed; a negative index leaves the icon alone (false).
// With a base type ("text/plain") the desktop opens the files with the
// application it opens that type with, which may change after registration.
bool RegisterFileType(const QString &ext, const QString &progId, const QString &description,
                      const QString &command, const QString &iconFile, int iconIndex,
                      const QString &baseType = {});

// The icon location ("file,index") of the type registered for `ext` (".mp3");
// the empty text when no type is registered; "-1" when the type has no icon.
QString GetIconLocation(const QString &ext);

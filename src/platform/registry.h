#pragma once
// The registry stand-in: a file-backed tree of keys with named text values under
// $XDG_CONFIG_HOME/tunekit/. Key paths are written as the programs name them,
// with "\" between the parts, and compare without regard to case. The empty
// value name is the key's default value.
#include <optional>

#include <QString>
#include <QStringList>

namespace platform::registry {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

bool createKey(Hive hive, const QString &key);
bool keyExists(Hive hive, const QString &key);
std::optional<QString> value(Hive hive, const QString &key, const QString &name = {});
bool setValue(Hive hive, const QString &key, const QString &name, const QString &data);
QStringList valueNames(Hive hive, const QString &key);
QStringList subKeys(Hive hive, const QString &key);
bool removeKey(Hive hive, const QString &key);
bool removeValue(Hive hive, const QString &key, const QString &name);

// The file that holds the tree, for telling a user where to set a value.
QString filePath();

} // namespace platform::registry

#pragma once
// The per-user settings store: one ini file per program name under
// $XDG_CONFIG_HOME/tunekit/, sections and keys as the programs name them.
#include <QString>
#include <QStringList>

namespace platform::settings {

QString filePath(const QString &program);
QString get(const QString &program, const QString &section, const QString &key,
            const QString &defaultValue = {});
bool save(const QString &program, const QString &section, const QString &key, const QString &value);
bool remove(const QString &program, const QString &section, const QString &key);
bool removeSection(const QString &program, const QString &section);
QStringList keys(const QString &program, const QString &section);

} // namespace platform::settings

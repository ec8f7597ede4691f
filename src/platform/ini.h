#pragma once
// Private-profile (ini) files with the rules Windows gave them: section and key
// names compare without regard to case, the first matching section and key win,
// blanks around names and values are trimmed, one pair of enclosing quotes is
// stripped from a value, and a write keeps the rest of the file as it was.
// Files are read as UTF-8, falling back to Windows-1252, and written as UTF-8.
#include <optional>

#include <QString>
#include <QStringList>

namespace platform::ini {

// The value of `key` in `section`, or nullopt when the file, the section or the
// key is missing. An empty value is an empty text, not nullopt.
std::optional<QString> read(const QString &file, const QString &section, const QString &key);
// read() with a default for a missing key.
QString value(const QString &file, const QString &section, const QString &key,
              const QString &defaultValue = {});
// Key names of `section` in file order (first spelling of each), empty when missing.
QStringList keys(const QString &file, const QString &section);
// Section names in file order.
QStringList sections(const QString &file);

// Writes `key=value` into `section`, creating the file and the section when they
// are missing. The file is replaced whole (written beside it, then renamed).
bool write(const QString &file, const QString &section, const QString &key, const QString &value);
bool removeKey(const QString &file, const QString &section, const QString &key);
bool removeSection(const QString &file, const QString &section);

} // namespace platform::ini

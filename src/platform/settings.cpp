#include "platform/settings.h"

#include "platform/appfolder.h"
#include "platform/ini.h"

namespace platform::settings {

QString filePath(const QString &program)
{
    return configFolder() + QLatin1Char('/') + program + QStringLiteral(".ini");
}

QString get(const QString &program, const QString &section, const QString &key,
            const QString &defaultValue)
{
    return ini::value(filePath(program), section, key, defaultValue);
}

bool save(const QString &program, const QString &section, const QString &key, const QString &value)
{
    // The store gives back exactly what was saved: a value that the ini rules
    // would trim or unquote goes in one pair of quotes, which reading strips.
    const bool guard = !value.isEmpty()
                       && (value.front().isSpace() || value.back().isSpace() || value.front() == u'"'
                           || value.front() == u'\'');
    return ini::write(filePath(program), section, key,
                      guard ? u'"' + value + u'"' : value);
}

bool remove(const QString &program, const QString &section, const QString &key)
{
    return ini::removeKey(filePath(program), section, key);
}

bool removeSection(const QString &program, const QString &section)
{
    return ini::removeSection(filePath(program), section);
}

QStringList keys(const QString &program, const QString &section)
{
    return ini::keys(filePath(program), section);
}

} // namespace platform::settings

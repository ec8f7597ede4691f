/*
 * Redirects the program's home and configuration folders into a temporary folder by changing
 * environment variables for the whole process, and restores them on destruction. Objects that
 * overlap must be destroyed in reverse order, or an outdated value is put back.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace testing_support {

TempHome::TempHome()
{
    QDir().mkpath(appFolder());
    QDir().mkpath(configHome());
    QDir().mkpath(dataHome());
    const std::pair<const char *, QString> vars[] = {
        {"TUNEKIT_HOME", appFolder()},       {"HOME", home()},
        {"XDG_CONFIG_HOME", configHome()},   {"XDG_DATA_HOME", dataHome()},
        {"XDG_CACHE_HOME", home() + QStringLiteral("/.cache")},
    };
    for (const auto &[name, value] : vars) {
        // A null optional means the variable was not set, so the destructor removes it instead of
        // leaving it empty.
        saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                       : std::nullopt;
        qputenv(name, QFile::encodeName(value));
    }
}

// Runs before dir_ is destroyed, so the variables are restored while the folder still exists.
TempHome::~TempHome()
{
    for (const auto &[name, value] : saved_) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TempHome::file(const QString &relative) const
{
    // Only the parent folder is made; the file itself need not exist.
    const QString full = path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

QString TempHome::write(const QString &relative, const QByteArray &bytes) const
{
    const QString full = file(relative);
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return full;
}

QString shippedFile(const QString &name)
{
    return QStringLiteral(TUNEKIT_BIN_DIR) + QLatin1Char('/') + name;
}

} // namespace testing_support

#pragma once
// Environment variables changed for a scope (a test's desktop folders, say)
// and put back after.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>
#include <optional>

namespace testing_support {

// Sets environment variables for a scope and puts them back after.
class EnvScope {
public:
    void set(const char *name, const QString &value)
    {
        remember(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~EnvScope()
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

private:
    void remember(const char *name)
    {
        if (saved_.find(name) == saved_.end())
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                           : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

} // namespace testing_support

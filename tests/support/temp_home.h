#pragma once
// A temporary program folder and home for one test: $TUNEKIT_HOME, $HOME and
// the XDG folders all point inside it while the object lives, and are put back
// after. The folder removes itself.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <optional>

namespace testing_support {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return dir_.path(); }
    QString appFolder() const { return path() + QStringLiteral("/app"); }
    QString home() const { return path() + QStringLiteral("/home"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    // Absolute path of `relative` inside the temp folder; its folder is made.
    QString file(const QString &relative) const;
    // Writes `bytes` to `relative` (folders made) and returns its path.
    QString write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir dir_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// The shipped catalogue template, as the build made it (build/bin/MP3s.mdb).
QString shippedFile(const QString &name);

} // namespace testing_support

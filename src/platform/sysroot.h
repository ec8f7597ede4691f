#pragma once
// The folder under which the system's own files (/proc, /sys, /dev, /etc) are
// read: "/" in the programs; a test points it at a fixture tree for a scope.
// Paths the programs ask about (a file, a folder) are then taken inside it too.
#include <QString>

namespace platform {

QString systemRoot();
// `absolute` ("/etc/os-release") inside the system root.
QString systemPath(const QString &absolute);

class SystemRootScope {
public:
    explicit SystemRootScope(const QString &root);
    ~SystemRootScope();
    SystemRootScope(const SystemRootScope &) = delete;
    SystemRootScope &operator=(const SystemRootScope &) = delete;

private:
    QString previous_;
};

} // namespace platform

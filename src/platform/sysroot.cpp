/*
 * Keeps one root path for the whole process, which a scope replaces and its destructor puts back;
 * nested scopes must therefore end in reverse order.
 */
#include "platform/sysroot.h"

#include <QDir>

namespace platform {
namespace {

QString &current()
{
    static QString root = QStringLiteral("/");
    return root;
}

} // namespace

QString systemRoot()
{
    return current();
}

QString systemPath(const QString &absolute)
{
    const QString root = current();
    if (root == QLatin1String("/"))
        return absolute;
    // Root "/tmp/tree" and "/etc/os-release" give "/tmp/tree/etc/os-release"; cleanPath merges the
    // doubled slash.
    return QDir::cleanPath(root + QLatin1Char('/') + absolute);
}

SystemRootScope::SystemRootScope(const QString &root) : previous_(current())
{
    current() = QDir::cleanPath(QDir(root).absolutePath());
}

SystemRootScope::~SystemRootScope()
{
    current() = previous_;
}

} // namespace platform

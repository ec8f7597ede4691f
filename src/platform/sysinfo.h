#pragma once
// Facts about the running system for bug reports: the operating system's name
// and the default web browser's version.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// PRETTY_NAME of os-release (/etc/os-release, else /usr/lib/os-release, read
// under systemRoot()); NAME and VERSION when it has none; empty when unknown.
QString osName();

struct BrowserVersion {
    QString name; // the desktop entry's Name ("Firefox ESR")
    int major = 0;
    int minor = 0;
    int build = 0;
};

// The browser that opens http links (the desktop's mimeapps.list and the
// browser's desktop entry), asked for its version with "--version"; nullopt
// when there is none or it does not answer within a few seconds.
std::optional<BrowserVersion> defaultBrowserVersion();

// The desktop entries (paths of installed .desktop files) of the applications
// that open files of `mimeTypes`, the desktop's choice first: the defaults of
// its mimeapps.list files, their added associations, then every entry that
// its mimeinfo.cache lists for the types.
QStringList applicationEntries(const QStringList &mimeTypes);

// The words of a desktop entry's Exec line, its quoting removed and its field
// codes ("%u", "%F", ...) dropped.
QStringList desktopExecWords(const QString &value);

} // namespace platform

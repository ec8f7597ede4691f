/*
 * Reads the system's name from os-release and finds the default browser's version by running it.
 * The browser search goes from MIME types to desktop entry ids, from ids to installed .desktop
 * files, and from the first file's Exec line to a program started with --version. Lists run from
 * most to least preferred, so a step may drop entries but must not reorder them. Failures come
 * back as an empty string, an empty list or nullopt.
 */
#include "platform/sysinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/appfolder.h"
#include "platform/ini.h"
#include "platform/run_program.h"
#include "platform/sysroot.h"

namespace platform {
namespace {

constexpr int kVersionWaitMs = 3000;
constexpr qint64 kMaxOutput = 4096;

// One os-release value: quotes removed, backslash escapes undone.
QString osReleaseValue(QString v)
{
    v = v.trimmed();
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // quote.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        const bool doubleQuoted = v.front() == u'"';
        v = v.mid(1, v.size() - 2);
        // Single quotes hold their text literally, as in a shell, so only double-quoted text is
        // unescaped: "a\"b" becomes a"b.
        if (doubleQuoted) {
            QString out;
            for (qsizetype i = 0; i < v.size(); ++i) {
                // A backslash that ends the value has nothing to escape and is kept.
                if (v[i] == u'\\' && i + 1 < v.size())
                    ++i;
                out += v[i];
            }
            v = out;
        }
    }
    return v;
}

// An unset variable and an empty one both take the fallback; with an empty fallback too, the list
// is empty.
QStringList envFolders(const char *name, const QString &fallback)
{
    QString value = QString::fromLocal8Bit(qgetenv(name));
    if (value.isEmpty())
        value = fallback;
    return value.split(u':', Qt::SkipEmptyParts);
}

QString envFolder(const char *name, const QString &fallback)
{
    const QString value = QString::fromLocal8Bit(qgetenv(name));
    return value.isEmpty() ? fallback : value;
}

// The desktop entry ids that open files of `types`, as the desktop prefers
// them: the defaults of the mimeapps.list files in the order the desktop reads
// them, their added associations, then the entries that say in the desktops'
// mimeinfo.cache that they can.
QStringList applicationIds(const QStringList &types)
{
    const QString configHome = envFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    const QStringList dataFolders = QStringList{dataHome()}
                                    + envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    // Folders are searched from the user's configuration to the system's, then the data folders in
    // the same sense.
    QStringList folders{configHome};
    folders << envFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString &d : dataFolders)
        folders << d + QStringLiteral("/applications");
    // XDG_CURRENT_DESKTOP set to "ubuntu:GNOME" gives ubuntu-mimeapps.list, gnome-mimeapps.list
    // and then the plain mimeapps.list.
    QStringList names;
    for (const QString &desktop : envFolders("XDG_CURRENT_DESKTOP", QString()))
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    names << QStringLiteral("mimeapps.list");

    QStringList ids;
    const auto add = [&ids, &types](const QString &file, const QString &section) {
        for (const QString &type : types)
            for (const QString &id : ini::value(file, section, type).split(u';', Qt::SkipEmptyParts))
                ids << id.trimmed();
    };
    // The section must be the outer loop: a default in the last folder still ranks before an added
    // association in the first.
    for (const char *section : {"Default Applications", "Added Associations"})
        for (const QString &folder : folders)
            for (const QString &name : names)
                add(folder + QLatin1Char('/') + name, QString::fromLatin1(section));
    for (const QString &d : dataFolders)
        add(d + QStringLiteral("/applications/mimeinfo.cache"), QStringLiteral("MIME Cache"));
    // The first occurrence of an id stays, so it keeps its best rank.
    ids.removeDuplicates();
    return ids;
}

// The user's data folder comes first, so an entry there hides a system entry with the same id.
// Empty when no folder has the file.
QString desktopFile(const QString &id)
{
    QStringList folders{dataHome()};
    folders << envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : folders) {
        const QString file = folder + QStringLiteral("/applications/") + id;
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

std::optional<BrowserVersion> askVersion(const QString &entry)
{
    const QString section = QStringLiteral("Desktop Entry");
    QStringList words = desktopExecWords(ini::value(entry, section, QStringLiteral("Exec")));
    // "env VAR=value program ..." starts the program with a changed environment.
    if (!words.isEmpty() && words.front() == QLatin1String("env")) {
        words.removeFirst();
        // Assignments end at the first word without "=", which is taken as the program.
        while (!words.isEmpty() && words.front().contains(u'='))
            words.removeFirst();
    }
    // A sandboxed browser is started through its launcher, whose own version
    // is not the browser's.
    if (words.isEmpty() || QFileInfo(words.front()).fileName() == QLatin1String("flatpak"))
        return std::nullopt;
    // Exec may give a bare name, which is looked up in PATH, or an absolute path.
    const QString program = QStandardPaths::findExecutable(words.front());
    if (program.isEmpty())
        return std::nullopt;

    const auto answer = runProgram(program, {QStringLiteral("--version")}, kVersionWaitMs, kMaxOutput);
    if (!answer)
        return std::nullopt;
    const QString output = QString::fromUtf8(*answer);
    // Matches the first number that has a dot, wherever it stands: "Chromium 120.0.6099.109" gives
    // 120, 0 and 6099, and the fourth part is ignored.
    static const QRegularExpression number(QStringLiteral("(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const auto match = number.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    BrowserVersion v;
    v.name = ini::value(entry, section, QStringLiteral("Name"), QFileInfo(program).fileName());
    v.major = match.captured(1).toInt();
    v.minor = match.captured(2).toInt();
    // With only two parts, as in "17.4", the third capture is empty and toInt makes it 0.
    v.build = match.captured(3).toInt();
    return v;
}

} // namespace

QString osName()
{
    // A file that opens but holds neither name does not end the search; the second path is still
    // tried.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(systemPath(QString::fromLatin1(path)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString pretty, name, version;
        // Reading is capped at 64 KiB, however large the file is. When a key is repeated, its last
        // line wins.
        for (const QByteArray &raw : f.read(64 * 1024).split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype eq = line.indexOf(u'=');
            // Besides comments, this skips lines without "=" and lines with nothing before it.
            if (line.startsWith(u'#') || eq <= 0)
                continue;
            const QString key = line.left(eq);
            const QString value = osReleaseValue(line.mid(eq + 1));
            if (key == QLatin1String("PRETTY_NAME"))
                pretty = value;
            else if (key == QLatin1String("NAME"))
                name = value;
            else if (key == QLatin1String("VERSION"))
                version = value;
        }
        if (!pretty.isEmpty())
            return pretty;
        if (!name.isEmpty())
            return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
    }
    return {};
}

QStringList desktopExecWords(const QString &value)
{
    // First the value's own escapes ("\\\\" is one backslash), then the Exec
    // quoting: quoted words may hold blanks, inside quotes a backslash keeps
    // the next character, "%%" is a percent sign and other "%x" are field codes.
    QString exec;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The two strings run in parallel: the position of a letter in codes is the position of
        // its character in chars.
        static const QString codes = QStringLiteral("snrt\\");
        static const QString chars = QStringLiteral(" \n\r\t\\");
        // At the last character there is nothing to look up, so a final backslash stays as it is.
        // An unknown escape also keeps its backslash, for the quoting pass below.
        const qsizetype code = i + 1 < value.size() ? codes.indexOf(value[i + 1]) : -1;
        if (value[i] == u'\\' && code >= 0) {
            exec += chars[code];
            ++i;
        } else {
            exec += value[i];
        }
    }
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%')
                word += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            // A quote opens or continues a word without ending it, so a"b c"d is the single word
            // "ab cd".
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == u'%' && i + 1 < exec.size()) {
            // A field code leaves its word open but adds nothing: "--url=%u" becomes "--url=",
            // while a lone "%u" becomes an empty word.
            inWord = true;
            if (exec[++i] == u'%')
                word += u'%';
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to store it; an unclosed quote also ends here.
    if (inWord)
        words << word;
    // Removes the empty words left by lone field codes, so they are not passed on as arguments.
    words.removeAll(QString());
    return words;
}

// Only the most preferred entry is asked. If it gives no version, the result is nullopt and not
// the version of some other browser.
std::optional<BrowserVersion> defaultBrowserVersion()
{
    const QStringList entries =
        applicationEntries({QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https")});
    if (entries.isEmpty())
        return std::nullopt;
    return askVersion(entries.front());
}

// Ids without an installed .desktop file are dropped, and the rest keep their order.
QStringList applicationEntries(const QStringList &mimeTypes)
{
    QStringList entries;
    for (const QString &id : applicationIds(mimeTypes))
        if (const QString entry = desktopFile(id); !entry.isEmpty())
            entries << entry;
    return entries;
}

} // namespace platform

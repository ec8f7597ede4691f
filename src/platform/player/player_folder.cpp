#include "platform/player/player_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "platform/appfolder.h"
#include "platform/registry.h"

namespace platform::player {

QString playerFolder()
{
    return dataHome() + QStringLiteral("/tunekit/player");
}

bool registerPlayCommand(const QString &executable)
{
    using platform::registry::Hive;
    const QString key = QString::fromUtf16(kPlayCommandKey);
    const std::optional<QString> current = registry::value(Hive::ClassesRoot, key);
    if (current && !current->isEmpty())
        return true;
    const QString target = executable.isEmpty()
                               ? QStandardPaths::findExecutable(QStringLiteral("audacious"))
                               : executable;
    if (target.isEmpty() || !QFileInfo(target).isExecutable())
        return false;
    const QString folder = playerFolder();
    if (!QDir().mkpath(folder))
        return false;
    const QString launcher = folder + QStringLiteral("/audacious");
    const QFileInfo existing(launcher);
    const bool linked = existing.isSymLink()
                        && existing.symLinkTarget() == QFileInfo(target).absoluteFilePath();
    if (!linked) {
        if ((existing.isSymLink() || existing.exists()) && !QFile::remove(launcher))
            return false;
        if (!QFile::link(target, launcher))
            return false;
    }
    return registry::setValue(Hive::ClassesRoot, key, QString(),
                              u'"' + launcher + QStringLiteral("\" \"%1\""));
}

namespace {

// A title or path must stay on its own line.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

QString renderPlaylist(const QList<PlaylistEntry> &entries)
{
    const QString eol = QStringLiteral("\r\n");
    QString text = QStringLiteral("#EXTM3U") + eol;
    for (const PlaylistEntry &e : entries) {
        text += QStringLiteral("#EXTINF:") + QString::number(e.seconds < 0 ? -1 : e.seconds) + u','
                + oneLine(e.title) + eol;
        text += oneLine(e.path) + eol;
    }
    return text;
}

bool writePlaylistFile(const QString &file, const QList<PlaylistEntry> &entries)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = renderPlaylist(entries).toUtf8();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString fileUri(const QString &path)
{
    // Percent-encoded here rather than by QUrl, which writes a noncharacter
    // beyond the first plane (U+3FFFF) as a half surrogate pair: the player
    // would be handed another name. What stays as it is matches QUrl's full
    // encoding, so addresses sent before are sent alike.
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//")))
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    return QStringLiteral("file://") + QString::fromLatin1(path.toUtf8().toPercentEncoding("!$&'()*+,;=:@/[]"));
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a "file:" address that is no valid URL, or whose "#" or "?"
// would cut the path short: a player hands on an address as it was given to
// it ("file:///music/a b.mp3"), and reads it the same way, as the path that
// follows the address's empty or "localhost" host, with the escapes it holds
// decoded and every other character taken as it stands. Empty for an address
// of another scheme or host.
QString looseFilePath(const QString &uri)
{
    static const QLatin1String scheme("file:");
    if (!uri.startsWith(scheme, Qt::CaseInsensitive))
        return {};
    QStringView rest = QStringView(uri).mid(scheme.size());
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        if (slash < 0)
            return {};
        const QStringView host = rest.left(slash);
        if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
            return {};
        rest = rest.mid(slash);
    }
    if (!rest.startsWith(u'/'))
        return {};
    const QByteArray bytes = rest.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? hexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(bytes[i + 2]) : -1;
        if (low >= 0) {
            decoded += char(high * 16 + low);
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    // An escaped NUL names no file.
    if (decoded.contains('\0'))
        return {};
    return QString::fromUtf8(decoded);
}

} // namespace

QString pathFromUri(const QString &uri)
{
    // Our own decoding first: QUrl turns the escapes of a noncharacter such
    // as U+FFFF, which a file name may hold, into replacement characters.
    const QString path = looseFilePath(uri);
    if (!path.isEmpty())
        return path;
    const QUrl url(uri, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile() && !url.hasQuery() && !url.hasFragment())
        return url.toLocalFile();
    return uri;
}

bool samePath(const QString &a, const QString &b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace platform::player

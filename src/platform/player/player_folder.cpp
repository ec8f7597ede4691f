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
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString pathFromUri(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        return url.toLocalFile();
    return uri;
}

bool samePath(const QString &a, const QString &b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace platform::player

#include "catalogue/m3u_reader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/player/player_folder.h"
#include "platform/textcodec.h"
#include "shell/paths.h"

namespace {

const QLatin1String kExtInf("#EXTINF");

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool isFileUrl(QStringView entry)
{
    return entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// The entry as a path on this system, before it is joined to the playlist's folder.
QString entryPath(QStringView entry)
{
    // A player reads a file address the same way, escaped or not.
    if (isFileUrl(entry))
        return platform::player::pathFromUri(entry.toString());
    return entry.toString();
}

bool isRelative(const QString &path, QStringView written)
{
    if (path.startsWith(u'/') || isFileUrl(written) || written.contains(QLatin1String("://")))
        return false;
    // A drive or network path from a playlist written on Windows stays as written.
    if ((path.size() > 1 && path.at(1) == u':') || path.startsWith(QLatin1String("\\\\")))
        return false;
    return true;
}

QString withoutExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return dot > slash ? path.left(dot) : path;
}

} // namespace

QList<PlaylistEntry> ParsePlaylist(const QByteArray &bytes, const QString &playlistPath)
{
    QString text = platform::decodeTextFile(bytes);
    text.remove(QChar(u'\0'));
    const QString folder = GetFolder(playlistPath);
    QList<PlaylistEntry> entries;
    QString title;
    bool titled = false;
    for (QStringView line : splitLines(text)) {
        if (line.size() > kMaxPlaylistLine) {
            titled = false;
            continue;
        }
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype extInf = line.indexOf(kExtInf);
        if (extInf >= 0) {
            // The display text after the seconds; the next entry line is its file.
            const qsizetype comma = line.indexOf(u',', extInf);
            title = (comma < 0 ? line : line.mid(comma + 1)).toString();
            titled = true;
            continue;
        }
        if (line.startsWith(u'#'))
            continue; // the header and other directives
        const QString path = entryPath(line);
        if (path.isEmpty())
            continue; // an address that names no file ("file:")
        PlaylistEntry entry;
        entry.title = titled ? title : withoutExtension(path);
        entry.path = isRelative(path, line) ? folder + path : path;
        entries.append(entry);
        titled = false;
    }
    return entries;
}

QByteArray ReadPlaylistFile(const QString &path)
{
    // Only a regular file: a pipe or a device could keep the read waiting.
    QFile file(path);
    if (!platform::openRegularFile(file) || file.size() > kMaxPlaylistBytes)
        return {};
    const QByteArray bytes = file.read(kMaxPlaylistBytes + 1);
    return bytes.size() > kMaxPlaylistBytes ? QByteArray() : bytes;
}

/*
 * Turns a file extension or a stored icon location into a picture. FileTypeIcon asks the
 * registered location through LoadIconPicture, then the theme through themeIcon, then the built-in
 * pictures; a null result from one source passes the turn to the next. LoadFileTypeIcon stores the
 * outcome in a caller's ImageList. ProgramPicture stands apart and paints its icon from its
 * arguments alone.
 */
#include "shell/ui/icons.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <cmath>

#include "shell/file_types.h"
#include "shell/ui/builtin_pictures.h"

namespace {

constexpr int kLargeSize = 32;
constexpr int kSmallSize = 16;
// Bounds the reading loop for a file that keeps offering further images.
constexpr int kMaxImagesInFile = 64;

QIcon readIconFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    if (!reader.canRead())
        return {};
    // An .ico file holds one picture per size; keep them all.
    QIcon icon;
    for (int i = 0; i < kMaxImagesInFile; ++i) {
        const QImage image = reader.read();
        // A picture that fails to decode ends the loop but keeps those already added, so the icon
        // is null only when the first read fails.
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage())
            break;
    }
    return icon;
}

// The name built here, "file.mp3" from ".mp3", need not exist, as the MIME database goes by the
// name alone. `ext` must carry its dot: "mp3" would give "filemp3".
QIcon themeIcon(const QString &ext)
{
    // Some extensions belong to more than one type (".m3u": an audio playlist
    // and an HLS stream list); the first type the theme has a picture for wins,
    // then the first generic picture.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file") + ext);
    for (const QMimeType &type : types) {
        const QIcon icon = QIcon::fromTheme(type.iconName());
        if (!icon.isNull())
            return icon;
    }
    for (const QMimeType &type : types) {
        const QIcon icon = QIcon::fromTheme(type.genericIconName());
        if (!icon.isNull())
            return icon;
    }
    return {};
}

} // namespace

QPixmap LoadIconPicture(const QString &location, bool large)
{
    const qsizetype comma = location.indexOf(u',');
    QString file = (comma < 0 ? location : location.left(comma)).trimmed();
    // The text was trimmed first so that the quotes stand at its very ends. The size test keeps a
    // lone quote from counting as both the opening and the closing one.
    if (file.size() >= 2 && file.startsWith(u'"') && file.endsWith(u'"'))
        file = file.mid(1, file.size() - 2);
    bool ok = true;
    // The index is read as a decimal and rounded: "0.4" still counts as 0, while "0.5", "-101" and
    // the empty text after a trailing comma give a null picture.
    const double index = comma < 0 ? 0 : location.mid(comma + 1).trimmed().toDouble(&ok);
    // A picture file holds one icon: index 0.
    if (!ok || std::lround(index) != 0)
        return {};
    const QIcon icon = readIconFile(file);
    if (icon.isNull())
        return {};
    const int size = large ? kLargeSize : kSmallSize;
    // The icon scales a picture down but not up, so a file with only a 16-pixel picture yields 16
    // pixels even when the large size is asked for.
    return icon.pixmap(size, size);
}

QIcon BuiltInFileTypePicture(const QString &ext)
{
    if (ext.compare(QLatin1String(".mp3"), Qt::CaseInsensitive) == 0)
        return QIcon(QPixmap(builtin_pictures::kMP3));
    if (ext.compare(QLatin1String(".m3u"), Qt::CaseInsensitive) == 0)
        return QIcon(QPixmap(builtin_pictures::kM3U));
    return {};
}

QIcon FileTypeIcon(const QString &ext)
{
    const QString location = GetIconLocation(ext);
    if (!location.isEmpty() && location != QLatin1String("-1")) {
        const QPixmap registered = LoadIconPicture(location, true);
        if (!registered.isNull())
            return QIcon(registered);
    }
    QIcon icon = themeIcon(ext);
    if (icon.isNull())
        icon = BuiltInFileTypePicture(ext);
    return icon;
}

bool LoadFileTypeIcon(ImageList &images, const QString &ext)
{
    const QIcon icon = FileTypeIcon(ext);
    if (icon.isNull())
        return false;
    QString key = ext.toUpper();
    if (key.startsWith(u'.'))
        key.remove(0, 1);
    // The upper-case key makes ".mp3" and ".MP3" one entry, and a later insert replaces the
    // earlier picture.
    images.insert(key, icon);
    return true;
}

QIcon ProgramPicture(const QColor &top, const QColor &bottom, QChar glyph)
{
    QIcon icon;
    // Each size is painted on its own, with corners and glyph in proportion: at 32 pixels the
    // glyph is 24 pixels high and the corner radius about 5.3.
    for (int size : {16, 32, 48, 96}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        QFont f;
        f.setPixelSize(size * 3 / 4);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(glyph));
        // The painter has to let go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

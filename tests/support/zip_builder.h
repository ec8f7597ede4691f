#pragma once
// ZIP archives made by a test (skin archives and hostile ones), written with
// libzip: members by name with their bytes, optionally stored as a link or a
// folder, or under any name an archive may carry ("../x", "/etc/x").
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace testing_support {

struct ZipMember {
    enum Kind { File, Link, Folder };
    QString name;
    QByteArray bytes; // a link's target for a Link
    Kind kind = File;
    bool stored = false; // no compression
};

// Writes the archive; false (and a message on stderr) when libzip failed.
bool writeZip(const QString &path, const std::vector<ZipMember> &members);

// A picture as the bytes of a .bmp file.
QByteArray bmpBytes(const QImage &image);

// A picture of `size` filled with `background`, then each rectangle painted
// with its own colour.
struct PaintedRect {
    QRect rect;
    QColor color;
};
QImage paintedPicture(QSize size, const QColor &background, const std::vector<PaintedRect> &rects);

} // namespace testing_support

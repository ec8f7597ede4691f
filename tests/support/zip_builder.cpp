/*
 * Builds test archives through libzip and test pictures through Qt. An archive is assembled in
 * memory-side structures member by member and reaches the disk only at the close, so a failure can
 * surface at either stage; the pictures can be turned into bytes to serve as members.
 */
#include "support/zip_builder.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <cstdio>
#include <sys/stat.h>
#include <zip.h>

namespace testing_support {

bool writeZip(const QString &path, const std::vector<ZipMember> &members)
{
    QFile::remove(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        std::fprintf(stderr, "writeZip: cannot create %s (%d)\n", qPrintable(path), code);
        return false;
    }
    // libzip reads the members' bytes when the archive is closed: they stay alive until then.
    bool ok = true;
    for (const ZipMember &m : members) {
        const QByteArray name = m.name.toUtf8();
        zip_int64_t index = -1;
        if (m.kind == ZipMember::Folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 leaves the bytes owned by the member, so the caller's vector must
            // outlive the close.
            zip_source_t *source = zip_source_buffer(archive, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
            if (source)
                index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A successful add hands the source to the archive; after a failed one it is still
            // ours to free.
            if (index < 0 && source)
                zip_source_free(source);
        }
        // A refused member makes the result false, yet the rest are still added and the archive is
        // still written.
        if (index < 0) {
            std::fprintf(stderr, "writeZip: cannot add %s: %s\n", name.constData(), zip_strerror(archive));
            ok = false;
            continue;
        }
        if (m.stored || m.kind == ZipMember::Link)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The Unix mode sits in the upper 16 bits: 0120777 is 0xA1FF, stored as 0xA1FF0000, which
        // marks the entry as a symbolic link.
        if (m.kind == ZipMember::Link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // A failed close leaves the archive open, so it has to be discarded, after its error text is
    // read.
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "writeZip: cannot write %s: %s\n", qPrintable(path), zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return ok;
}

QByteArray bmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QImage paintedPicture(QSize size, const QColor &background, const std::vector<PaintedRect> &rects)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    // List order matters: where opaque rectangles overlap, the later one shows.
    for (const PaintedRect &r : rects)
        p.fillRect(r.rect, r.color);
    return image;
}

} // namespace testing_support

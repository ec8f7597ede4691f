#include "catalogue/file_export.h"

#include <QFile>
#include <QRandomGenerator>

#include "platform/files.h"
#include "shell/paths.h"
#include "tags/rewrite_files.h"

namespace {

constexpr qint64 kBlock = 1024 * 1024;
constexpr int kNameTries = 16;

// The name of the copy beside `target` while it is written: hidden, in the
// target's folder, and not the name of anything there now (the file seam
// clears what is at a new file's name first).
QString temporaryName(tags::RewriteFiles &files, const QString &target)
{
    for (int i = 0; i < kNameTries; ++i) {
        // Not made from the target's name, which may leave no room for more.
        const QString name = GetFolder(target) + QStringLiteral(".export-%1.part")
                                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!files.exists(name))
            return name;
    }
    return {};
}

} // namespace

bool ExportCopy(tags::RewriteFiles &files, const QString &from, const QString &to, QString &error)
{
    std::unique_ptr<QIODevice> source = files.openForReading(from, error);
    if (!source)
        return false;
    const QString temporary = temporaryName(files, to);
    if (temporary.isEmpty()) {
        error = QStringLiteral("No free name was found beside '%1' for the copy.").arg(to);
        return false;
    }
    std::unique_ptr<QFileDevice> out = files.createNew(temporary, error);
    if (!out)
        return false;
    // Named at once, so that the one sync below makes the bytes and the name
    // durable together, as the copy's rename then needs.
    bool written = files.name(*out, temporary, error);
    out->setPermissions(QFile::permissions(from));
    while (written && !source->atEnd()) {
        const QByteArray block = source->read(kBlock);
        if (block.isEmpty()) {
            error = source->errorString().isEmpty() ? QStringLiteral("'%1' could not be read whole.").arg(from)
                                                    : source->errorString();
            written = false;
        } else {
            written = platform::writeAll(*out, block, error);
        }
    }
    written = written && files.sync(*out, error);
    out.reset();
    if (written && files.replace(temporary, to, error))
        return true;
    files.remove(temporary);
    return false;
}

#include "catalogue/file_export.h"

#include <QFile>
#include <QRandomGenerator>

#include "shell/paths.h"
#include "tags/rewrite_files.h"

namespace {

constexpr qint64 kBlock = 1024 * 1024;
constexpr int kNameTries = 16;

} // namespace

QString ExportTemporaryName(tags::RewriteFiles &files, const QString &target)
{
    for (int i = 0; i < kNameTries; ++i) {
        const QString name = QStringLiteral("%1.%2.%3.export")
                                 .arg(GetFolder(target), GetFileName(target))
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!files.exists(name))
            return name;
    }
    return {};
}

bool ExportCopy(tags::RewriteFiles &files, const QString &from, const QString &to, QString &error)
{
    std::unique_ptr<QIODevice> source = files.openForReading(from, error);
    if (!source)
        return false;
    const QString temporary = ExportTemporaryName(files, to);
    if (temporary.isEmpty()) {
        error = QStringLiteral("No free name was found beside '%1' for the copy.").arg(to);
        return false;
    }
    std::unique_ptr<QFileDevice> out = files.createNew(temporary, error);
    if (!out)
        return false;
    out->setPermissions(QFile::permissions(from));
    bool written = true;
    while (written && !source->atEnd()) {
        const QByteArray block = source->read(kBlock);
        if (block.isEmpty()) {
            error = source->errorString().isEmpty() ? QStringLiteral("'%1' could not be read whole.").arg(from)
                                                    : source->errorString();
            written = false;
        } else {
            written = tags::writeAll(*out, block, error);
        }
    }
    written = written && files.sync(*out, error) && files.name(*out, temporary, error);
    out.reset();
    if (written && files.replace(temporary, to, error))
        return true;
    files.remove(temporary);
    return false;
}

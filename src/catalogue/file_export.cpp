#include "catalogue/file_export.h"

#include <QFile>
#include <QFileInfo>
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
    // Which side failed is told first: a song that cannot be read is another
    // matter than a folder that takes no file (one the user may not write
    // to, a full disk).
    const auto notRead = [&error](const QString &why) {
        error = QStringLiteral("it could not be read: %1").arg(why);
        return false;
    };
    const auto notCopied = [&error, &to](const QString &why) {
        error = QStringLiteral("it could not be copied into the folder '%1': %2").arg(QFileInfo(to).path(), why);
        return false;
    };
    QString why;
    std::unique_ptr<QIODevice> source = files.openForReading(from, why);
    if (!source)
        return notRead(why);
    const QString temporary = temporaryName(files, to);
    if (temporary.isEmpty())
        return notCopied(QStringLiteral("no free name was found there for the copy."));
    std::unique_ptr<QFileDevice> out = files.createNew(temporary, why);
    if (!out)
        return notCopied(why);
    // Named at once, so that the one sync below makes the bytes and the name
    // durable together, as the copy's rename then needs.
    bool written = files.name(*out, temporary, why);
    out->setPermissions(QFile::permissions(from));
    bool read = true;
    while (written && read && !source->atEnd()) {
        const QByteArray block = source->read(kBlock);
        read = !block.isEmpty();
        if (!read)
            why = source->errorString().isEmpty() ? QStringLiteral("it ended before its size.") : source->errorString();
        else
            written = platform::writeAll(*out, block, why);
    }
    written = written && read && files.sync(*out, why);
    out.reset();
    if (written && files.replace(temporary, to, why))
        return true;
    files.remove(temporary);
    return read ? notCopied(why) : notRead(why);
}

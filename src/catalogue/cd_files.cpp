#include "catalogue/cd_files.h"

#include <QFileInfo>
#include <QStringList>

#include "db/adoclass.h"
#include "platform/drives.h"
#include "shell/sysinfo.h"

namespace {

// `tail` (folders and file name, without a leading "/") under a mount point.
QString under(const QString &folder, const QString &tail)
{
    return folder.endsWith(u'/') ? folder + tail : folder + u'/' + tail;
}

} // namespace

std::optional<QString> CatalogueDiscLabel(ADOclass &ADO, const QString &path)
{
    // Path compares without regard to case in the database; the file is the
    // row whose path is exactly this one.
    const SQLResult found = ADO.ExecuteSQL(
        QStringLiteral("SELECT MP3s.Path, CDs.CDLabel FROM MP3s INNER JOIN CDs ON CDs.ID = MP3s.Disk_Label "
                       "WHERE MP3s.Path = ?"),
        SQLSelect, QVariantList{path}, QStringLiteral("?"));
    const ado::RecordsetPtr &rows = found.recordset();
    if (!ADO.SQLSucceded || !rows)
        return std::nullopt;
    for (; !rows->Eof(); rows->MoveNext()) {
        const QVariant label = rows->Value(QStringLiteral("CDLabel"));
        if (rows->Value(QStringLiteral("Path")).toString() == path && !ado::IsNull(label)
            && !label.toString().isEmpty())
            return label.toString();
    }
    return std::nullopt;
}

std::optional<QString> DiscFiles::find(const QString &label, const QString &storedPath)
{
    const QStringList parts = storedPath.split(u'/', Qt::SkipEmptyParts);
    if (label.isEmpty() || parts.isEmpty())
        return std::nullopt;
    // The tails to try on a mount, best first: after the folder named like
    // the label (a desktop mounts a disc in a folder of its label's name),
    // then from the longest down to the file name alone.
    QStringList tails;
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (parts.at(i) == label) {
            tails << parts.mid(i + 1).join(u'/');
            break;
        }
    }
    for (qsizetype i = 0; i < parts.size(); ++i)
        tails << parts.mid(i).join(u'/');

    for (const platform::drives::Drive &drive : platform::drives::browsableDrives()) {
        if (drive.label.isEmpty())
            continue;
        types_.insert(drive.label, DriveTypeName(drive.type));
        if (drive.label != label)
            continue;
        for (const QString &tail : std::as_const(tails)) {
            if (QFileInfo(under(drive.folder, tail)).isFile())
                return under(drive.mount.mountPoint, tail);
        }
    }
    return std::nullopt;
}

void DiscFiles::noteCarrier(const QString &path)
{
    const std::optional<platform::drives::Mount> mount = platform::drives::mountOf(path);
    if (!mount)
        return;
    const QString label = platform::drives::labelOf(*mount);
    if (!label.isEmpty())
        types_.insert(label, DriveTypeName(platform::drives::typeOf(*mount)));
}

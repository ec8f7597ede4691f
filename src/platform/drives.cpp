#include "platform/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "platform/sysroot.h"

namespace platform::drives {
namespace {

constexpr qint64 kMaxTableBytes = 8 * 1024 * 1024;
constexpr int kMaxLinks = 4096;

// mountinfo writes blanks, tabs, line breaks and backslashes in paths as \ooo.
QString unescapeOctal(const QString &text)
{
    QByteArray out;
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 3 < bytes.size()) {
            const QByteArray digits = bytes.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return QString::fromUtf8(out);
}

// udev writes unsafe characters of labels in link names as \xHH.
QString unescapeUdev(const QString &name)
{
    QByteArray out;
    const QByteArray bytes = QFile::encodeName(name);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            bool ok = false;
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return QString::fromUtf8(out);
}

QString readSmallFile(const QString &path, qint64 limit = 4096)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(limit)).trimmed();
}

// The path as the system sees it (inside the root), links resolved when it exists.
QString resolved(const QString &absolute)
{
    const QString inside = systemPath(absolute);
    const QString canonical = QFileInfo(inside).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(inside) : canonical;
}

// The /sys folder of the mount's block device, nullopt when it has none.
std::optional<QString> sysBlockFolder(const Mount &mount)
{
    if (mount.major <= 0)
        return std::nullopt;
    const QString link = systemPath(QStringLiteral("/sys/dev/block/%1:%2").arg(mount.major).arg(mount.minor));
    const QString folder = QFileInfo(link).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

// The whole disk of a partition (its parent folder in /sys), else the device itself.
QString diskFolder(const QString &blockFolder)
{
    if (QFileInfo::exists(blockFolder + QStringLiteral("/partition")))
        return QFileInfo(blockFolder).absolutePath();
    return blockFolder;
}

bool isOptical(const Mount &mount)
{
    const auto block = sysBlockFolder(mount);
    if (!block)
        return false;
    // SCSI peripheral type 5 is a CD/DVD drive; the sr driver serves only those.
    const QString disk = diskFolder(*block);
    return readSmallFile(disk + QStringLiteral("/device/type")) == QLatin1String("5")
           || QFileInfo(disk).fileName().startsWith(QLatin1String("sr"));
}

bool isRemovable(const Mount &mount)
{
    const auto block = sysBlockFolder(mount);
    return block && readSmallFile(diskFolder(*block) + QStringLiteral("/removable")) == QLatin1String("1");
}

// The name of the /dev/disk/<folder> link that points at the mount's device.
QString diskLinkName(const Mount &mount, const QString &folder)
{
    if (!mount.source.startsWith(u'/'))
        return {};
    const QString device = resolved(mount.source);
    QDir dir(systemPath(QStringLiteral("/dev/disk/") + folder));
    // A label may begin with ".", which udev leaves as it is: its link is hidden.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    int seen = 0;
    for (const QString &name : names) {
        if (++seen > kMaxLinks)
            break;
        // Joined by hand: QDir would take a name that begins with ":" for a
        // resource of Qt's and leave the folder off.
        const QFileInfo link(dir.path() + u'/' + name);
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && target == device)
            return name;
    }
    return {};
}

bool startsWithFolder(const QString &path, const QString &folder)
{
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

std::optional<Mount> parseMountInfoLine(const QString &line)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
    const qsizetype dash = f.indexOf(QStringLiteral("-"), 6);
    if (f.size() < 7 || dash < 0 || dash + 2 >= f.size())
        return std::nullopt;
    const QStringList numbers = f[2].split(u':');
    if (numbers.size() != 2)
        return std::nullopt;
    Mount m;
    bool okMajor = false, okMinor = false;
    m.major = numbers[0].toInt(&okMajor);
    m.minor = numbers[1].toInt(&okMinor);
    if (!okMajor || !okMinor)
        return std::nullopt;
    m.mountPoint = unescapeOctal(f[4]);
    m.fsType = unescapeOctal(f[dash + 1]);
    m.source = unescapeOctal(f[dash + 2]);
    if (!m.mountPoint.startsWith(u'/'))
        return std::nullopt;
    return m;
}

QList<Mount> mounts()
{
    QList<Mount> out;
    QFile f(systemPath(QStringLiteral("/proc/self/mountinfo")));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray table = f.read(kMaxTableBytes);
    for (const QByteArray &line : table.split('\n'))
        if (auto m = parseMountInfoLine(QString::fromUtf8(line)))
            out << *m;
    return out;
}

std::optional<Mount> mountOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const QString inside = systemPath(absolute);
    if (!QFileInfo::exists(inside))
        return std::nullopt;
    // Links are followed to the mount that really holds the file.
    QString real = QFileInfo(inside).canonicalFilePath();
    const QString root = systemRoot();
    if (root != QLatin1String("/")) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        real = startsWithFolder(real, canonicalRoot) ? real.mid(canonicalRoot.size()) : absolute;
        if (real.isEmpty())
            real = QStringLiteral("/");
    }
    std::optional<Mount> best;
    for (const Mount &m : mounts()) {
        if (!startsWithFolder(real, m.mountPoint))
            continue;
        if (!best || m.mountPoint.size() >= best->mountPoint.size())
            best = m;
    }
    return best;
}

namespace {

const QSet<QString> &opticalTypes()
{
    static const QSet<QString> optical = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    return optical;
}

const QSet<QString> &networkTypes()
{
    static const QSet<QString> network = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),       QStringLiteral("cifs"),
        QStringLiteral("smb3"),      QStringLiteral("smbfs"),      QStringLiteral("ncpfs"),
        QStringLiteral("afs"),       QStringLiteral("ceph"),       QStringLiteral("glusterfs"),
        QStringLiteral("9p"),        QStringLiteral("lustre"),     QStringLiteral("sshfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.rclone"), QStringLiteral("davfs"),
        QStringLiteral("fuse.glusterfs")};
    return network;
}

} // namespace

bool isBrowsable(const Mount &mount)
{
    if (mount.mountPoint == QLatin1String("/"))
        return true;
    for (const char *tree : {"/proc", "/sys", "/dev", "/run"})
        if (startsWithFolder(mount.mountPoint, QLatin1String(tree))
            && !startsWithFolder(mount.mountPoint, QStringLiteral("/run/media")))
            return false;
    const QString type = mount.fsType.toLower();
    // Read-only package images (snaps and the like) live on loop devices too.
    if (type == QLatin1String("squashfs"))
        return false;
    const bool device = mount.source.startsWith(QLatin1String("/dev/"));
    if (!device && !networkTypes().contains(type) && !opticalTypes().contains(type))
        return false;
    // A single file bound into place (a container's /etc/hosts) is no drive.
    return QFileInfo(systemPath(mount.mountPoint)).isDir();
}

QList<Drive> browsableDrives()
{
    QList<Mount> chosen;
    for (const Mount &m : mounts()) {
        if (!isBrowsable(m))
            continue;
        auto same = std::find_if(chosen.begin(), chosen.end(),
                                 [&](const Mount &c) { return c.mountPoint == m.mountPoint; });
        if (same != chosen.end())
            *same = m;
        else
            chosen << m;
    }
    // In a chroot or some containers the root is no mount of its own and the
    // table leaves it out; the whole tree still hangs from it.
    const auto isRoot = [](const Mount &m) { return m.mountPoint == QLatin1String("/"); };
    if (std::none_of(chosen.begin(), chosen.end(), isRoot))
        chosen.prepend(Mount{QStringLiteral("/"), {}, {}, 0, 0});
    std::stable_partition(chosen.begin(), chosen.end(), isRoot);
    QList<Drive> drives;
    for (const Mount &m : chosen)
        drives.append({systemPath(m.mountPoint), typeOf(m), labelOf(m), m});
    return drives;
}

DriveType typeOf(const Mount &mount)
{
    static const QSet<QString> ram = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    const QString type = mount.fsType.toLower();
    if (opticalTypes().contains(type) || isOptical(mount))
        return DriveType::CdRom;
    if (networkTypes().contains(type))
        return DriveType::Remote;
    if (ram.contains(type))
        return DriveType::RamDisk;
    if (isRemovable(mount))
        return DriveType::Removable;
    return DriveType::Fixed;
}

QString labelOf(const Mount &mount)
{
    return unescapeUdev(diskLinkName(mount, QStringLiteral("by-label")));
}

quint32 serialOf(const Mount &mount)
{
    const QString uuid = diskLinkName(mount, QStringLiteral("by-uuid"));
    QString hex;
    for (QChar c : uuid)
        if (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'))
            hex += c;
    return hex.right(8).toUInt(nullptr, 16);
}

} // namespace platform::drives

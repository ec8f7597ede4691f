/*
 * Builds a fake system tree on disk under root_. Callers pass paths as they would be on a real
 * system, and root_ is put in front when files, folders and links are made. The mount table is
 * kept as lines in memory and written out whole after each new mount, while devices, labels and
 * UUIDs go straight to disk.
 */
#include "support/system_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_support {
namespace {

// Mount table fields are separated by spaces, so one inside a path would shift the fields after
// it: "/media/My Disk" becomes "/media/My\040Disk".
QString escapeMountPath(const QString &path)
{
    QString out;
    for (const QChar c : path) {
        if (c == u' ')
            out += QLatin1String("\\040");
        else if (c == u'\t')
            out += QLatin1String("\\011");
        else if (c == u'\\')
            out += QLatin1String("\\134");
        else
            out += c;
    }
    return out;
}

// A label becomes a single file name, so a slash must not start a new folder: "a/b" becomes
// "a\x2fb".
QString escapeUdev(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c == u' ' || c == u'/' || c == u'\\')
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file does not create its folders, so they are made first. WriteOnly drops old
    // content, which lets the mount table be rewritten in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

SystemFixture::SystemFixture(const QString &root) : root_(root)
{
    QDir().mkpath(root_);
    writeMountTable();
}

SystemFixture &SystemFixture::addDevice(const Device &d)
{
    const QString disk = d.disk.isEmpty() ? d.name : d.disk;
    const QString diskFolder = QStringLiteral("/sys/devices/pci0000:00/block/") + disk;
    // A partition's folder lies inside its disk's: sdb1 goes to .../block/sdb/sdb1. Only a whole
    // disk gets the removable and device/type files, so add the disk as its own device when a test
    // needs those flags.
    const QString folder = d.disk.isEmpty() ? diskFolder : diskFolder + QLatin1Char('/') + d.name;
    if (d.disk.isEmpty()) {
        writeFile(root_ + folder + QStringLiteral("/removable"), d.removable ? "1\n" : "0\n");
        writeFile(root_ + folder + QStringLiteral("/device/type"), QByteArray::number(d.scsiType) + '\n');
    } else {
        writeFile(root_ + folder + QStringLiteral("/partition"), "1\n");
    }
    addLink(QStringLiteral("/sys/dev/block/%1:%2").arg(d.major).arg(d.minor), folder);
    addFile(QStringLiteral("/dev/") + d.name);
    return *this;
}

SystemFixture &SystemFixture::addMount(const QString &mountPoint, const QString &fsType, const QString &source,
                                       int major, int minor)
{
    // Ids count up from 20 and stay unique because lines are only appended. A first mount of
    // /dev/sdb1 as vfat on /mnt with numbers 8:17 gives "20 1 8:17 / /mnt rw,relatime shared:20 -
    // vfat /dev/sdb1 rw".
    const int id = 20 + int(lines_.size());
    lines_ << QStringLiteral("%1 1 %2:%3 / %4 rw,relatime shared:%5 - %6 %7 rw")
                  .arg(id)
                  .arg(major)
                  .arg(minor)
                  .arg(escapeMountPath(mountPoint))
                  .arg(id)
                  .arg(fsType, escapeMountPath(source));
    // The folder gets the unescaped name; only the table line is escaped.
    QDir().mkpath(root_ + mountPoint);
    writeMountTable();
    return *this;
}

SystemFixture &SystemFixture::addLabel(const QString &label, const QString &device)
{
    addLink(QStringLiteral("/dev/disk/by-label/") + escapeUdev(label), QStringLiteral("/dev/") + device);
    return *this;
}

SystemFixture &SystemFixture::addUuid(const QString &uuid, const QString &device)
{
    addLink(QStringLiteral("/dev/disk/by-uuid/") + uuid, QStringLiteral("/dev/") + device);
    return *this;
}

QString SystemFixture::addFile(const QString &absolute, const QByteArray &bytes)
{
    writeFile(root_ + absolute, bytes);
    return root_ + absolute;
}

void SystemFixture::addLink(const QString &absolute, const QString &target)
{
    const QString link = root_ + absolute;
    QDir().mkpath(QFileInfo(link).absolutePath());
    // A relative target keeps the link inside the tree, where an absolute one would lead to the
    // real system: /dev/disk/by-label/X to /dev/sdb1 becomes "../../sdb1".
    const QString relative = QDir(QFileInfo(link).absolutePath()).relativeFilePath(root_ + target);
    // QFile::link fails when the name is taken, so the old link goes first and the latest call
    // wins.
    QFile::remove(link);
    QFile::link(relative, link);
}

void SystemFixture::writeMountTable()
{
    writeFile(root_ + QStringLiteral("/proc/self/mountinfo"), (lines_.join(u'\n') + u'\n').toUtf8());
}

} // namespace testing_support

// Drives from a system tree the fuzzer makes: a mount table whose first lines
// describe mounts as the kernel writes them (blanks, tabs, line ends and
// backslashes in paths as \ooo) and whose rest is arbitrary, devices with
// their /sys folders, and /dev/disk links named as udev names them (unsafe
// bytes of a label as \xHH). Beyond crashes and sanitizer reports it traps on
// broken promises: a mount, label or serial not read back as written, a drive
// of the wrong kind, a drive list without "/" first or with a mount point
// twice, a path put on a mount that does not hold it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/drives.h"
#include "platform/sysroot.h"

using fuzzing::check;
namespace drives = platform::drives;
using drives::DriveType;
using drives::Mount;

namespace {

QTemporaryDir *g_dir = nullptr;

void write(const QString &file, const QByteArray &bytes)
{
    check(fuzzing::writeFile(file, bytes));
}

bool link(const QString &target, const QString &name)
{
    QDir().mkpath(QFileInfo(name).path());
    return QFile::link(target, name);
}

// A field of the mount table as the kernel writes it.
QByteArray kernelEscaped(const QString &text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(int(static_cast<unsigned char>(c)), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

// A label as udev names its link: the bytes of characters outside ASCII and
// the safe ASCII ones as they are, every other byte as \xHH.
QString udevEscaped(const QString &label)
{
    QByteArray out;
    for (const char c : label.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || QChar(c).isLetterOrNumber() || QByteArrayView("#+-.:=@_").contains(c))
            out += c;
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return QFile::decodeName(out);
}

// A part of a path: no "/", no NUL, neither "." nor "..".
QString pathPart(fuzzing::Bytes &in)
{
    return fuzzing::fileNameOf(in.text(12), 200, QStringLiteral("m"));
}

struct Disk {
    bool removable = false;
    bool optical = false;
};

struct Made {
    Mount mount;
    QString label;     // empty: no label link
    quint32 serial = 0; // 0: no uuid link
    Disk disk;
    bool device = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_dir = fuzzing::scratchFolder();
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = QFileInfo(g_dir->path()).canonicalFilePath() + QStringLiteral("/root");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const platform::SystemRootScope scope(root);
    fuzzing::Bytes in(data, size);

    static const char *const types[] = {"ext4", "vfat", "iso9660", "UDF", "nfs", "cifs", "fuse.sshfs",
                                        "tmpfs", "ramfs", "proc", "squashfs", "btrfs"};
    QMap<int, Disk> disks; // by disk letter
    QList<Made> made;
    QByteArray table;
    for (unsigned n = in.below(6); n > 0; --n) {
        Made m;
        QString point;
        for (unsigned depth = 1 + in.below(2); depth > 0; --depth)
            point += u'/' + pathPart(in);
        const unsigned place = in.below(8);
        if (place == 0)
            point = QStringLiteral("/");
        else if (place == 1)
            point = QStringLiteral("/run/media") + point;
        else if (place == 2)
            point = QStringLiteral("/proc") + point;
        m.mount.mountPoint = point;
        m.mount.fsType = QString::fromLatin1(types[in.below(std::size(types))]);
        if (in.flag())
            QDir().mkpath(root + point);
        const unsigned source = in.below(4);
        if (source <= 1) {
            // A device: a disk and maybe a partition of it.
            const int letter = int(in.below(4));
            const int partition = int(in.below(3));
            const QString disk = QStringLiteral("sd") + QChar(u'a' + letter);
            const QString name = partition ? disk + QString::number(partition) : disk;
            if (!disks.contains(letter)) {
                Disk d{in.flag(), in.flag()};
                disks.insert(letter, d);
                const QString folder = root + QStringLiteral("/sys/devices/block/") + disk;
                write(folder + QStringLiteral("/removable"), d.removable ? "1\n" : "0\n");
                write(folder + QStringLiteral("/device/type"), d.optical ? "5\n" : "0\n");
            }
            m.disk = disks.value(letter);
            m.device = true;
            m.mount.source = QStringLiteral("/dev/") + name;
            m.mount.major = 8;
            m.mount.minor = letter * 16 + partition;
            write(root + m.mount.source, {});
            const QString folder = root + QStringLiteral("/sys/devices/block/") + disk + (partition ? u'/' + name : QString());
            if (partition)
                write(folder + QStringLiteral("/partition"), QByteArray::number(partition));
            QDir().mkpath(folder);
            link(folder, root + QStringLiteral("/sys/dev/block/8:%1").arg(m.mount.minor));
            if (in.flag()) {
                m.label = in.text(24);
                m.label.remove(QChar(u'\0'));
                // Two labels of one name: the first device keeps it.
                if (!link(QStringLiteral("../../") + name, root + QStringLiteral("/dev/disk/by-label/") + udevEscaped(m.label)))
                    m.label.clear();
            }
            if (in.flag()) {
                m.serial = in.word() | 1;
                const QString uuid = QStringLiteral("%1-%2").arg(m.serial >> 16, 4, 16, QChar(u'0')).arg(m.serial & 0xFFFF, 4, 16, QChar(u'0'));
                if (!link(QStringLiteral("../../") + name, root + QStringLiteral("/dev/disk/by-uuid/") + (in.flag() ? uuid.toUpper() : uuid)))
                    m.serial = 0;
            }
        } else if (source == 2) {
            m.mount.source = in.text(16).remove(QChar(u'\0'));
            if (m.mount.source.isEmpty())
                m.mount.source = QStringLiteral("none");
            m.mount.minor = int(in.below(200));
        } else {
            m.mount.source = QStringLiteral("server:/share");
            m.mount.minor = int(in.below(200));
        }
        table += QByteArray::number(20 + made.size()) + " 1 " + QByteArray::number(m.mount.major) + ':'
               + QByteArray::number(m.mount.minor) + " / " + kernelEscaped(m.mount.mountPoint) + " rw,relatime"
               + (in.flag() ? " shared:1 master:2" : "") + " - " + kernelEscaped(m.mount.fsType) + ' '
               + kernelEscaped(m.mount.source) + " rw\n";
        made << m;
    }
    const unsigned lookedUp = in.byte();
    table += in.rest();
    write(root + QStringLiteral("/proc/self/mountinfo"), table);

    // The mounts as written, in order, then whatever the rest of the table
    // gives. (Line by line here: every read of the table takes a buffer as
    // large as the largest table, which makes the sanitizers slow.)
    QList<Mount> mounts;
    for (const QByteArray &line : table.split('\n'))
        if (const auto m = drives::parseMountInfoLine(QString::fromUtf8(line)))
            mounts << *m;
    check(mounts.size() >= made.size());
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        const Mount &m = mounts[i];
        check(m.mountPoint.startsWith(u'/'));
        if (i < made.size()) {
            const Mount &w = made[i].mount;
            check(m.mountPoint == w.mountPoint && m.fsType == w.fsType && m.source == w.source && m.major == w.major
                  && m.minor == w.minor);
        }
    }

    for (const Made &m : made) {
        // Its kind, label and serial, as the tree says.
        const QString type = m.mount.fsType.toLower();
        DriveType expected = DriveType::Fixed;
        if (type == QLatin1String("iso9660") || type == QLatin1String("udf") || (m.device && m.disk.optical))
            expected = DriveType::CdRom;
        else if (type == QLatin1String("nfs") || type == QLatin1String("cifs") || type == QLatin1String("fuse.sshfs"))
            expected = DriveType::Remote;
        else if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
            expected = DriveType::RamDisk;
        else if (m.device && m.disk.removable)
            expected = DriveType::Removable;
        check(drives::typeOf(m.mount) == expected);
        if (m.device) {
            // Another mount of the same device may have named it too: the
            // label is one of those written for it.
            const QString label = drives::labelOf(m.mount);
            bool written = label.isEmpty() && m.label.isEmpty();
            for (const Made &other : made)
                written = written || (other.mount.source == m.mount.source && other.label == label);
            check(written);
            const quint32 serial = drives::serialOf(m.mount);
            bool known = serial == 0 && m.serial == 0;
            for (const Made &other : made)
                known = known || (other.mount.source == m.mount.source && other.serial == serial);
            check(known);
        }
    }

    // The drives: "/" first, each mount point once, each browsable.
    const QList<drives::Drive> list = drives::browsableDrives();
    check(!list.isEmpty() && list.front().mount.mountPoint == QLatin1String("/"));
    QStringList points;
    for (const drives::Drive &d : list) {
        check(!points.contains(d.mount.mountPoint));
        points << d.mount.mountPoint;
        check(d.folder == platform::systemPath(d.mount.mountPoint));
        check(d.mount.mountPoint == QLatin1String("/") || drives::isBrowsable(d.mount));
    }
    for (const Mount &m : mounts)
        if (drives::isBrowsable(m))
            check(points.contains(m.mountPoint));

    // A file in a mount's folder is on that mount, or on one mounted deeper.
    // (One of them: each look-up reads the whole table again.)
    if (!made.isEmpty()) {
        const Made &m = made[lookedUp % made.size()];
        const QString inside = root + m.mount.mountPoint;
        if (QFileInfo(inside).isDir()) {
            write(inside + QStringLiteral("/file"), {});
            const QString path = QDir::cleanPath(m.mount.mountPoint + QStringLiteral("/file"));
            const std::optional<Mount> holder = drives::mountOf(path);
            check(holder.has_value());
            const QString at = holder->mountPoint;
            check(at == QLatin1String("/") || path == at || path.startsWith(at + u'/'));
            check(at.size() >= m.mount.mountPoint.size());
        }
    }
    return 0;
}

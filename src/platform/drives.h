#pragma once
// Drives as mounts. A "drive" is the mount that holds a path, read from
// /proc/self/mountinfo; its kind, label and serial come from the file system
// type, /sys and /dev/disk. Everything is read under platform::systemRoot().
#include <QList>
#include <QString>
#include <optional>

namespace platform::drives {

// The values Windows gave the kinds of drive, which the programs keep.
enum class DriveType : int {
    Unknown = 0,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

struct Mount {
    QString mountPoint; // absolute, without escapes
    QString source;     // "/dev/sdb1", "server:/share", "tmpfs"
    QString fsType;     // "ext4", "iso9660", "fuse.sshfs"
    int major = 0;      // the device numbers, 0:N for file systems without one
    int minor = 0;
};

// Every mount, in the order of the mount table (a later mount on the same point
// covers the earlier one). Empty when the table cannot be read.
QList<Mount> mounts();
// The mount that holds `path` (symbolic links resolved); nullopt when the path
// does not exist.
std::optional<Mount> mountOf(const QString &path);

DriveType typeOf(const Mount &mount);
// The file system's label from /dev/disk/by-label; empty when it has none.
QString labelOf(const Mount &mount);
// The last eight hexadecimal digits of the file system's UUID from
// /dev/disk/by-uuid; 0 when it has none.
quint32 serialOf(const Mount &mount);

// A mount a user browses for files: "/", a file system on a device, a network
// share or an optical disc. Pseudo file systems (proc, sysfs, tmpfs, cgroup,
// ...), the system's own trees (/proc, /sys, /dev, /run but /run/media),
// package images and mounts of single files are none. The folder tree and the
// folder picker both list drives by this one rule.
bool isBrowsable(const Mount &mount);

struct Drive {
    QString folder; // the mount point, under the system root
    DriveType type = DriveType::Unknown;
    QString label;
    Mount mount;
};
// The browsable mounts as drives: "/" first, then the others in the order of
// the mount table, each mount point once (a later mount covers an earlier one).
QList<Drive> browsableDrives();

// One line of the mount table; nullopt when it is not one.
std::optional<Mount> parseMountInfoLine(const QString &line);

} // namespace platform::drives

/*
 * Checks which mounts are offered as drives to browse, using a made-up system tree in a temporary
 * folder. Each test fills the tree with devices, mounts and, where needed, labels, then opens a
 * SystemRootScope so that the platform code reads that tree instead of the machine's own. The list
 * from browsableDrives() is then compared by position, so its order is part of what is checked:
 * the root first, then the other mounts as the table lists them. The scope must be alive while
 * drives are read and expected paths are built.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/drives.h"
#include "platform/sysroot.h"
#include "support/printers.h"
#include "support/system_fixture.h"
#include "support/temp_home.h"

using platform::drives::DriveType;
using testing_support::SystemFixture;
using testing_support::TempHome;

namespace {

// Sixteen table entries come down to five drives. Kernel and memory file systems, the squashfs
// image, the overlay, the gvfs mount and the bound file drop out, while disks, the disc and the
// network share stay.
TEST(Drives, BrowsableMountsAreTheRootDevicesSharesAndDiscs)
{
    TempHome home;
    SystemFixture fx(home.file(QStringLiteral("root")));
    // Mounts find their device by the two numbers: 8, 17 in the table leads to sdb1. That
    // partition is given no removable mark; its parent sdb has one, and the stick is still
    // expected as Removable.
    fx.addDevice({QStringLiteral("sda"), 8, 0, {}, false, 0})
        .addDevice({QStringLiteral("sda1"), 8, 1, QStringLiteral("sda")})
        .addDevice({QStringLiteral("sr0"), 11, 0, {}, true, 5})
        .addDevice({QStringLiteral("sdb"), 8, 16, {}, true, 0})
        .addDevice({QStringLiteral("sdb1"), 8, 17, QStringLiteral("sdb")})
        .addDevice({QStringLiteral("loop0"), 7, 0, {}, false, 0});
    // The root stands fourth here yet is expected first. Device 8, 1 is mounted on both "/" and
    // "/boot/efi", and that makes two drives, since a drive belongs to a mount point and not to a
    // device.
    fx.addMount(QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc"), 0, 22)
        .addMount(QStringLiteral("/sys"), QStringLiteral("sysfs"), QStringLiteral("sysfs"), 0, 23)
        .addMount(QStringLiteral("/media/usb"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), 8, 17)
        .addMount(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"), 8, 1)
        .addMount(QStringLiteral("/dev/shm"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), 0, 24)
        .addMount(QStringLiteral("/tmp"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), 0, 25)
        .addMount(QStringLiteral("/sys/fs/cgroup"), QStringLiteral("cgroup2"), QStringLiteral("cgroup2"), 0, 26)
        .addMount(QStringLiteral("/run/lock"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), 0, 27)
        .addMount(QStringLiteral("/boot/efi"), QStringLiteral("vfat"), QStringLiteral("/dev/sda1"), 8, 1)
        .addMount(QStringLiteral("/run/media/me/DISC"), QStringLiteral("iso9660"), QStringLiteral("/dev/sr0"), 11, 0)
        .addMount(QStringLiteral("/mnt/nas"), QStringLiteral("nfs4"), QStringLiteral("nas:/music"), 0, 50)
        .addMount(QStringLiteral("/snap/core/1"), QStringLiteral("squashfs"), QStringLiteral("/dev/loop0"), 7, 0)
        .addMount(QStringLiteral("/var/lib/docker/overlay"), QStringLiteral("overlay"), QStringLiteral("overlay"), 0, 60)
        .addMount(QStringLiteral("/run/user/1000/gvfs"), QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"), 0, 61)
        .addMount(QStringLiteral("/etc/hosts"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"), 8, 1)
        // Mounted again on the same point: one drive, the later mount's.
        .addMount(QStringLiteral("/mnt/nas"), QStringLiteral("cifs"), QStringLiteral("//nas/music"), 0, 51);
    // /etc/hosts is a file bound into place, not a folder.
    QDir().rmdir(fx.root() + QStringLiteral("/etc/hosts"));
    // A file cannot take the name while a folder holds it, so the folder at the mount point is
    // removed first.
    fx.addFile(QStringLiteral("/etc/hosts"), "127.0.0.1 localhost\n");
    fx.addLabel(QStringLiteral("MY DISC"), QStringLiteral("sr0"));
    // Opened after the tree is complete; from here to the end of the test, system paths lead into
    // the fixture.
    platform::SystemRootScope scope(fx.root());

    struct Expected { const char *mountPoint; DriveType type; const char *label; const char *source; };
    const Expected expected[] = {
        {"/", DriveType::Fixed, "", "/dev/sda1"},
        {"/media/usb", DriveType::Removable, "", "/dev/sdb1"},
        {"/boot/efi", DriveType::Fixed, "", "/dev/sda1"},
        {"/run/media/me/DISC", DriveType::CdRom, "MY DISC", "/dev/sr0"},
        {"/mnt/nas", DriveType::Remote, "", "//nas/music"},
    };
    const QList<platform::drives::Drive> drives = platform::drives::browsableDrives();
    // Stops the test on a wrong count, because the loop below would otherwise index past the end
    // of a shorter list.
    ASSERT_EQ(drives.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].mountPoint);
        // systemPath() puts the fixture's root in front, so folders are compared as real paths
        // inside the temporary tree.
        EXPECT_EQ(drives[qsizetype(i)].folder, platform::systemPath(QString::fromLatin1(expected[i].mountPoint)));
        EXPECT_EQ(drives[qsizetype(i)].type, expected[i].type);
        EXPECT_EQ(drives[qsizetype(i)].label, QString::fromUtf8(expected[i].label));
        // For "/mnt/nas" this tells the two mounts apart: "//nas/music" is the later one,
        // "nas:/music" the one it covers.
        EXPECT_EQ(drives[qsizetype(i)].mount.source, QString::fromLatin1(expected[i].source));
    }
}

TEST(Drives, ALabelThatBeginsWithAPointOrAColonIsRead)
{
    // udev leaves "." and ":" as they are: such a label's link is a hidden
    // file, or a name Qt would take for one of its resources.
    TempHome home;
    SystemFixture fx(home.file(QStringLiteral("root")));
    fx.addDevice({QStringLiteral("sdb"), 8, 16, {}, true, 0})
        .addDevice({QStringLiteral("sdb1"), 8, 17, QStringLiteral("sdb")})
        .addDevice({QStringLiteral("sdc"), 8, 32, {}, true, 0})
        .addDevice({QStringLiteral("sdd"), 8, 48, {}, true, 0});
    fx.addMount(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sdc"), 8, 32)
        .addMount(QStringLiteral("/media/stick"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), 8, 17)
        .addMount(QStringLiteral("/media/card"), QStringLiteral("vfat"), QStringLiteral("/dev/sdd"), 8, 48);
    // The label and the UUID both lead to sdb1, so one drive yields its name and its serial
    // number.
    fx.addLabel(QStringLiteral(".music"), QStringLiteral("sdb1")).addUuid(QStringLiteral("1234-ABCD"), QStringLiteral("sdb1"));
    // Three dots are an ordinary file name, unlike "." and "..", so a link can bear this label.
    fx.addLabel(QStringLiteral("..."), QStringLiteral("sdc"));
    fx.addLabel(QStringLiteral(":tunes"), QStringLiteral("sdd"));
    platform::SystemRootScope scope(fx.root());
    const QList<platform::drives::Drive> drives = platform::drives::browsableDrives();
    ASSERT_EQ(drives.size(), 3);
    EXPECT_EQ(drives[0].label, QStringLiteral("..."));
    EXPECT_EQ(drives[1].label, QStringLiteral(".music"));
    // The serial is the UUID without its dash, read as hexadecimal: 1234-ABCD becomes 0x1234ABCD.
    EXPECT_EQ(platform::drives::serialOf(drives[1].mount), 0x1234ABCDu);
    EXPECT_EQ(drives[2].label, QStringLiteral(":tunes"));
}

TEST(Drives, TheRootIsADriveEvenWhenTheTableLeavesItOut)
{
    // Inside a chroot the mount table holds only what was mounted within it.
    TempHome home;
    SystemFixture fx(home.file(QStringLiteral("root")));
    fx.addDevice({QStringLiteral("sdb"), 8, 16, {}, true, 0})
        .addDevice({QStringLiteral("sdb1"), 8, 17, QStringLiteral("sdb")});
    // Neither entry is the root, and /proc is no drive, so the table alone would give one drive.
    // The second one expected below is the root, added in front.
    fx.addMount(QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc"), 0, 22)
        .addMount(QStringLiteral("/media/usb"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), 8, 17);
    platform::SystemRootScope scope(fx.root());

    const QList<platform::drives::Drive> drives = platform::drives::browsableDrives();
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(drives[0].folder, platform::systemPath(QStringLiteral("/")));
    // No table entry names a device for the root here, and it still counts as a fixed disk.
    EXPECT_EQ(drives[0].type, DriveType::Fixed);
    EXPECT_EQ(drives[1].folder, platform::systemPath(QStringLiteral("/media/usb")));
    EXPECT_EQ(drives[1].type, DriveType::Removable);
}

} // namespace

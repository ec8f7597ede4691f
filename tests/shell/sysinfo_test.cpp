/*
 * Tests what the program reports about its surroundings: the drive behind a path, the operating
 * system's name, the default browser's version and the version stamp inside a program file. Drive
 * and system tests build a small file tree and make it the system root for as long as a
 * SystemRootScope lives. Browser tests redirect the desktop's search folders through environment
 * variables, and the stamp tests write files with hand-made stamps. Values that cannot be found
 * must come back as fixed texts such as "N/A", "0000-0000" or "?.?.?", or as empty text.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/sysroot.h"
#include "shell/sysinfo.h"
#include "support/env_scope.h"
#include "support/printers.h"
#include "support/system_fixture.h"
#include "support/temp_home.h"

using testing_support::EnvScope;
using testing_support::SystemFixture;
using testing_support::TempHome;

namespace {

// One machine: a fixed system disk, a CD, a DVD drive holding a disc of
// another file system, a USB stick, network shares, RAM disks and a disk
// mounted on a folder whose name has a blank.
SystemFixture machine(const QString &root)
{
    SystemFixture fx(root);
    // A partition names its disk in the fourth field. Only the disk sdb is flagged true, not its
    // partition sdb1, yet files on sdb1 must read as Removable, so the answer has to come from the
    // parent disk.
    fx.addDevice({QStringLiteral("sda"), 8, 0, {}, false, 0})
        .addDevice({QStringLiteral("sda1"), 8, 1, QStringLiteral("sda")})
        .addDevice({QStringLiteral("sr0"), 11, 0, {}, true, 5})
        .addDevice({QStringLiteral("sr1"), 11, 1, {}, true, 5})
        .addDevice({QStringLiteral("sdb"), 8, 16, {}, true, 0})
        .addDevice({QStringLiteral("sdb1"), 8, 17, QStringLiteral("sdb")})
        .addDevice({QStringLiteral("sdc"), 8, 32, {}, false, 0})
        .addDevice({QStringLiteral("sdc1"), 8, 33, QStringLiteral("sdc")});
    // The two numbers tie a mount to its device: 8 and 17 lead to sdb1. Network and RAM mounts
    // have no device in the list and can be told only by their file system. The DVD has an hfsplus
    // file system, so its kind must come from the drive.
    fx.addMount(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"), 8, 1)
        .addMount(QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc"), 0, 22)
        .addMount(QStringLiteral("/media/cdrom"), QStringLiteral("iso9660"), QStringLiteral("/dev/sr0"), 11, 0)
        .addMount(QStringLiteral("/media/dvd"), QStringLiteral("hfsplus"), QStringLiteral("/dev/sr1"), 11, 1)
        .addMount(QStringLiteral("/media/usb"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), 8, 17)
        .addMount(QStringLiteral("/mnt/nas"), QStringLiteral("nfs4"), QStringLiteral("nas:/music"), 0, 50)
        .addMount(QStringLiteral("/mnt/share"), QStringLiteral("cifs"), QStringLiteral("//server/mp3"), 0, 51)
        .addMount(QStringLiteral("/mnt/remote"), QStringLiteral("fuse.sshfs"), QStringLiteral("me@box:"), 0, 52)
        .addMount(QStringLiteral("/dev/shm"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), 0, 24)
        .addMount(QStringLiteral("/mnt/ram"), QStringLiteral("ramfs"), QStringLiteral("ramfs"), 0, 25)
        .addMount(QStringLiteral("/media/My Music"), QStringLiteral("ext4"), QStringLiteral("/dev/sdc1"), 8, 33)
        // Mounted again over the first: the later mount covers the earlier one.
        .addMount(QStringLiteral("/mnt/ram"), QStringLiteral("ext4"), QStringLiteral("/dev/sdc1"), 8, 33);
    // A serial is the last eight digits of the identifier without its hyphens, in capitals. The
    // one for sda1 ends in 08d823a6 and gives 08D8-23A6; the disc's 2004-05-01-12-30-00-00 ends in
    // 12300000 and gives 1230-0000. The second optical drive, sr1, gets neither label nor
    // identifier, to test the empty case.
    fx.addLabel(QStringLiteral("System"), QStringLiteral("sda1"))
        .addUuid(QStringLiteral("3e6be9de-8139-11d1-9106-a43f08d823a6"), QStringLiteral("sda1"))
        .addLabel(QStringLiteral("MY DISC 1"), QStringLiteral("sr0"))
        .addUuid(QStringLiteral("2004-05-01-12-30-00-00"), QStringLiteral("sr0"))
        .addLabel(QStringLiteral("STICK"), QStringLiteral("sdb1"))
        .addUuid(QStringLiteral("0001-ABCD"), QStringLiteral("sdb1"))
        .addLabel(QStringLiteral("Música/Rock"), QStringLiteral("sdc1"))
        .addUuid(QStringLiteral("1234abcd-0000-4000-8000-0000e0c1f2a3"), QStringLiteral("sdc1"));
    // The files must exist, because a path that is not there has no drive. /media/usbstick is an
    // ordinary folder on the system disk whose name merely begins like the mount point /media/usb.
    for (const char *file : {"/home/me/song.mp3", "/media/cdrom/Track 01.mp3", "/media/dvd/a.mp3",
                             "/media/usb/Music/a.mp3", "/media/usbstick/a.mp3", "/mnt/nas/a.mp3",
                             "/mnt/share/a.mp3", "/mnt/remote/a.mp3", "/dev/shm/a.mp3", "/mnt/ram/a.mp3",
                             "/media/My Music/a.mp3"})
        fx.addFile(QString::fromUtf8(file));
    // A link in the home folder that leads onto the stick.
    fx.addLink(QStringLiteral("/home/me/Stick"), QStringLiteral("/media/usb/Music"));
    return fx;
}

} // namespace

TEST(Drives, KindLabelAndSerialOfTheMountThatHoldsAPath)
{
    TempHome home;
    const SystemFixture fx = machine(home.file(QStringLiteral("root")));
    // Lookups go to the prepared tree while this object lives; the paths in the table are written
    // as seen from inside that root.
    platform::SystemRootScope scope(fx.root());
    struct Case { const char *path, *type, *serial, *label; };
    // A link is followed before the mount is chosen: /home/me/Stick/a.mp3 lies on the stick and
    // not on the system disk. /mnt/ram was mounted twice and takes its kind, serial and label from
    // the later ext4 mount. Missing and empty paths give an empty kind and the zero serial.
    const Case cases[] = {
        {"/home/me/song.mp3", "Fixed", "08D8-23A6", "System"},
        {"/", "Fixed", "08D8-23A6", "System"},
        {"/media/cdrom/Track 01.mp3", "CD-ROM", "1230-0000", "MY DISC 1"},
        {"/media/cdrom", "CD-ROM", "1230-0000", "MY DISC 1"},
        {"/media/dvd/a.mp3", "CD-ROM", "0000-0000", ""},
        {"/media/usb/Music/a.mp3", "Removable", "0001-ABCD", "STICK"},
        {"/home/me/Stick/a.mp3", "Removable", "0001-ABCD", "STICK"},
        {"/media/usbstick/a.mp3", "Fixed", "08D8-23A6", "System"}, // not under /media/usb
        {"/mnt/nas/a.mp3", "Remote Disk", "0000-0000", ""},
        {"/mnt/share/a.mp3", "Remote Disk", "0000-0000", ""},
        {"/mnt/remote/a.mp3", "Remote Disk", "0000-0000", ""},
        {"/dev/shm/a.mp3", "RAM Disk", "0000-0000", ""},
        {"/mnt/ram/a.mp3", "Fixed", "E0C1-F2A3", "Música/Rock"},
        {"/media/My Music/a.mp3", "Fixed", "E0C1-F2A3", "Música/Rock"},
        {"/media/usb/Music/missing.mp3", "", "0000-0000", ""},
        {"/media/nothing", "", "0000-0000", ""},
        {"", "", "0000-0000", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(DriveTypeName(path), QString::fromUtf8(c.type));
        // Filled beforehand so that the cases without a label prove that VolumeSerial clears it.
        QString label = QStringLiteral("stale");
        EXPECT_EQ(VolumeSerial(path, label), QString::fromUtf8(c.serial));
        EXPECT_EQ(label, QString::fromUtf8(c.label));
    }
}

TEST(Drives, UnreadableMountTableKnowsNoDrive)
{
    TempHome home;
    const QString root = home.file(QStringLiteral("empty-root"));
    SystemFixture fx(root);
    // The file does exist, so the empty answers below come from the missing mount table and not
    // from a missing path.
    fx.addFile(QStringLiteral("/music/a.mp3"));
    QFile::remove(root + QStringLiteral("/proc/self/mountinfo"));
    platform::SystemRootScope scope(root);
    EXPECT_EQ(DriveTypeName(QStringLiteral("/music/a.mp3")), QString());
    QString label;
    EXPECT_EQ(VolumeSerial(QStringLiteral("/music/a.mp3"), label), QStringLiteral("0000-0000"));
}

TEST(SystemInfo, OperatingSystemNameFromOsRelease)
{
    TempHome home;
    struct Case { const char *etc, *usrLib, *expected; };
    // PRETTY_NAME is preferred; without it NAME and VERSION are joined with a blank, or NAME
    // stands alone. Single and double quotes are removed and \" becomes a quote.
    // /usr/lib/os-release serves when /etc has no such file, and a file with only an ID counts as
    // no answer.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", nullptr,
         "Debian GNU/Linux 12 (bookworm)"},
        {"# comment\nNAME=Fedora\nVERSION=\"39 (Workstation \\\"Edition\\\")\"\n", nullptr,
         "Fedora 39 (Workstation \"Edition\")"},
        {"NAME='Arch Linux'\n", nullptr, "Arch Linux"},
        {nullptr, "PRETTY_NAME=\"openSUSE Tumbleweed\"\n", "openSUSE Tumbleweed"},
        {"ID=unknown\n", nullptr, "N/A"},
        {nullptr, nullptr, "N/A"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case gets a root of its own, os0, os1 and so on, so no file of an earlier case can
        // answer for a later one.
        SystemFixture fx(home.file(QStringLiteral("os%1").arg(n++)));
        // A null pointer means that the file is not created at all, which is not the same as an
        // empty file.
        if (c.etc)
            fx.addFile(QStringLiteral("/etc/os-release"), c.etc);
        if (c.usrLib)
            fx.addFile(QStringLiteral("/usr/lib/os-release"), c.usrLib);
        platform::SystemRootScope scope(fx.root());
        EXPECT_EQ(WindowsVersionName(), QString::fromUtf8(c.expected));
    }
}

// Provides a home in which the default browser is whatever installBrowser puts there, or none at
// all. SetUp points the system-wide search folders into the temporary home, so the browser
// installed on the machine running the tests cannot answer. Members are destroyed in reverse
// order, so env_ goes before the home its paths lead into.
class BrowserVersionTest : public testing::Test {
protected:
    void SetUp() override
    {
        env_.set("XDG_CONFIG_DIRS", home_.file(QStringLiteral("etc-xdg")));
        env_.set("XDG_DATA_DIRS", home_.file(QStringLiteral("usr-share")));
        // A desktop name would bring in handler lists specific to that desktop, which could be
        // consulted before the plain mimeapps.list.
        env_.unset("XDG_CURRENT_DESKTOP");
    }
    // A browser program in a folder with a blank in its name, and its entry.
    void installBrowser(const QByteArray &script)
    {
        const QString program = home_.write(QStringLiteral("opt/Fake Fox/fakefox"), "#!/bin/sh\n" + script);
        // The script needs the owner's execute permission, or it could not be started.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The Exec line is made awkward on purpose: env and a variable setting come before the
        // program, the program's path is quoted because of its blank, and %u follows.
        home_.write(QStringLiteral("home/.local/share/applications/fakefox.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Fakefox\nExec=env MOZ_X=1 \""
                        + QFile::encodeName(program) + "\" %u\n");
        // The first handler listed has no desktop entry, so the search must go on to the second.
        home_.write(QStringLiteral("home/.config/mimeapps.list"),
                    "[Default Applications]\nx-scheme-handler/http=missing.desktop;fakefox.desktop;\n");
    }

    TempHome home_;
    EnvScope env_;
};

TEST_F(BrowserVersionTest, VersionOfTheDefaultBrowser)
{
    // The script answers only when its first argument is --version. From "Mozilla Fakefox
    // 115.3.1esr" the result keeps neither the leading word nor the letters after the last number.
    installBrowser("[ \"$1\" = --version ] && echo 'Mozilla Fakefox 115.3.1esr'\n");
    int major = -1, minor = -1, build = -1;
    EXPECT_EQ(IEVersion(major, minor, build), QStringLiteral("Fakefox 115.3.1"));
    EXPECT_EQ(major, 115);
    EXPECT_EQ(minor, 3);
    EXPECT_EQ(build, 1);
}

TEST_F(BrowserVersionTest, NoBrowserOrNoAnswerIsNotAvailable)
{
    int major = -1, minor = -1, build = -1;
    EXPECT_EQ(IEVersion(major, minor, build), QStringLiteral("N/A"));
    // All three began at -1, so a sum of 0 shows that they were reset although no browser was
    // found.
    EXPECT_EQ(major + minor + build, 0);

    // Replaces the same program and entry, so a browser is now found and started, but its output
    // holds no number to read.
    installBrowser("echo 'no version here'\n");
    EXPECT_EQ(IEVersion(major, minor, build), QStringLiteral("N/A"));

    // A browser that does not end is not waited for without bound.
    installBrowser("exec sleep 30\n");
    EXPECT_EQ(IEVersion(major, minor, build), QStringLiteral("N/A"));
}

namespace {

// A program file carrying `fields` as its version; the marker is put together
// here so that this test's own executable carries no second stamp.
QByteArray stampedFile(const QByteArray &fields, qsizetype offset = 100)
{
    // The marker begins exactly at `offset`. A NUL ends the fields, and 200 more follow, so the
    // stamp is not the last thing in the file.
    QByteArray bytes(offset, 'x');
    bytes += QByteArray("TUNEKIT-VERSION-") + "INFO:" + fields + '\0';
    bytes += QByteArray(200, '\0');
    return bytes;
}

} // namespace

TEST(VersionInfo, ProgramsCarryTheSuiteVersion)
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // The test reads its own executable, which therefore has to be built with the suite's stamp.
    // The file version leaves out the third of the four parts, while the product version shows
    // them all.
    const VersionInfoRecord r = GetVersionInfo(self.absolutePath(), self.fileName());
    EXPECT_EQ(r.FullName, self.absoluteFilePath());
    EXPECT_EQ(r.FileVersion, QStringLiteral("1.6.31"));
    EXPECT_EQ(r.ProductVersion, QStringLiteral("1.6.0.31"));
    EXPECT_EQ(r.StrucVersion, QStringLiteral("1.0"));
    EXPECT_EQ(r.FileFlags, QString());
    EXPECT_EQ(r.FileOS, QStringLiteral("Unknown"));
    EXPECT_EQ(r.FileType, QStringLiteral("App"));
    EXPECT_EQ(r.FileSubType, QString());
}

TEST(VersionInfo, FieldsOfTheVersionRecord)
{
    TempHome home;
    struct Case {
        const char *fields;
        const char *file, *product, *flags, *os, *type, *subtype;
    };
    // Flags are added up from single bits: 63 sets all six names, and 5 is 1 + 4, giving the first
    // and the third. Each name is followed by a blank, also at the end. Subtype 9 has a name under
    // type 3 but none under type 2, so the two must be read together. Parts above 32767, such as
    // 40000, must not turn negative.
    const Case cases[] = {
        {"struc=1.0;file=1.6.0.40000;product=1.6.2.40000;flags=63;os=262148;type=3;subtype=9;",
         "1.6.40000", "1.6.2.40000", "Debug PreRel Patched Private Info Special ", "NT-Win32", "Driver",
         "Sound drv"},
        {"struc=1.0;file=2.0.0.1;product=2.0.0.1;flags=5;os=65537;type=2;subtype=9;", "2.0.1", "2.0.0.1",
         "Debug Patched ", "DOS-Win16", "DLL", ""},
        {"struc=1.0;file=1.0.0.0;product=1.0.0.0;flags=0;os=196611;type=3;subtype=11;", "1.0.0", "1.0.0.0",
         "", "OS/2-16 PM-32", "Driver", ""},
        {"struc=1.0;file=1.0.0.0;product=1.0.0.0;flags=0;os=7;type=6;subtype=0;", "1.0.0", "1.0.0.0", "",
         "Unknown", "Unknown", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        home.write(QStringLiteral("app/Program"), stampedFile(c.fields));
        // The folder is passed with a closing slash here and without one in other tests; FullName
        // must hold a single slash either way.
        const VersionInfoRecord r = GetVersionInfo(home.appFolder() + QLatin1Char('/'), QStringLiteral("Program"));
        EXPECT_EQ(r.FullName, home.appFolder() + QStringLiteral("/Program"));
        EXPECT_EQ(r.StrucVersion, QStringLiteral("1.0"));
        EXPECT_EQ(r.FileVersion, QString::fromLatin1(c.file));
        EXPECT_EQ(r.ProductVersion, QString::fromLatin1(c.product));
        EXPECT_EQ(r.FileFlags, QString::fromLatin1(c.flags));
        EXPECT_EQ(r.FileOS, QString::fromLatin1(c.os));
        EXPECT_EQ(r.FileType, QString::fromLatin1(c.type));
        EXPECT_EQ(r.FileSubType, QString::fromLatin1(c.subtype));
    }
}

TEST(VersionInfo, FindsTheStampAnywhereAndSkipsDamagedOnes)
{
    TempHome home;
    const QByteArray good = "struc=1.0;file=1.7.0.2;product=1.7.0.2;flags=0;os=0;type=1;subtype=0;";
    // Straddling the first megabyte, after a damaged stamp.
    QByteArray bytes = stampedFile("struc=1.0;file=1.7;product=x;", 10);
    // Subtracting what is already there and 30 more puts the second marker 30 bytes before the 1
    // MiB mark. The marker takes 21 bytes and "struc=1.0" another 9, so the fields run across the
    // boundary. A search that reads the file in blocks of that size must join them to find this
    // stamp.
    bytes += stampedFile(good, 1024 * 1024 - bytes.size() - 30);
    home.write(QStringLiteral("app/Straddled"), bytes);
    EXPECT_EQ(GetVersionInfo(home.appFolder(), QStringLiteral("Straddled")).FileVersion, QStringLiteral("1.7.2"));

    struct Case { const char *name; QByteArray bytes; };
    // In the damaged stamp 70000 does not fit into 16 bits and the fields after the product
    // version are absent. Such a stamp counts the same as none.
    const Case unstamped[] = {
        {"Plain", QByteArray(5000, 'a')},
        {"Damaged", stampedFile("struc=1.0;file=1.6.0.70000;product=1.6.0.1;")},
        {"Empty", QByteArray()},
    };
    for (const Case &c : unstamped) {
        SCOPED_TRACE(c.name);
        home.write(QStringLiteral("app/") + QLatin1String(c.name), c.bytes);
        const VersionInfoRecord r = GetVersionInfo(home.appFolder(), QLatin1String(c.name));
        EXPECT_EQ(r.FileVersion, QStringLiteral("?.?.?"));
        EXPECT_EQ(r.ProductVersion, QString());
        EXPECT_EQ(r.FileType, QString());
    }
    // A file that does not exist gives the same placeholder as one without a stamp.
    EXPECT_EQ(GetVersionInfo(home.appFolder(), QStringLiteral("Missing")).FileVersion, QStringLiteral("?.?.?"));
}

#pragma once
// A small system tree for the drive and system stand-ins: a mount table
// (proc/self/mountinfo), block devices in sys/, labels and UUIDs in dev/disk/,
// etc/os-release and the files the test asks about, all under one folder that
// platform::SystemRootScope points the code at.
#include <QString>
#include <QStringList>

namespace testing_support {

class SystemFixture {
public:
    explicit SystemFixture(const QString &root);

    QString root() const { return root_; }
    // A block device /dev/<name>; a partition names its disk, whose flags it shares.
    struct Device {
        QString name;      // "sdb1"
        int major = 8;
        int minor = 0;
        QString disk;      // "sdb" for a partition, empty for a whole disk
        bool removable = false;
        int scsiType = 0;  // 5 for a CD/DVD drive
    };
    SystemFixture &addDevice(const Device &device);
    // A line of the mount table; `mountPoint` as it is, escaped as the kernel does.
    SystemFixture &addMount(const QString &mountPoint, const QString &fsType, const QString &source,
                            int major = 0, int minor = 0);
    // /dev/disk/by-label/<label> and /dev/disk/by-uuid/<uuid> pointing at /dev/<device>.
    SystemFixture &addLabel(const QString &label, const QString &device);
    SystemFixture &addUuid(const QString &uuid, const QString &device);
    // A file at an absolute path inside the tree (folders made).
    QString addFile(const QString &absolute, const QByteArray &bytes = {});
    // A relative symbolic link at `absolute` pointing at `target` (also absolute).
    void addLink(const QString &absolute, const QString &target);

private:
    void writeMountTable();
    QString root_;
    QStringList lines_;
};

} // namespace testing_support

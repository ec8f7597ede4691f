#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "platform/sysroot.h"
#include "shell/ui/cDirTree.h"
#include "shell/ui/folder_images.h"
#include "support/printers.h"
#include "support/system_fixture.h"
#include "support/temp_home.h"

using platform::drives::DriveType;
using testing_support::SystemFixture;
using testing_support::TempHome;

namespace {

// Plays the window around the tree. The three widgets are children of this one, so Qt deletes them
// with it.
class Host : public QWidget, public DirTreeHost {
public:
    Host()
    {
        tree = new QTreeWidget(this);
        list = new QTreeWidget(this);
        caption = new QLabel(QStringLiteral("caption"), this);
        tree->resize(300, 600);
    }
    ImageList &ImgDirTree() override { return images; }
    QTreeWidget *LV() override { return list; }
    QLabel *lblPath() override { return caption; }
    // Texts come in the order the list holds them, so a comparison also checks the sorting.
    QStringList files() const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    ImageList images = FolderTreeImages();
    QTreeWidget *tree;
    QTreeWidget *list;
    QLabel *caption;
};

// A null node gives an empty list, just as a childless one does, so the tests assert the lookup
// first.
QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// A machine with a system disk holding a music folder, a CD, a USB stick,
// a network share and the pseudo file systems every Linux has.
class FolderTree : public ::testing::Test {
protected:
    FolderTree() : fx(home.file(QStringLiteral("root"))), scope(fx.root())
    {
        // The number pairs are Linux's major and minor numbers. The mounts below repeat them: 8,
        // 17 ties /media/usb to sdb1, and through its parent to the disk sdb.
        fx.addDevice({QStringLiteral("sda"), 8, 0, {}, false, 0})
            .addDevice({QStringLiteral("sda1"), 8, 1, QStringLiteral("sda")})
            .addDevice({QStringLiteral("sr0"), 11, 0, {}, true, 5})
            .addDevice({QStringLiteral("sdb"), 8, 16, {}, true, 0})
            .addDevice({QStringLiteral("sdb1"), 8, 17, QStringLiteral("sdb")});
        // Six mounts, of which four must become drives: proc and tmpfs must not. The share has no
        // device above and no label below, so its text later starts with a blank.
        fx.addMount(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"), 8, 1)
            .addMount(QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc"), 0, 22)
            .addMount(QStringLiteral("/dev/shm"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), 0, 24)
            .addMount(QStringLiteral("/media/cdrom"), QStringLiteral("iso9660"), QStringLiteral("/dev/sr0"), 11, 0)
            .addMount(QStringLiteral("/media/usb"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), 8, 17)
            .addMount(QStringLiteral("/mnt/nas"), QStringLiteral("nfs4"), QStringLiteral("nas:/music"), 0, 50);
        fx.addLabel(QStringLiteral("SYSTEM Disk"), QStringLiteral("sda1"))
            .addLabel(QStringLiteral("MY DISC"), QStringLiteral("sr0"))
            .addLabel(QStringLiteral("STICK"), QStringLiteral("sdb1"));
        // Rock and rock differ only in case, which needs a case-sensitive file system under the
        // temporary home.
        for (const char *file : {"/music/Rock/Song.mp3", "/music/rock/song.MP3", "/music/Notes.txt",
                                 "/music/.cover.jpg", "/music/.hidden/x.mp3", "/mnt/nas/Shared/a.mp3",
                                 "/media/usb/Stick Music/b.mp3"})
            fx.addFile(QString::fromLatin1(file));
        root = fx.root();
        tree.SetTV(host.tree);
        tree.SetParent(&host);
        tree.ShowFiles = true;
    }
    QString path(const char *absolute) const { return root + QString::fromLatin1(absolute); }

    // The order of these members matters: fx is built inside home and scope from fx. Destruction
    // runs backwards, so the tree goes before the host whose widgets it was given.
    TempHome home;
    SystemFixture fx;
    platform::SystemRootScope scope;
    QString root;
    Host host;
    cDirTree tree;
};

TEST_F(FolderTree, DesktopMyComputerAndTheDrives)
{
    tree.LoadTV(QString(), path("/music"));
    ASSERT_GE(tree.NodesCount(), 2);
    // Nodes takes a number or a key; number 1 is the Desktop, the parent of My Computer.
    QTreeWidgetItem *desktop = tree.Nodes(1);
    EXPECT_EQ(cDirTree::Key(desktop), tree.DesktopPath());
    EXPECT_EQ(desktop->text(0), QStringLiteral("Desktop"));
    EXPECT_EQ(tree.DesktopPath(), home.home() + QStringLiteral("/Desktop"));
    QTreeWidgetItem *computer = tree.Nodes(QStringLiteral("root"));
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->parent(), desktop);
    EXPECT_EQ(computer->text(0), QStringLiteral("My Computer"));
    EXPECT_TRUE(desktop->isExpanded() && computer->isExpanded());

    // The %1 is filled with the node's key, so the stick reads "STICK (", then the full path under
    // the fake root, then ")".
    struct Drive { const char *mount; const char *text; const char *image; QStringList children; };
    const Drive drives[] = {
        // Labels as they are: no case changes.
        {"", "SYSTEM Disk (%1)", "hard", {}},
        {"/media/cdrom", "MY DISC (%1)", "cdrom", {}}, // nothing on the disc: no expand button
        {"/media/usb", "STICK (%1)", "floppy", {}},    // removable media are not probed
        {"/mnt/nas", " (%1)", "net", {QStringLiteral("Shared")}},
    };
    // The exact count proves that /proc and /dev/shm did not become drives as well.
    ASSERT_EQ(computer->childCount(), int(std::size(drives)));
    for (const Drive &d : drives) {
        SCOPED_TRACE(d.mount);
        const QString key = root + QString::fromLatin1(d.mount);
        QTreeWidgetItem *node = tree.Nodes(key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->parent(), computer);
        EXPECT_EQ(node->text(0), QString::fromLatin1(d.text).arg(key));
        EXPECT_EQ(node->data(0, cDirTree::ImageRole).toString(), QString::fromLatin1(d.image));
        // The system disk is left out because opening the tree along to /music has already filled
        // it with folders, such as the proc checked below.
        if (*d.mount)
            EXPECT_EQ(childTexts(node), d.children);
    }
    EXPECT_EQ(tree.GetDriveName(path("/media/cdrom")), QStringLiteral("MY DISC"));
    EXPECT_EQ(tree.GetDriveName(path("/nowhere")), QString());
    // A pseudo file system is no drive; it is a folder of the disk it is mounted on.
    ASSERT_NE(tree.Nodes(path("/proc")), nullptr);
    EXPECT_EQ(tree.Nodes(path("/proc"))->parent(), tree.Nodes(root));

    // Opened along the folder: it is selected and its files listed.
    EXPECT_EQ(cDirTree::Key(tree.SelectedNode()), path("/music"));
    // Only files directly in the folder count: the dot file is listed, the songs one level down
    // are not.
    EXPECT_EQ(host.files(), (QStringList{QStringLiteral(".cover.jpg"), QStringLiteral("Notes.txt")}));
}

TEST_F(FolderTree, KeysAreRealPathsAndTextsRealNames)
{
    tree.LoadTV(QString(), path("/music"));
    QTreeWidgetItem *music = tree.Nodes(path("/music"));
    ASSERT_NE(music, nullptr);
    // Dot folders are shown, and names differing only in case stay two entries.
    EXPECT_EQ(childTexts(music), (QStringList{QStringLiteral(".hidden"), QStringLiteral("Rock"), QStringLiteral("rock")}));
    ASSERT_NE(tree.Nodes(path("/music/Rock")), nullptr);
    ASSERT_NE(tree.Nodes(path("/music/rock")), nullptr);
    EXPECT_NE(tree.Nodes(path("/music/Rock")), tree.Nodes(path("/music/rock")));

    // The spies start after LoadTV, so signals sent while loading are not counted.
    QSignalSpy caption(&tree, &cDirTree::PositionateCaption);
    QSignalSpy changed(&tree, &cDirTree::ChangePath);
    tree.TV_NodeClick(tree.Nodes(path("/music/rock")));
    EXPECT_EQ(host.files(), QStringList{QStringLiteral("song.MP3")});
    EXPECT_EQ(caption.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    // My Computer: ChangePath but no caption, and the host's caption emptied.
    tree.TV_NodeClick(tree.Nodes(QStringLiteral("root")));
    // The counts run on from the click before: ChangePath goes from 1 to 2 while the caption
    // signal stays at 1.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(caption.count(), 1);
    EXPECT_TRUE(host.caption->text().isEmpty());
    EXPECT_TRUE(host.files().isEmpty());
}

TEST_F(FolderTree, ExpandListsOnceClickListsAgainCollapseListsFiles)
{
    tree.LoadTV(QString(), path("/mnt"));
    QTreeWidgetItem *nas = tree.Nodes(path("/mnt/nas"));
    ASSERT_NE(nas, nullptr);
    QSignalSpy changed(&tree, &cDirTree::ChangePath);
    nas->setExpanded(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(childTexts(nas), QStringList{QStringLiteral("Shared")});

    // The folder is made behind the tree's back, so it can only appear if the tree reads the disk
    // again.
    QDir().mkpath(path("/mnt/nas/Later"));
    nas->setExpanded(false); // a collapse is a click: it lists again
    EXPECT_EQ(childTexts(nas), (QStringList{QStringLiteral("Later"), QStringLiteral("Shared")}));
    QDir().mkpath(path("/mnt/nas/Latest"));
    nas->setExpanded(true); // listed by an expansion already: not again
    // The disk now holds three folders, but the node still shows the two found by the collapse.
    EXPECT_EQ(childTexts(nas).size(), 2);

    QTreeWidgetItem *shared = tree.Nodes(path("/mnt/nas/Shared"));
    // It has to be expanded first, since collapsing a closed node would send no signal.
    shared->setExpanded(true);
    shared->setExpanded(false);
    EXPECT_EQ(host.files(), QStringList{QStringLiteral("a.mp3")});

    // A click with the mouse is heard as a click.
    host.show();
    // The item must be in view before its rectangle is asked for. That rectangle is in viewport
    // coordinates, so the click goes to the viewport and not to the tree.
    host.tree->scrollToItem(nas);
    const QRect where = host.tree->visualItemRect(nas);
    QTest::mouseClick(host.tree->viewport(), Qt::LeftButton, {}, where.center());
    // The click reads the folder again and now finds Latest beside Later and Shared.
    EXPECT_EQ(childTexts(nas).size(), 3);
    EXPECT_EQ(cDirTree::Key(tree.SelectedNode()), path("/mnt/nas"));
}

TEST_F(FolderTree, WithoutShowFilesTheListStaysEmpty)
{
    tree.ShowFiles = false;
    tree.LoadTV(QString(), path("/music"));
    tree.TV_NodeClick(tree.Nodes(path("/music")));
    EXPECT_TRUE(host.files().isEmpty());
    EXPECT_EQ(host.list->columnCount(), 1);
    // A new QTreeWidget shows its header, so a hidden one proves the list was set up even though
    // no files go into it.
    EXPECT_TRUE(host.list->isHeaderHidden());
}

TEST(FolderImages, EveryDriveKindHasAPicture)
{
    struct Case { DriveType type; const char *key; };
    // RamDisk and Unknown have no picture of their own and share the hard disk's.
    const Case cases[] = {{DriveType::Fixed, "hard"},     {DriveType::Removable, "floppy"},
                          {DriveType::Remote, "net"},     {DriveType::CdRom, "cdrom"},
                          {DriveType::RamDisk, "hard"},   {DriveType::Unknown, "hard"}};
    const ImageList images = FolderTreeImages();
    for (const Case &c : cases) {
        EXPECT_EQ(DriveImageKey(c.type), QString::fromLatin1(c.key));
        EXPECT_FALSE(images.value(DriveImageKey(c.type)).isNull()) << c.key;
    }
    for (const char *key : {"open", "closed", "leaf", "desk", "lt"})
        EXPECT_FALSE(images.value(QString::fromLatin1(key)).isNull()) << key;
}

} // namespace

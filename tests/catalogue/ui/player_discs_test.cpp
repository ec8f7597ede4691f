// Songs of catalogued discs: played where the disc is mounted now, found by
// its label on a fixture machine; asked for by the kind of drive that last
// held it when it is not there; rows that name no disc go to the player.
#include <QDir>
#include <QFile>
#include <memory>

#include "platform/sysroot.h"
#include "player_fixture.h"
#include "support/system_fixture.h"

using platform::player::PlayState;
using testing_support::SystemFixture;

namespace {

// One volume for machine() to mount. The device has to be one that machine() gives its own
// numbers, or it ends up with those of another device.
struct Mounted {
    QString mountPoint;
    QString fsType;
    QString device; // "sr0", "sr1", "sdb1"
    QString label;
};

// Two catalogued discs and three songs: one on each disc and one on no disc. A test calls
// machine() before it plays, and may call it again to change what is mounted while the player
// keeps what it has learnt.
class Discs : public player_fixture::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // Messages are recorded without a queued answer, since play() hands them back for
        // comparison.
        dialogs.allowUnscriptedMessages();
        // The ID is what a song's Disk_Label refers to. The label is matched with that of a
        // mounted volume, while the description is what the list and the messages show.
        for (const auto &[id, label, description] :
             {std::tuple{1, "DISC_ONE", "My first disc"}, std::tuple{2, "STICK", "Pen"}}) {
            ado.ExecuteSQL(QStringLiteral("INSERT INTO CDs (ID, CDLabel, CDDescription) VALUES (?, ?, ?)"), SQLInsert,
                           QVariantList{id, QString::fromLatin1(label), QString::fromLatin1(description)},
                           QStringLiteral("?"));
            ASSERT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
        }
        // This folder lies inside the test's home so that a step can really create the song there.
        // The stick's path and the fixed one are names only.
        scannedAt = home.path() + QStringLiteral("/media/cd");
        disc = scannedAt + QStringLiteral("/Album/song.mp3");
        stick = QStringLiteral("/media/bob/STICK/Music/tune.mp3");
        fixed = QStringLiteral("/music/gone.mp3");
        testing_support::Mp3Row a, b, c;
        a.Path = disc;
        a.Disk_Label = 1;
        b.Path = stick;
        b.Disk_Label = 2;
        // No Disk_Label is given here, so the catalogue ties this song to no disc.
        c.Path = fixed;
        ASSERT_TRUE(testing_support::addRows(catalogue, {a, b, c}));
    }
    void TearDown() override
    {
        root.reset();
        PlayerFixture::TearDown();
    }

    // The machine from now on: its fixed disk, its drives, what is mounted
    // and which files the mounted volumes hold.
    void machine(const QList<Mounted> &mounted, const QStringList &files = {})
    {
        // The old root is given up before the new one is made. Plain assignment would build the
        // new scope first and destroy the old one after it, so the two would overlap.
        root.reset();
        // Each machine gets a fresh folder (machine1, machine2 and so on), so no file or mount of
        // an earlier one is left in it.
        const QString folder = home.file(QStringLiteral("machine%1").arg(++machines));
        SystemFixture fx(folder);
        // The drives are there whether or not something is mounted, so an ejected disc leaves its
        // drive behind.
        fx.addDevice({QStringLiteral("sda"), 8, 0, {}, false, 0})
            .addDevice({QStringLiteral("sda1"), 8, 1, QStringLiteral("sda")})
            .addDevice({QStringLiteral("sr0"), 11, 0, {}, true, 5})
            .addDevice({QStringLiteral("sr1"), 11, 1, {}, true, 5})
            .addDevice({QStringLiteral("sdb"), 8, 16, {}, true, 0})
            .addDevice({QStringLiteral("sdb1"), 8, 17, QStringLiteral("sdb")});
        fx.addMount(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"), 8, 1);
        fx.addLabel(QStringLiteral("System"), QStringLiteral("sda1"));
        for (const Mounted &m : mounted) {
            // The numbers must agree with the devices added above: "sr1" gives 11 and 1, "sdb1"
            // gives 8 and 17. Other names starting with "sr" get 11 and 0, the rest 8 and 0.
            const int major = m.device.startsWith(QLatin1String("sr")) ? 11 : 8;
            const int minor = m.device == QLatin1String("sr1") ? 1 : m.device == QLatin1String("sdb1") ? 17 : 0;
            fx.addMount(m.mountPoint, m.fsType, QStringLiteral("/dev/") + m.device, major, minor);
            fx.addLabel(m.label, m.device);
            // The mount point exists as a folder even when the volume holds no files.
            QDir().mkpath(folder + m.mountPoint);
        }
        for (const QString &f : files)
            fx.addFile(f);
        root = std::make_unique<platform::SystemRootScope>(fx.root());
    }
    QStringList played() const
    {
        QStringList out;
        for (const auto &e : fake.list)
            out << e.path;
        return out;
    }
    // Plays `path` from a row with these cells; returns the messages shown.
    QStringList play(const QString &path, const QHash<QString, QString> &cells)
    {
        list.cells = cells;
        // The messages of earlier calls stay recorded, so their count is taken first and only what
        // follows it is returned.
        const qsizetype before = dialogs.messages().size();
        player->PlayMP3(path, list);
        return dialogs.messages().mid(before);
    }

    QString scannedAt, disc, stick, fixed;
    int machines = 0;
    std::unique_ptr<platform::SystemRootScope> root;
};

// The Label cell holds the disc's description, not the label of its volume.
const QHash<QString, QString> kDiscRow = {{QStringLiteral("Label"), QStringLiteral("My first disc")}};
const QHash<QString, QString> kStickRow = {{QStringLiteral("Label"), QStringLiteral("Pen")}};

QString askFor(const char *kind, const char *label)
{
    // An empty kind drops the word and its space: "insert the labeled 'Pen'" against "insert the
    // CD-ROM labeled 'My first disc'". Both values go into one arg() call, so a percent sign in a
    // description is not taken for a place marker.
    return QStringLiteral("You have to insert the %1labeled '%2' to play this MP3.")
        .arg(*kind ? QString::fromLatin1(kind) + u' ' : QString(), QString::fromLatin1(label));
}

} // namespace

TEST_F(Discs, ADiscIsPlayedWhereItIsMountedNowAndAskedForByItsDrive)
{
    const QString moved = home.path() + QStringLiteral("/run/media/u/DISC_ONE");
    // The order matters: one player goes through all the steps, and the first shows it the disc in
    // its drive, so later ones can ask for a CD-ROM. The third has a file at the scanned path but
    // under another label, which must not be played.
    const struct {
        const char *what;
        QList<Mounted> mounted;
        QStringList files;
        bool fileHere; // the scanned path exists on this machine as a file
        QString plays; // empty: nothing
        QString message;
    } steps[] = {
        {"in the drive it was scanned in", {{scannedAt, QStringLiteral("iso9660"), QStringLiteral("sr0"), QStringLiteral("DISC_ONE")}},
         {disc}, true, disc, {}},
        {"ejected", {}, {}, false, {}, askFor("CD-ROM", "My first disc")},
        {"another disc in its drive",
         {{scannedAt, QStringLiteral("iso9660"), QStringLiteral("sr0"), QStringLiteral("OTHER")}},
         {scannedAt + QStringLiteral("/Album/song.mp3")}, false, {}, askFor("CD-ROM", "My first disc")},
        {"in another drive, in a folder of its label's name",
         {{moved, QStringLiteral("udf"), QStringLiteral("sr1"), QStringLiteral("DISC_ONE")}},
         {moved + QStringLiteral("/Album/song.mp3")}, false, moved + QStringLiteral("/Album/song.mp3"), {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // Clears what an earlier step wrote. On the first step there is nothing to remove, which
        // does no harm.
        QFile::remove(disc);
        if (s.fileHere)
            home.write(disc.mid(home.path().size() + 1), "song");
        machine(s.mounted, s.files);
        fake.list.clear();
        fake.commands.clear();
        // A playing player would be sent "stop" before "play". Starting from stopped leaves "play"
        // as the one command expected.
        fake.playState = PlayState::Stopped;
        EXPECT_EQ(play(disc, kDiscRow), s.message.isEmpty() ? QStringList() : QStringList{s.message});
        EXPECT_EQ(played(), s.plays.isEmpty() ? QStringList() : QStringList{s.plays});
        EXPECT_EQ(fake.commands, s.plays.isEmpty() ? QStringList() : QStringList{QStringLiteral("play")});
    }
}

TEST_F(Discs, AStickIsFoundUnderItsLabelsFolderFirst)
{
    // The stick was scanned under /media/bob/STICK. Here it is mounted for another user but still
    // in a folder named like its label; the next volume has the same label in a folder that is
    // not.
    const Mounted pen{QStringLiteral("/media/ann/STICK"), QStringLiteral("vfat"), QStringLiteral("sdb1"),
                      QStringLiteral("STICK")};
    const Mounted bare{QStringLiteral("/mnt/usb"), QStringLiteral("vfat"), QStringLiteral("sdb1"), QStringLiteral("STICK")};
    // Scanned as /media/bob/STICK/Music/tune.mp3, the part after the label's folder is
    // Music/tune.mp3. That is tried first; otherwise the tails go from long to short, so
    // Music/tune.mp3 wins over tune.mp3.
    const struct {
        const char *what;
        Mounted mounted;
        QStringList files;
        QString plays;
    } steps[] = {
        // A longer tail that is also there does not win over the label's folder.
        {"under a folder of its label", pen,
         {QStringLiteral("/media/ann/STICK/Music/tune.mp3"), QStringLiteral("/media/ann/STICK/STICK/Music/tune.mp3")},
         QStringLiteral("/media/ann/STICK/Music/tune.mp3")},
        {"elsewhere: the longest tail that is there", bare,
         {QStringLiteral("/mnt/usb/Music/tune.mp3"), QStringLiteral("/mnt/usb/tune.mp3")},
         QStringLiteral("/mnt/usb/Music/tune.mp3")},
        {"the file alone at its top", bare, {QStringLiteral("/mnt/usb/tune.mp3")}, QStringLiteral("/mnt/usb/tune.mp3")},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        machine({s.mounted}, s.files);
        fake.list.clear();
        EXPECT_EQ(play(stick, kStickRow), QStringList());
        EXPECT_EQ(played(), QStringList{s.plays});
    }

    // The same player found the stick in the steps above, which is how it can still say
    // "Removable" with nothing plugged in.
    machine({});
    EXPECT_EQ(play(stick, kStickRow), QStringList{askFor("Removable", "Pen")}) << "unplugged";
    // The label matches but no tail of the path exists on the volume, so the user is asked for the
    // disc just as if it were absent.
    machine({bare}, {QStringLiteral("/mnt/usb/other.mp3")});
    EXPECT_EQ(play(stick, kStickRow), QStringList{askFor("Removable", "Pen")}) << "plugged in without the file";

    // A player that never saw the stick cannot tell its kind.
    player = std::make_unique<CataloguePlayer>(*window, clock);
    machine({});
    EXPECT_EQ(play(stick, kStickRow), QStringList{askFor("", "Pen")});
    list.cells = kStickRow;
    // The last step's song is still in the fake's list and would spoil the check for an empty one.
    fake.list.clear();
    player->AddToPlayList(stick, list);
    EXPECT_TRUE(fake.list.isEmpty()) << "nothing added either";
}

TEST_F(Discs, RowsThatNameNoDiscGoToThePlayer)
{
    // Nothing but the system disk is mounted, so a row taken for a disc's would bring up the
    // request to insert it.
    machine({});
    const QString refused = QStringLiteral("The player could not open the file '%1'.");
    // The first case has a catalogued disc's path but no cell; the next two have the cell, but
    // empty. In the last the cell names a disc, yet the upper-case path does not match the
    // catalogue row exactly, so the disc is not looked for.
    const struct {
        const char *what;
        QString path;
        QHash<QString, QString> cells;
    } cases[] = {
        {"a playlist's entry has no Label cell", disc, {}},
        {"a missing file of a fixed disk", fixed, {{QStringLiteral("Label"), QString()}}},
        {"a file with no catalogue row", QStringLiteral("/music/unknown.mp3"), {{QStringLiteral("Label"), QString()}}},
        {"a row found only without regard to case", disc.toUpper(), kDiscRow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The fake refuses this very path. The refusal message therefore shows that the path
        // reached the player unchanged, instead of being stopped by a search for a disc.
        fake.refuses = {c.path};
        EXPECT_EQ(play(c.path, c.cells), QStringList{refused.arg(c.path)});
        EXPECT_TRUE(fake.list.isEmpty());
    }
}

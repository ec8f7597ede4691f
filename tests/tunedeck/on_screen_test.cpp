// Tunedeck as a user sees it: the program started as start-up starts it, on
// a small collection, driven with real input through the X server, and judged
// by the pixels the X server shows. Every command must leave the window drawn
// anew: the tree's selection, the list's rows, the status bar and the address
// bar.
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/node_keys.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/player/player.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "support/catalogue_fixture.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/screen.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "tunedeck/tunedeck_program.h"

using namespace testing_support;

namespace {

// The same record supplies the tags inside the file, the folder and file names, and the catalogue
// row, so a node key built from one of these strings finds its node and its songs.
struct Song {
    // Plain C strings read as Latin-1 wherever they become a QString, so they must keep to
    // characters of that set.
    const char *artist, *album, *title, *year, *genre;
};

// Four artists with two albums of four songs each, in folders by artist and album.
const Song kSongs[] = {
    {"Amber Lane", "Northern Lights", "Morning Frost", "1999", "Folk"},
    {"Amber Lane", "Northern Lights", "Silver Birch", "1999", "Folk"},
    {"Amber Lane", "Northern Lights", "Long Winter", "1999", "Folk"},
    {"Amber Lane", "Northern Lights", "Open Water", "1999", "Folk"},
    {"Amber Lane", "Harvest Moon", "Golden Field", "2003", "Folk"},
    {"Amber Lane", "Harvest Moon", "Apple Tree", "2003", "Folk"},
    {"Amber Lane", "Harvest Moon", "Country Fair", "2003", "Folk"},
    {"Amber Lane", "Harvest Moon", "Last Light", "2003", "Folk"},
    {"Blue Harbour", "Quiet Hours", "Tide Pool", "2007", "Jazz"},
    {"Blue Harbour", "Quiet Hours", "Lantern", "2007", "Jazz"},
    {"Blue Harbour", "Quiet Hours", "Fog Horn", "2007", "Jazz"},
    {"Blue Harbour", "Quiet Hours", "Slow Boat", "2007", "Jazz"},
    {"Blue Harbour", "Salt Air", "Sea Wall", "2010", "Jazz"},
    {"Blue Harbour", "Salt Air", "Gulls", "2010", "Jazz"},
    {"Blue Harbour", "Salt Air", "Driftwood", "2010", "Jazz"},
    {"Blue Harbour", "Salt Air", "Pier Lights", "2010", "Jazz"},
    {"Cold Meadow", "Iron Sky", "Thunder Road", "1985", "Rock"},
    {"Cold Meadow", "Iron Sky", "Steel Rain", "1985", "Rock"},
    {"Cold Meadow", "Iron Sky", "Wildfire", "1985", "Rock"},
    {"Cold Meadow", "Iron Sky", "Highway Star", "1985", "Rock"},
    {"Cold Meadow", "Black Stone", "Quarry", "1988", "Rock"},
    {"Cold Meadow", "Black Stone", "Granite", "1988", "Rock"},
    {"Cold Meadow", "Black Stone", "Avalanche", "1988", "Rock"},
    {"Cold Meadow", "Black Stone", "Landslide", "1988", "Rock"},
    {"Dusty Road", "Desert Bloom", "Cactus Flower", "2015", "Blues"},
    {"Dusty Road", "Desert Bloom", "Mirage", "2015", "Blues"},
    {"Dusty Road", "Desert Bloom", "Dry Creek", "2015", "Blues"},
    {"Dusty Road", "Desert Bloom", "Rattlesnake", "2015", "Blues"},
    {"Dusty Road", "Red Canyon", "Sunset Trail", "2018", "Blues"},
    {"Dusty Road", "Red Canyon", "Old Mission", "2018", "Blues"},
    {"Dusty Road", "Red Canyon", "Coyote", "2018", "Blues"},
    {"Dusty Road", "Red Canyon", "Tumbleweed", "2018", "Blues"},
};

// Builds the bytes of a song: an ID3v2 tag, then audio frames, then the ID3v1 block if wanted. The
// genre goes into the ID3v2 tag alone.
QByteArray songFile(const Song &s, bool withV1)
{
    const QByteArray v2 = ID3v2TagBuilder(3)
                              .text("TIT2", QString::fromLatin1(s.title))
                              .text("TPE1", QString::fromLatin1(s.artist))
                              .text("TALB", QString::fromLatin1(s.album))
                              .text("TYER", QString::fromLatin1(s.year))
                              .text("TCON", QString::fromLatin1(s.genre))
                              .bytes();
    QByteArray file = v2 + mpegFrames(mpegHeader(), 417, 3);
    // An ID3v1 tag is looked for at the very end of a file, so the block has to be appended after
    // the frames.
    if (withV1)
        file += id3v1Block({.title = s.title, .artist = s.artist, .album = s.album, .year = s.year});
    return file;
}

// The catalogue window of a started Tunedeck, on screen, over the collection:
// the songs on disk and in the catalogue, a CD whose songs are not on this
// disk, and a playlist. The last song has no ID3v1 tag, so a regeneration
// writes a report and asks whether to show it.
class OnScreen : public ::testing::Test {
protected:
    // The order matters: files, rows and settings must be in place before Main runs, because the
    // program reads them while it starts. A failed ASSERT here skips the test body, yet TearDown
    // still runs.
    void SetUp() override
    {
        ASSERT_TRUE(input.connected()) << "no XTEST on the display";
        catalogue = freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        std::vector<Mp3Row> rows;
        const QString music = home.path() + QStringLiteral("/Music");
        for (size_t i = 0; i < std::size(kSongs); ++i) {
            const Song &s = kSongs[i];
            const QString path = music + QStringLiteral("/%1/%2/%3.mp3").arg(QLatin1String(s.artist),
                                                                             QLatin1String(s.album),
                                                                             QLatin1String(s.title));
            // write takes a path below the home, so the home and its slash are cut off, leaving
            // for instance "Music/Amber Lane/Northern Lights/Morning Frost.mp3". With 32 songs the
            // condition is true for i from 0 to 30 and false for 31, which leaves "Tumbleweed"
            // without the ID3v1 block.
            home.write(path.mid(home.path().size() + 1), songFile(s, i + 1 < std::size(kSongs)));
            songs << path;
            // The row carries the same absolute path as `songs`, which the folder key and the
            // playlist are later made from.
            rows.push_back({.Title = QLatin1String(s.title), .Artist = QLatin1String(s.artist),
                            .Album = QLatin1String(s.album), .Year = QLatin1String(s.year), .Comment = {},
                            .Genre = QLatin1String(s.genre), .Lyrics = {}, .Path = path});
        }
        valueFromOutside(catalogue, QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES ('ROADTRIP', 'Road Trip')"));
        // The database assigns the ID, so it is read back after the insert. It is needed twice: in
        // the key of the CD's node and as Disk_Label in the rows of its songs.
        const long long cd = valueFromOutside(catalogue, QStringLiteral("SELECT ID FROM CDs WHERE CDLabel = 'ROADTRIP'"));
        ASSERT_GT(cd, 0);
        cdKey = kCDPrefix + QString::number(cd);
        // The year 2001 occurs on no other album, so these three songs also add a year of their
        // own to the Year group.
        for (const char *title : {"Highway Song", "Motel Sign", "Gas Station"})
            rows.push_back({.Title = QLatin1String(title), .Artist = QStringLiteral("Various"),
                            .Album = QStringLiteral("Road Trip"), .Year = QStringLiteral("2001"), .Comment = {},
                            .Genre = QStringLiteral("Pop"), .Lyrics = {},
                            .Path = QStringLiteral("/media/cdrom/%1.mp3").arg(QLatin1String(title)),
                            .Disk_Label = QVariant(cd)});
        ASSERT_TRUE(addRows(catalogue, rows));
        QByteArray m3u = "#EXTM3U\r\n";
        // Picks "Morning Frost", "Lantern", "Wildfire", "Rattlesnake" and "Coyote", so the
        // playlist crosses all four artists and matches no other node's list.
        for (int i : {0, 9, 18, 27, 30})
            m3u += "#EXTINF:180," + QByteArray(kSongs[i].title) + "\r\n" + songs[i].toUtf8() + "\r\n";
        const QString playlist = home.write(QStringLiteral("Lists/Evening.m3u"), m3u);
        valueFromOutside(catalogue, QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES ('Evening', '%1')")
                                        .arg(playlist));

        // Stored before Main, which acts on them at start-up. Tips are switched off because a tip
        // window could lie over the pixels to be judged.
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, music);
        SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kShowTipsAtStartup, false);
        player.running = false;

        // Main returns while the splash is still up and the window comes later, so its visibility
        // is waited for before anything is captured.
        ASSERT_EQ(program.Main({}), TunedeckProgram::kRunning);
        window = program.MainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000));
        ASSERT_TRUE(showOnScreen(window));
        settleScreen(400);
    }
    void TearDown() override
    {
        // Still null when SetUp failed before or at Main, in which case there is nothing to close.
        if (window)
            window->close();
        ado::closeIdleDatabases();
        // The language file path is set through a free function and not held by this fixture, so
        // it is put back for the test that follows.
        SetLanguageFilePath(QString());
    }

    // The screen point of a node's text, or of the arrow that opens it.
    QPoint nodePoint(const QString &key)
    {
        const QModelIndex index = window->TV->nodes().indexOf(key);
        // Scrolling moves the rows, so the rectangle is measured only after the scroll has
        // settled; one measured earlier could point at another node.
        window->TV->scrollTo(index);
        settleScreen();
        const QRect r = window->TV->visualRect(index);
        // The item's rectangle begins to the right of its arrow, so 20 pixels in lands on the item
        // and selects it without opening or closing it.
        return window->TV->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y()));
    }
    QPoint arrowPoint(const QString &key)
    {
        // Does not scroll, unlike nodePoint: the node has to be in view already.
        const QModelIndex index = window->TV->nodes().indexOf(key);
        const QRect r = window->TV->visualRect(index);
        // The arrow is drawn in the strip of one indentation left of the item, and half an
        // indentation hits its middle: with an item at x = 40 and an indentation of 20, the click
        // goes to x = 30.
        return window->TV->viewport()->mapToGlobal(QPoint(r.left() - window->TV->indentation() / 2, r.center().y()));
    }
    // A user's click on a node of the tree, its group opened first when closed.
    void clickNode(const QString &key)
    {
        // An ASSERT in a helper leaves the helper and not the test, so callers that depend on the
        // click check the selection or the list themselves.
        const platform::TreeNode *node = window->TV->nodes().node(key);
        ASSERT_NE(node, nullptr) << qPrintable(key);
        // A node whose parent has no parent of its own, such as a group below the root, is clicked
        // directly. For "Blue Harbour" the closed artist group is opened first. Just the direct
        // parent is opened, so anything above it must be open.
        if (node->parent && node->parent->parent && !node->parent->expanded)
            input.click(arrowPoint(node->parent->key));
        // Opening the group moves the rows below it, so the point is worked out now and not before
        // the arrow was clicked.
        input.click(nodePoint(key));
        settleScreen(300);
    }

    // These pictures come from the screen and not from the widget, so data that changed without a
    // repaint does not pass.
    QImage listPixels() { return screenPixels(visibleOnScreen(window->LV->viewport())); }
    QImage treePixels() { return screenPixels(visibleOnScreen(window->TV->viewport())); }
    QImage addressPixels() { return screenPixels(window->WEPath); }
    QRect visibleOnScreen(const QWidget *w)
    {
        // Cuts the widget down to the part that shows, then moves that rectangle from the widget's
        // coordinates to the screen's.
        const QRect r = visibleRect(w);
        return QRect(w->mapToGlobal(r.topLeft()), r.size());
    }
    // The ink in the first row's title on screen: the row is drawn.
    int firstTitleInk()
    {
        const platform::KeyedListModel &model = window->LV->rows();
        // The column is found by its key, since its place and its name depend on what is listed.
        // If neither key is there, or there are no rows, the result is 0 and the caller's ink
        // check fails.
        int column = -1;
        for (int c = 0; c < int(model.columns().size()); ++c)
            if (model.columns()[c].key == QLatin1String("Title") || model.columns()[c].key == QLatin1String("Denomination"))
                column = c;
        if (column < 0 || model.count() == 0)
            return 0;
        const QRect cell = window->LV->visualRect(window->LV->model()->index(0, column));
        return inkPixels(screenPixels(QRect(window->LV->viewport()->mapToGlobal(cell.topLeft()), cell.size())));
    }
    // The list shows rows it did not show before: its pixels changed from
    // `before`, and the first row's title is drawn.
    void expectListShown(const QImage &before, const char *step)
    {
        SCOPED_TRACE(step);
        // `before` must have been captured ahead of the action under test. An empty list ends the
        // helper here, since there would be no first row to measure.
        ASSERT_GT(window->LV->rows().count(), 0) << "nothing was listed";
        EXPECT_GT(differingPixels(before, listPixels()), 300) << "the list on screen did not change";
        // Wiping the list would change its pixels as well, so the ink of the title is asked for
        // separately.
        EXPECT_GT(firstTitleInk(), 15) << "the first row's title is not on screen";
    }

    // Members are destroyed in reverse order: the program goes first, then the player scope, the
    // player and the dialogs, and the temporary home last. A new member the program uses belongs
    // above it.
    TempHome home;
    ScreenInput input;
    ScriptedDialogs dialogs;
    FakePlayer player;
    platform::player::PlayerScope playerScope{player};
    QString catalogue;
    QStringList songs;
    QString cdKey;
    TunedeckProgram program;
    // Owned by the program; null until SetUp has got past Main.
    frmMain *window = nullptr;
};

} // namespace

TEST_F(OnScreen, TheWindowOpensWithTheProgramsPictureAndNameInThePane)
{
    WebPane &pane = *window->Browse().pane;
    EXPECT_EQ(pane.iconKey(), QStringLiteral("MP3"));
    EXPECT_EQ(pane.folderCaption(), QStringLiteral("Tunedeck"));
    // The key and caption above would be right even if nothing were painted, so the ink on screen
    // is measured too.
    EXPECT_GT(inkPixels(screenPixels(pane.ImgIcon)), 50) << "no picture on screen";
    EXPECT_GT(inkPixels(screenPixels(pane.lblWebFolder)), 50) << "no title on screen";
}

TEST_F(OnScreen, EachNodeClickedShowsItsRowsTheAddressAndTheCount)
{
    // Neighbouring steps cover different numbers of songs: 8 by the artist, 1 with the title, 4 in
    // the folder, 3 on the CD, 5 in the playlist and 4 on the album. Keep it so when adding a
    // step, because the status bar is expected to change each time.
    const struct {
        const char *step;
        QString key;
    } steps[] = {
        {"an artist", PrefixedKey(kArtistPrefix, u"Blue Harbour")},
        {"a title", PrefixedKey(kTitlePrefix, u"Thunder Road")},
        {"a folder", FolderKey(songs[4])},
        {"the CD", cdKey},
        {"the playlist", kListPrefix + QStringLiteral("Evening")},
        {"an album", PrefixedKey(kAlbumPrefix, u"Desert Bloom")},
    };
    for (const auto &s : steps) {
        // Taken anew in each round, so a step is compared with the one before it and not with the
        // window as it opened.
        const QImage list = listPixels();
        const QImage address = addressPixels();
        const QImage status = screenPixels(window->Panel(QStringLiteral("Blank")));
        clickNode(s.key);
        ASSERT_EQ(window->TV->selectedKey(), s.key) << s.step;
        expectListShown(list, s.step);
        EXPECT_GT(differingPixels(address, addressPixels()), 20) << s.step << ": the address bar did not change";
        // Swapping a digit or two changes few pixels, hence a much lower bound than for the list.
        EXPECT_GT(differingPixels(status, screenPixels(window->Panel(QStringLiteral("Blank")))), 5)
            << s.step << ": the item count did not change";
    }
}

TEST_F(OnScreen, RegenerateAnsweredNoLeavesTheWindowDrawnAndWorking)
{
    clickNode(PrefixedKey(kArtistPrefix, u"Amber Lane"));
    window->TV->collapse(window->TV->nodes().indexOf(GroupKey(GroupField::Artist)));
    settleScreen();
    const QImage treeBefore = treePixels();
    // The panel's place is fixed in screen coordinates before the command, so both pictures show
    // the same spot whatever the status bar does in between.
    const QRect statusPanel(window->Panel(QStringLiteral("PlayingStatus"))->mapToGlobal(QPoint(0, 0)),
                            window->Panel(QStringLiteral("PlayingStatus"))->size());
    const QImage panelBefore = screenPixels(statusPanel);

    // Queued before the menu is used, because the question comes up while the command runs.
    dialogs.answer(platform::vbNo); // "Mistakes": the report is not wanted
    ASSERT_TRUE(input.chooseMenuItem(window->menuBar(), QStringLiteral("mnuTools"),
                                     QStringLiteral("submnuRegenerateDatabase")));
    // The script is used up once the question has been answered; the pause after it leaves time
    // for the tree and status bar to be redrawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.scriptUsedUp(); }, 10000));
    settleScreen(500);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("Mistakes"));
    ASSERT_TRUE(window->TV->isEnabled());
    ASSERT_FALSE(window->PBar->isVisible());

    // The tree as it was, in black, not greyed; no progress bar in the status bar.
    const QImage treeAfter = treePixels();
    // Greyed text is lighter than black and drops out of the count. At least 80 percent must
    // remain: 1000 dark pixels before call for more than 800 after. The lower bound of 100 rules
    // out a blank picture as the measure.
    const int darkBefore = pixelsDarkerThan(treeBefore, 100);
    EXPECT_GT(darkBefore, 100);
    EXPECT_GT(pixelsDarkerThan(treeAfter, 100), darkBefore * 8 / 10) << "the tree is greyed on screen";
    // Up to a tenth of the panel may differ: for one of 200 by 20 pixels that is fewer than 400.
    EXPECT_LT(differingPixels(panelBefore, screenPixels(statusPanel)), statusPanel.width() * statusPanel.height() / 10)
        << "the progress bar is still on screen";

    // Captured after the regeneration, so a difference can come only from the click that follows.
    const QImage emptied = listPixels();
    clickNode(PrefixedKey(kAlbumPrefix, u"Quiet Hours"));
    expectListShown(emptied, "an album after the regeneration");
}

TEST_F(OnScreen, RefreshTreeThenTheFirstClickOnAGroupListsIt)
{
    clickNode(PrefixedKey(kArtistPrefix, u"Cold Meadow"));
    ASSERT_TRUE(input.chooseMenuItem(window->menuBar(), QStringLiteral("mnuTools"), QStringLiteral("submnuRefreshTree")));
    settleScreen(300);
    const QImage before = listPixels();
    clickNode(GroupKey(GroupField::Year));
    // The eight albums have eight different years and the CD adds 2001, which makes nine.
    EXPECT_EQ(window->LV->rows().count(), 9) << "one row per year";
    expectListShown(before, "a group after Refresh Tree");
    const QImage years = listPixels();
    clickNode(PrefixedKey(kGenrePrefix, u"Jazz"));
    expectListShown(years, "a genre after Refresh Tree");
}

TEST_F(OnScreen, EnterInTheAddressBarOpensTheTypedNode)
{
    const QImage before = listPixels();
    const QImage treeBefore = treePixels();
    input.click(screenCentre(window->WEPath));
    // The click gives the address bar the keyboard; selecting everything makes the typed path
    // replace the old one instead of being added to it.
    input.key(QStringLiteral("ctrl+a"));
    // The doubled backslashes stand for single ones: the path names the root, the group and the
    // album by their captions, and has to resolve to the album's key.
    input.type(QStringLiteral("MP3\\By Album\\Red Canyon"));
    input.key(QStringLiteral("Return"));
    settleScreen(300);
    EXPECT_EQ(window->TV->selectedKey(), PrefixedKey(kAlbumPrefix, u"Red Canyon"));
    expectListShown(before, "the typed album");
    EXPECT_GT(differingPixels(treeBefore, treePixels()), 100) << "the tree does not show the node opened";
}

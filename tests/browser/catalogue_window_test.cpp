// Browser's catalogue window on a real catalogue: the tree in Browser's
// order, the listings of each kind of node (begins-with filter, raw "Label"
// cell, group listings ending in a blank row, playlists), playing a
// double-clicked row, the read-only catalogue, and the keys and mouse on the
// skinned scroll bars; a listing past 32,767 rows; and a start without a
// catalogue or with one that is no database.
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <vector>

#include "browser/frmbrowser.h"
#include "browser/skin_scroll_bar.h"
#include "browser/skin_scrolling.h"
#include "browser_fixture.h"
#include "catalogue/browse_fixture.h"
#include "catalogue/node_keys.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ui/keyed_list.h"
#include "shell/translation.h"
#include "support/fake_player.h"
#include "support/permission_checks.h"

namespace {

using browser::frmBrowser;
using platform::KeyedListModel;

class CatalogueWindow : public browser_test::BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        ado::Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + catalogue;
        ASSERT_FALSE(c.Open());
        browse_fixture::addRowsAndCDs(c);
        const QString mix = home.write(QStringLiteral("lists/mix.m3u"),
                                       "#EXTM3U\r\n#EXTINF:123,The Beatles - Yesterday\r\n/music/Beatles/Yesterday.mp3"
                                       "\r\n#EXTINF:200,Coldplay - Yellow\r\nColdplay/Yellow.mp3\r\n");
        for (const auto &[name, path] : {std::pair{QStringLiteral("Mix"), mix},
                                         std::pair{QStringLiteral("Gone"), home.path() + QStringLiteral("/gone.m3u")}})
            ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"), {name, path}));
        c.Close();
        start();
        window = skin().CatalogueWindow();
    }

    // Clicks a tree node as the user does.
    void clickNode(const QString &key)
    {
        ASSERT_TRUE(window->TV().selectNode(key)) << key.toStdString();
        Q_EMIT window->TV().nodeClick(key);
    }
    // Double-clicks the list's row of `key`.
    void doubleClickRow(const QString &key)
    {
        const int row = rows().findRow(key);
        ASSERT_GE(row, 0) << key.toStdString();
        window->LV().selectOnly(row);
        window->ItemClick(ClickedControl::List);
    }
    const KeyedListModel &rows() const { return window->LV().rows(); }
    QStringList paths() const
    {
        QStringList out;
        for (int i = 0; i < rows().count(); ++i)
            out << rows().cell(i, QStringLiteral("Path")).value_or(QStringLiteral("<none>"));
        std::sort(out.begin(), out.end());
        return out;
    }
    QStringList rowKeys() const
    {
        QStringList out;
        for (int i = 0; i < rows().count(); ++i)
            out << rows().rowKey(i);
        return out;
    }

    frmBrowser *window = nullptr;
};

TEST_F(CatalogueWindow, TheTreeHoldsEveryGroupingInBrowsersOrder)
{
    const platform::KeyedTreeModel &tree = window->TV().nodes();
    const platform::TreeNode *root = tree.node(kRootKey);
    ASSERT_NE(root, nullptr);
    QStringList groups;
    for (const platform::TreeNode *child : root->children)
        groups << child->key;
    EXPECT_EQ(groups, QStringList({"ByTitle", "ByArtist", "ByAlbum", "ByArtistAndAlbum", "ByYear", "ByCD", "ByComment",
                                   "ByGenre", "ByPath", "ByList"}));
    EXPECT_EQ(tree.node(QStringLiteral("ByTitle"))->children.front()->key, kTitleFirstLetterKey);
    EXPECT_EQ(tree.node(QStringLiteral("ByTitle"))->text, QStringLiteral("By Title"));
    EXPECT_EQ(tree.node(QStringLiteral("ByArtistAndAlbum"))->text, QStringLiteral("By Artist & Album"));
    EXPECT_EQ(tree.node(QStringLiteral("ByList"))->image, QStringLiteral("M3U"));
    // An album of two artists hangs under both.
    for (const char *artist : {"ZED", "ABBA"})
        EXPECT_TRUE(tree.contains(AlbumUnderArtistKey(QString::fromLatin1(artist), QStringLiteral("GREATEST HITS"))))
            << artist;
    // Letter-case variants share a node; folders differing in case do not.
    EXPECT_TRUE(tree.contains(QStringLiteral("#THE BEATLES")));
    EXPECT_TRUE(tree.contains(FolderKey(QStringLiteral("/music/Beatles/x.mp3"))));
    EXPECT_TRUE(tree.contains(FolderKey(QStringLiteral("/music/beatles/x.mp3"))));
    EXPECT_EQ(window->CantNodes, window->NumberOfNodes());
    EXPECT_GT(window->CantNodes, 10);
    EXPECT_TRUE(window->ImgDirTree().contains(QStringLiteral("MP3")));
    EXPECT_TRUE(window->ImgDirTree().contains(QStringLiteral("M3U")));
}

TEST_F(CatalogueWindow, AValueNodeListsTheRowsThatBeginWithItsValue)
{
    const struct Case {
        QString key;
        QStringList paths;
    } cases[] = {
        // The artist anywhere in the field asked for, only those that begin with it kept.
        {QStringLiteral("#THE BEATLES"),
         {"/music/Beatles/Help.mp3", "/music/Beatles/Live/Help (live).mp3", "/music/Beatles/Yesterday.mp3"}},
        {QStringLiteral("#ABBA"), {"/music/Abba/A.mp3", "/music/Abba/Dancing Queen.mp3"}},
        // A first letter lists every title beginning with it, whatever its case.
        {QStringLiteral("@Y"), {"/music/Beatles/Yesterday.mp3", "/music/Coldplay/Yellow.mp3", "/music/beatles/yesterday.mp3"}},
        // "%" and "_" in a value are taken literally.
        {QStringLiteral("@100% _PURE_"), {"/music/Zed/100% _Pure_.mp3"}},
        // A folder lists its own files, its letter case kept, the duplicate once.
        {FolderKey(QStringLiteral("/music/Beatles/x.mp3")), {"/music/Beatles/Help.mp3", "/music/Beatles/Yesterday.mp3"}},
        {QStringLiteral("~GREATEST HITS"),
         {"/music/Abba/Dancing Queen.mp3", "/music/Zed/100 XPure!.mp3", "/music/Zed/100% _Pure_.mp3"}},
        {AlbumUnderArtistKey(QStringLiteral("ZED"), QStringLiteral("GREATEST HITS")),
         {"/music/Zed/100 XPure!.mp3", "/music/Zed/100% _Pure_.mp3"}},
        {QStringLiteral("(2"), {"/music/Abba/A.mp3", "/music/Abba/Dancing Queen.mp3"}},
    };
    for (const Case &c : cases) {
        clickNode(c.key);
        EXPECT_EQ(paths(), c.paths) << c.key.toStdString();
        EXPECT_EQ(skin().address(), window->TV().nodes().fullPath(c.key)) << c.key.toStdString();
    }
    // The "Label" cell shows Disk_Label as stored, not the CD's description.
    clickNode(QStringLiteral("(2"));
    EXPECT_EQ(rows().cell(0, QStringLiteral("Label")), QStringLiteral("2"));
    // A CD without files: the one warning row.
    clickNode(QStringLiteral("(3"));
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("/0")});
    EXPECT_EQ(rows().cell(0, QStringLiteral("Warning")), QStringLiteral("No items found."));
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(CatalogueWindow, GroupNodesListTheirChildrenAndTheRootNothing)
{
    clickNode(QStringLiteral("ByArtist"));
    const platform::TreeNode *group = window->TV().nodes().node(QStringLiteral("ByArtist"));
    ASSERT_EQ(rows().count(), int(group->children.size()) + 1);
    EXPECT_EQ(rows().rowKey(0), kArtistFirstLetterKey);
    EXPECT_EQ(rows().rowKey(rows().count() - 1), QStringLiteral("None1"));
    EXPECT_EQ(rows().columns().at(1).caption, QStringLiteral("Artist"));
    EXPECT_EQ(skin().address(), QStringLiteral("MP3\\By Artist"));

    // A double-click on a row of a group listing lists that node.
    doubleClickRow(QStringLiteral("#ABBA"));
    EXPECT_EQ(paths(), QStringList({"/music/Abba/A.mp3", "/music/Abba/Dancing Queen.mp3"}));
    EXPECT_EQ(skin().address(), QStringLiteral("MP3\\By Artist\\ABBA"));

    // The root lists nothing: the list keeps its rows.
    const QStringList before = rowKeys();
    clickNode(kRootKey);
    EXPECT_EQ(rowKeys(), before);
}

TEST_F(CatalogueWindow, APlaylistIsListedFromItsFileOrSaidNotReady)
{
    clickNode(QStringLiteral("&Mix"));
    ASSERT_EQ(rowKeys(), QStringList({"/0", "/1"}));
    EXPECT_EQ(rows().cell(0, QStringLiteral("Denomination")), QStringLiteral("The Beatles - Yesterday"));
    EXPECT_EQ(rows().cell(1, QStringLiteral("Path")), home.path() + QStringLiteral("/lists/Coldplay/Yellow.mp3"));

    dialogs.answer(platform::vbOK);
    clickNode(QStringLiteral("&Gone"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("The playlist is not ready")});
    EXPECT_EQ(rowKeys(), QStringList({"/0", "/1"}));
    EXPECT_EQ(skin().address(), QStringLiteral("MP3\\PlayLists\\Gone"));
}

TEST_F(CatalogueWindow, ADoubleClickedFileRowPlaysAndOtherRowsDoNothing)
{
    testing_support::FakePlayer fake;
    fake.setPaths({QStringLiteral("/music/other.mp3")});
    platform::player::PlayerScope scope(fake);

    clickNode(QStringLiteral("(3"));
    doubleClickRow(QStringLiteral("/0")); // "No items found."
    clickNode(QStringLiteral("ByCD"));
    doubleClickRow(QStringLiteral("None1"));
    EXPECT_TRUE(fake.commands.isEmpty());
    EXPECT_EQ(fake.list.size(), 1);

    clickNode(QStringLiteral("(2"));
    doubleClickRow(QStringLiteral("//music/Abba/A.mp3"));
    EXPECT_EQ(fake.commands, QStringList{QStringLiteral("play")});
    EXPECT_EQ(fake.list.size(), 2);
    EXPECT_EQ(fake.current, 1);

    // A playlist's entry plays its resolved path.
    clickNode(QStringLiteral("&Mix"));
    doubleClickRow(QStringLiteral("/0"));
    EXPECT_EQ(fake.list.size(), 3);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(CatalogueWindow, TheCatalogueIsOpenedReadOnlyAndRefusesWrites)
{
    EXPECT_TRUE(window->ADO.ReadOnly());
    window->ADO.ExecuteSQL(QStringLiteral("DELETE FROM MP3s WHERE Artist = ?"), SQLDetect,
                           Parametros(QVariantList{QStringLiteral("ABBA")}), QStringLiteral("?"));
    EXPECT_FALSE(window->ADO.SQLSucceded);
    clickNode(QStringLiteral("#ABBA"));
    EXPECT_EQ(rows().count(), 2);
}

TEST_F(CatalogueWindow, CollapseAndExpandClicksListNothing)
{
    clickNode(QStringLiteral("#ABBA"));
    const QStringList listed = rowKeys();
    // The click that comes with a collapse of a node with children lists nothing, the next one does.
    window->TV().nodes().setExpanded(QStringLiteral("ByYear"), true);
    window->TV().nodes().setExpanded(QStringLiteral("ByYear"), false);
    Q_EMIT window->TV().nodeCollapsed(QStringLiteral("ByYear"));
    clickNode(QStringLiteral("ByYear"));
    EXPECT_EQ(rowKeys(), listed);
    clickNode(QStringLiteral("ByYear"));
    EXPECT_NE(rowKeys(), listed);
    // An expansion selects the node; the listing it asks for selects the root and lists nothing.
    const QStringList years = rowKeys();
    Q_EMIT window->TV().nodeExpanded(QStringLiteral("ByGenre"));
    window->ItemClick(ClickedControl::Tree);
    EXPECT_EQ(window->TV().selectedKey(), kRootKey);
    EXPECT_EQ(rowKeys(), years);
}

TEST_F(CatalogueWindow, KeysMoveTheThumbsAndSearchTheListByFirstLetter)
{
    using namespace browser::scrolling;
    clickNode(QStringLiteral("ByTitle"));
    // Typed characters: the first row whose first cell begins with it exactly; "z" and
    // characters outside the table go to the list.
    EXPECT_TRUE(window->LV_KeyPress(u'y'));
    EXPECT_FALSE(window->LV_KeyPress(u'z'));
    EXPECT_FALSE(window->LV_KeyPress(u' '));
    // Home keeps the selection and puts the thumb at the top; page keys are kept
    // from the list, and the thumb stands where the view does.
    window->LV().selectOnly(2);
    EXPECT_TRUE(window->LV_KeyDown(Qt::Key_Home));
    EXPECT_EQ(window->LV().selectedRow(), 2);
    EXPECT_EQ(window->pctSBLV().thumbTop(), kThumbTop);
    const QScrollBar &listBar = *window->LV().verticalScrollBar();
    EXPECT_TRUE(window->LV_KeyDown(Qt::Key_PageDown));
    EXPECT_EQ(window->LV().selectedRow(), 2);
    EXPECT_EQ(window->pctSBLV().thumbOffset(),
              ThumbForValue(listBar.value(), listBar.maximum(), window->pctSBLV().trackLength()));
    EXPECT_FALSE(window->LV_KeyDown(Qt::Key_Down));
    EXPECT_TRUE(window->tmrReposLV.isActive());

    // The tree: page keys are kept from it; End goes on to it with the thumb at the bottom.
    for (const char *group : {"ByTitle", "ByArtist", "ByPath"})
        window->TV().expandNode(QString::fromLatin1(group));
    clickNode(QStringLiteral("ByTitle"));
    const int track = window->pctSBTV().trackHeight();
    ASSERT_GT(window->TV().verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(window->TV_KeyDown(Qt::Key_Home));
    EXPECT_EQ(window->pctSBTV().thumbTop(), kThumbTop);
    const QScrollBar &treeBar = *window->TV().verticalScrollBar();
    const int treeFirst = treeBar.value();
    EXPECT_TRUE(window->TV_KeyDown(Qt::Key_PageDown));
    EXPECT_EQ(treeBar.value(), std::min(treeBar.maximum(), treeFirst + std::max(1, treeBar.pageStep() - 1)));
    EXPECT_EQ(window->pctSBTV().thumbOffset(), ThumbForValue(treeBar.value(), treeBar.maximum(), track));
    EXPECT_GT(window->pctSBTV().thumbTop(), kThumbTop);
    EXPECT_FALSE(window->TV_KeyDown(Qt::Key_End));
    EXPECT_EQ(window->pctSBTV().thumbTop(), BottomThumbTop(track));
}

TEST_F(CatalogueWindow, TheTreeCorrectsTheListAfterKeysAndTheTracksScrollTheViews)
{
    using namespace browser::scrolling;
    // A key released in the tree re-lists the selected node when the list shows another.
    clickNode(QStringLiteral("#ABBA"));
    window->TV().selectNode(QStringLiteral("#COLDPLAY"));
    Q_EMIT window->TV().keyReleased(Qt::Key_Down, Qt::NoModifier);
    EXPECT_TRUE(window->tmrCorrectList.isActive());
    window->tmrCorrectList_Timer();
    EXPECT_EQ(paths(), QStringList{"/music/Coldplay/Yellow.mp3"});

    // A press on the tree's track scrolls the tree from the thumb.
    window->TV().expandNode(QStringLiteral("ByTitle"));
    window->TV().expandNode(QStringLiteral("ByArtist"));
    window->TV().expandNode(QStringLiteral("ByPath"));
    clickNode(QStringLiteral("ByTitle"));
    const int track = window->pctSBTV().trackHeight();
    window->pctSBTV_MouseDown(track);
    EXPECT_EQ(window->pctSBTV().thumbTop(), BottomThumbTop(track));
    EXPECT_GT(window->TV().verticalScrollBar()->value(), 0);
    window->pctSBTV_MouseDown(0);
    EXPECT_EQ(window->pctSBTV().thumbTop(), kThumbTop);
    EXPECT_EQ(window->TV().verticalScrollBar()->value(), 0);
    // The list's track moves its thumb even when every row fits.
    window->pctSBLV_MouseDown(track);
    EXPECT_EQ(window->pctSBLV().thumbTop(), BottomThumbTop(window->pctSBLV().trackHeight()));
}

TEST_F(CatalogueWindow, RefreshCollapsesTheTreeAndTheSkinColoursReachTheViews)
{
    window->TV().expandNode(QStringLiteral("ByArtist"));
    window->pctSBTV().setThumbTop(900);
    window->RefreshTree();
    for (qint32 i = 2; i <= window->TV().nodes().count(); ++i)
        EXPECT_FALSE(window->TV().nodes().nodeAt(i)->expanded);
    EXPECT_TRUE(window->TV().nodes().node(kRootKey)->expanded);
    EXPECT_EQ(window->pctSBTV().thumbTop(), browser::scrolling::kThumbTop);
    EXPECT_EQ(window->CantNodes, window->NumberOfNodes());

    window->SetTreeColor(1, QColor(1, 2, 3));
    window->SetTreeColor(2, QColor(4, 5, 6));
    EXPECT_EQ(window->TV().palette().color(QPalette::Base), QColor(1, 2, 3));
    EXPECT_EQ(window->TV().palette().color(QPalette::Text), QColor(4, 5, 6));
    EXPECT_FALSE(window->TV().verticalScrollBar()->isVisible());
    EXPECT_FALSE(window->LV().verticalScrollBar()->isVisible());
}

TEST_F(CatalogueWindow, AListingOfMoreThan32767RowsShowsEveryRow)
{
    // One artist, album and folder of 33,000 songs: past what a 16-bit row counter holds.
    constexpr int kSongs = 33000;
    std::vector<testing_support::Mp3Row> many;
    many.reserve(kSongs);
    for (int i = 1; i <= kSongs; ++i) {
        testing_support::Mp3Row r;
        r.Title = QStringLiteral("Song %1").arg(i, 5, 10, QLatin1Char('0'));
        r.Artist = QStringLiteral("Many");
        r.Album = QStringLiteral("Huge");
        r.Path = QStringLiteral("/music/Many/%1.mp3").arg(r.Title);
        many.push_back(r);
    }
    program.reset();
    ASSERT_TRUE(testing_support::addRows(catalogue, many));
    start();
    window = skin().CatalogueWindow();

    const QString first = QStringLiteral("/music/Many/Song 00001.mp3");
    const QString last = QStringLiteral("/music/Many/Song 33000.mp3");
    for (const QString &key : {QStringLiteral("#MANY"), QStringLiteral("~HUGE"), FolderKey(first)}) {
        clickNode(key);
        ASSERT_EQ(rows().count(), kSongs) << key.toStdString();
        QStringList listed = paths();
        EXPECT_EQ(listed.first(), first) << key.toStdString();
        EXPECT_EQ(listed.last(), last) << key.toStdString();
        EXPECT_EQ(listed.removeDuplicates(), 0) << key.toStdString();
    }

    // The skinned track reaches every part of the list: its middle shows rows
    // from the middle, its foot and End the last row.
    using namespace browser::scrolling;
    platform::KeyedListView &view = window->LV();
    const int track = window->pctSBLV().trackHeight();
    ASSERT_GT(view.verticalScrollBar()->maximum(), 0);
    const auto topRow = [&] { return view.rowAt(QPoint(1, 1)); };
    const auto inView = [&](int row) {
        const QRect r = view.visualRect(view.model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < view.viewport()->height();
    };
    window->pctSBLV_MouseDown(track / 2);
    EXPECT_GT(topRow(), kSongs / 4);
    EXPECT_LT(topRow(), kSongs * 3 / 4);
    window->pctSBLV_MouseDown(track);
    EXPECT_TRUE(inView(kSongs - 1));
    window->pctSBLV_MouseDown(0);
    EXPECT_EQ(topRow(), 0);
    EXPECT_FALSE(inView(kSongs - 1));
    EXPECT_TRUE(window->LV_KeyDown(Qt::Key_End));
    EXPECT_TRUE(inView(kSongs - 1));
    EXPECT_EQ(window->pctSBLV().thumbTop(), BottomThumbTop(track));
    EXPECT_TRUE(dialogs.prompts().empty());
}

// Browser with no catalogue to read: the file missing, a catalogue not made
// yet. It starts all the same, with the bare tree, and says nothing.
using NoCatalogue = browser_test::BrowserFixture;

TEST_F(NoCatalogue, BrowserStartsWithTheBareTreeAndNoMessage)
{
    const struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file at all
    } cases[] = {{"missing", std::nullopt}};
    for (const Case &c : cases) {
        ASSERT_TRUE(QFile::remove(catalogue) || !QFile::exists(catalogue));
        if (c.bytes) {
            QFile f(catalogue);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(*c.bytes) == c.bytes->size()) << c.name;
        }
        dialogs.allowUnscriptedMessages();
        start();
        EXPECT_TRUE(skin().isVisible()) << c.name;
        EXPECT_EQ(ended, 0) << c.name;
        frmBrowser *window = skin().CatalogueWindow();
        const platform::KeyedTreeModel &tree = window->TV().nodes();
        const platform::TreeNode *root = tree.node(kRootKey);
        ASSERT_NE(root, nullptr) << c.name;
        EXPECT_EQ(root->children.size(), 10u) << c.name;
        // Only the root, the ten groups and the two first-letter nodes: no value from anywhere.
        EXPECT_EQ(tree.count(), 13) << c.name;
        EXPECT_TRUE(tree.contains(kTitleFirstLetterKey)) << c.name;
        EXPECT_TRUE(tree.contains(kArtistFirstLetterKey)) << c.name;

        // Clicks list nothing harmful: a group its children, a grouping's first letters nothing.
        for (const QString &key : {QStringLiteral("ByArtist"), kTitleFirstLetterKey, QStringLiteral("ByList")}) {
            ASSERT_TRUE(window->TV().selectNode(key)) << c.name << " " << key.toStdString();
            Q_EMIT window->TV().nodeClick(key);
        }
        EXPECT_TRUE(dialogs.prompts().empty()) << c.name << ": " << dialogs.messages().join(u'|').toStdString();
        // Read only: a missing catalogue is not made, an empty one stays empty.
        EXPECT_EQ(QFile::exists(catalogue), c.bytes.has_value()) << c.name;
        if (c.bytes)
            EXPECT_EQ(QFileInfo(catalogue).size(), 0) << c.name;
        program.reset();
    }
}

// A catalogue that is there and cannot be read is told as the other
// programs tell it: an empty file, no database, gets the question a damaged
// one gets; one this user may not read, its reason. Browser starts all the
// same with the bare tree, and the file stays as it was, nothing beside it.
TEST_F(NoCatalogue, ACatalogueThatIsThereAndCannotBeReadIsTold)
{
    const struct Case {
        const char *name;
        QFile::Permissions mode; // none: no one may read it
        const char *told;        // the start of what is told
        bool damaged;            // told as a damaged file
    } cases[] = {
        {"an empty file", QFile::ReadOwner | QFile::WriteOwner, "You're database is corrupted.", true},
        {"a file this user may not read", {}, "The catalogue \"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(catalogue);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        ASSERT_TRUE(QFile::setPermissions(catalogue, c.mode));
        const QStringList beside = QDir(QFileInfo(catalogue).path()).entryList(QDir::Files, QDir::Name);
        const size_t asked = dialogs.prompts().size();
        {
            // Root reads any file: the modes are made to count for it too.
            testing_support::PermissionChecks checks;
            ASSERT_TRUE(checks.active());
            dialogs.answer(c.damaged ? platform::vbNo : platform::vbOK);
            start();
        }
        ASSERT_EQ(dialogs.prompts().size(), asked + 1) << dialogs.messages().join(u'|').toStdString();
        const testing_support::Prompt &told = dialogs.prompts().back();
        EXPECT_TRUE(told.text.startsWith(QString::fromUtf8(c.told))) << told.text.toStdString();
        EXPECT_EQ(told.title == QStringLiteral("Corrupted file"), c.damaged) << told.title.toStdString();
        if (!c.damaged) {
            EXPECT_TRUE(told.text.contains(QLatin1String("ermission denied"))) << told.text.toStdString();
        }
        EXPECT_TRUE(shell.calls().empty());
        EXPECT_TRUE(skin().isVisible());
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(skin().CatalogueWindow()->TV().nodes().count(), 13) << "the root, the groups and the first-letter nodes";
        program.reset();
        ado::closeIdleDatabases();
        ASSERT_TRUE(QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(QFileInfo(catalogue).size(), 0) << "the catalogue was changed";
        EXPECT_EQ(QDir(QFileInfo(catalogue).path()).entryList(QDir::Files, QDir::Name), beside);
    }
}

// Browser only reads: a catalogue this user may not write, in a folder this
// user may not write, is read without a word.
TEST_F(NoCatalogue, ACatalogueThisUserMayNotWriteIsReadWithoutAWord)
{
    ASSERT_TRUE(testing_support::addRows(catalogue, testing_support::numberedRows(3)));
    ado::closeIdleDatabases();
    const QString folder = QFileInfo(catalogue).path();
    const QFile::Permissions folderMode = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(catalogue, QFile::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        testing_support::PermissionChecks checks; // root too
        ASSERT_TRUE(checks.active());
        start();
        EXPECT_TRUE(dialogs.prompts().empty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(skin().CatalogueWindow()->TV().nodes().contains(QStringLiteral("#ARTIST 0")));
        program.reset();
        ado::closeIdleDatabases();
    }
    ASSERT_TRUE(QFile::setPermissions(folder, folderMode));
    ASSERT_TRUE(QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner));
}

// A catalogue file of random bytes gets the question the other programs ask
// of it; Browser starts all the same with the bare tree, and the file stays
// byte for byte as it was, with nothing written beside it.
TEST_F(NoCatalogue, AFileThatIsNoDatabaseIsAskedAboutAndLeftAsItIs)
{
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(26);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    for (const int answer : {platform::vbNo, platform::vbYes}) {
        SCOPED_TRACE(answer);
        {
            QFile f(catalogue);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(garbage) == garbage.size());
        }
        const QStringList beside = QDir(QFileInfo(catalogue).path()).entryList(QDir::Files, QDir::Name);
        const size_t asked = dialogs.prompts().size();
        const size_t opened = shell.calls().size();
        dialogs.answer(answer);
        start();
        ASSERT_EQ(dialogs.prompts().size(), asked + 1) << dialogs.messages().join(u'|').toStdString();
        const testing_support::Prompt &question = dialogs.prompts().back();
        EXPECT_EQ(question.title, QStringLiteral("Corrupted file"));
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("You're database is corrupted.")))
            << question.text.toStdString();
        EXPECT_EQ(question.style & 7, platform::vbYesNo);
        ASSERT_EQ(shell.calls().size(), opened + (answer == platform::vbYes ? 1 : 0));
        if (answer == platform::vbYes) {
            EXPECT_EQ(shell.calls().back().url,
                      QUrl(QStringLiteral("https://tunekit.example.org/Tunedeck/downloads.asp")));
        }
        EXPECT_TRUE(skin().isVisible());
        EXPECT_EQ(ended, 0);
        const platform::KeyedTreeModel &tree = skin().CatalogueWindow()->TV().nodes();
        EXPECT_EQ(tree.count(), 13) << "the root, the groups and the first-letter nodes";
        // A skin change loads the window again and asks nothing more.
        skin().ChangeSkin(QString());
        EXPECT_EQ(dialogs.prompts().size(), asked + 1) << dialogs.messages().join(u'|').toStdString();
        program.reset();
        ado::closeIdleDatabases();
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == garbage) << "the catalogue was changed";
        EXPECT_EQ(QDir(QFileInfo(catalogue).path()).entryList(QDir::Files, QDir::Name), beside);
    }
}

} // namespace

// The group nodes in the language chosen in Tunedeck: Browser's own words
// ("By", the CD and artist-and-album words of "FolderGroups"), the column
// headers, the first-letter nodes; never Tunedeck's "By $Field$" pattern.
class TranslatedTree : public browser_test::BrowserFixture {
protected:
    void TearDown() override
    {
        BrowserFixture::TearDown();
        SetLanguageFilePath(QString());
    }
};

TEST_F(TranslatedTree, GroupNodesTakeBrowsersWordsFromTheLanguageFile)
{
    home.write(QStringLiteral("app/Español.wlg"),
               "[FolderGroups]\r\nBy=Por\r\nByField=Nunca $Field$\r\nCD=Disco\r\nArtist=Intérprete\r\n"
               "Album=Por Álbum\r\n"
               "[ColumnHeaders]\r\nTitle=Título\r\nArtist=Artista\r\nPath=Carpeta\r\nPlayLists=Listas\r\nCD=Nunca\r\n"
               "[Nodes]\r\nFirstLetter=Primera letra\r\n");
    struct Case { const char *key; const char *english; const char *spanish; };
    const Case cases[] = {
        {"ByTitle", "By Title", "Por Título"},
        {"ByTitleFirstLetter", "First letter", "Primera letra"},
        {"ByArtist", "By Artist", "Por Artista"},
        {"ByArtistFirstLetter", "First letter", "Primera letra"},
        {"ByAlbum", "By Album", "Por Album"}, // no header for it in the file
        {"ByArtistAndAlbum", "By Artist & Album", "Por Intérprete & Álbum"},
        {"ByCD", "By CD", "Por Disco"},
        {"ByPath", "By Path", "Por Carpeta"},
        {"ByList", "PlayLists", "Listas"},
    };
    for (const bool spanish : {false, true}) {
        if (spanish)
            platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, QStringLiteral("Español.wlg"));
        start();
        const platform::KeyedTreeModel &tree = skin().CatalogueWindow()->TV().nodes();
        for (const Case &c : cases) {
            const platform::TreeNode *node = tree.node(QString::fromLatin1(c.key));
            ASSERT_NE(node, nullptr) << c.key;
            EXPECT_EQ(node->text, QString::fromUtf8(spanish ? c.spanish : c.english)) << c.key;
        }
        program.reset();
    }
}

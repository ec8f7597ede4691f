// Opening nodes and rows on the fixture catalogue: the statement and its
// values, the rows, columns, pane title, address and status of each kind of
// node; the lists hand-over; playing; the fill guard and the correction timer.
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>

#include "browse_window.h"
#include "catalogue/ui/activation.h"
#include "platform/eventloop.h"
#include "support/recording_shell.h"

using namespace browse_fixture;
using G = GroupField;

namespace {

// Joins the two halves of an artist-and-album key, as in "ZED" + US + "GREATEST HITS", so the
// tests follow the separator the code defines instead of repeating it.
const QString US = QString(kAlbumKeySeparator);
// The column keys expected, in this order, wherever songs are listed. Node lists, playlists and
// the empty-CD warning have shorter sets of their own.
const QStringList kTen = {"Icon", "Title", "Artist", "Album", "Year", "Comment", "Genre", "Label", "Path", "Non"};

// Takes the list by value, so the caller's order is untouched. Sorting both sides of a comparison
// ignores order but still catches a missing, extra or repeated row.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// Calls NodeStatement directly, without a window or database, so both the SQL text and the bound
// values are pinned exactly.
TEST(NodeStatement, EachFieldHasItsStatementAndLiteralValues)
{
    // Both %1 markers are filled by one arg() call with the same column name. The doubled
    // backslash is C++ escaping: the SQL itself holds a single backslash as its escape character.
    const QString like = QStringLiteral("SELECT *\rFROM MP3s\rWHERE %1 LIKE ? ESCAPE '\\'\rORDER BY [%1]");
    // The column decides where wildcards go. A title matches from its start, so "HELP" binds
    // "HELP%"; an artist matches anywhere, so the value gets a % on both sides; album, year,
    // comment and genre get none. Marks in the value itself are escaped first: "100% _PURE_"
    // becomes "100\% \_PURE\_", and only then is the closing wildcard added.
    const struct {
        G field;
        // artist and album matter for the artist-and-album grouping, whose statement binds "Zed"
        // and "Greatest Hits" as passed here and not the upper-case halves of the key.
        QString value, artist, album;
        QString sql;
        QVariantList values;
        // True when the statement is the name of a saved query, as with SEL_ByPath, and not SQL
        // text.
        bool saved;
    } cases[] = {
        {G::Title, "HELP", {}, {}, like.arg("Title"), {"HELP%"}, false},
        {G::Title, "100% _PURE_", {}, {}, like.arg("Title"), {"100\\% \\_PURE\\_%"}, false},
        {G::Artist, "AC\\DC", {}, {}, like.arg("Artist"), {"%AC\\\\DC%"}, false},
        {G::Album, "GREATEST HITS", {}, {}, like.arg("Album"), {"GREATEST HITS"}, false},
        {G::Year, "1976", {}, {}, like.arg("Year"), {"1976"}, false},
        {G::Comment, "50%", {}, {}, like.arg("Comment"), {"50\\%"}, false},
        {G::Genre, "ROCK", {}, {}, like.arg("Genre"), {"ROCK"}, false},
        // An empty value lists the rows without one.
        {G::Title, "", {}, {}, "SELECT *\rFROM MP3s\rWHERE (Title = ? OR Title IS NULL)\rORDER BY [Title]", {""}, false},
        {G::Artist, "", {}, {}, "SELECT *\rFROM MP3s\rWHERE (Artist = ? OR Artist IS NULL)\rORDER BY [Artist]", {""}, false},
        {G::ArtistAndAlbum, "ZED" + US + "GREATEST HITS", "Zed", "Greatest Hits",
         "SELECT *\rFROM MP3s\rWHERE Artist = ? AND Album = ?\rORDER BY [Title]", {"Zed", "Greatest Hits"}, false},
        {G::CD, "12", {}, {}, "SELECT *\rFROM MP3s\rWHERE Disk_Label = ?\rORDER BY [Title]", {qint64(12)}, false},
        // The folder's files, those of its sub-folders left out; the folder's own "%" and "_" are literal.
        {G::Path, "/music/a_b%/", {}, {}, "SEL_ByPath", {"/music/a\\_b\\%/%", "/music/a\\_b\\%/%/%"},
         true},
    };
    for (const auto &c : cases) {
        const std::optional<ListQuery> s = NodeStatement(c.field, c.value, c.artist, c.album);
        // Must be an ASSERT: the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(s) << c.value.toStdString();
        EXPECT_EQ(s->statement, c.sql) << c.value.toStdString();
        EXPECT_EQ(s->values, c.values) << c.value.toStdString();
        EXPECT_EQ(s->savedQuery, c.saved) << c.value.toStdString();
    }
    // Playlists come from files and have no statement, so callers must be ready for an empty
    // optional.
    EXPECT_FALSE(NodeStatement(G::List, QStringLiteral("Mix")));
}

// Adds nothing to BrowseWindow; it gives these tests a suite name of their own.
class ActivationTest : public BrowseWindow {};

// Opens one node after another in the same window, so each case also shows that the previous
// listing's columns, caption and address were replaced.
TEST_F(ActivationTest, EachKindOfNodeListsItsRowsWithColumnsTitleAddressAndStatus)
{
    const struct {
        QString key;
        QStringList rows; // row keys, in any order where the query's order ties
        QStringList columns;
        QString caption, address, status;
        // Expected both as the value handed to listsCommand and as whether LastListSQL is kept;
        // the two must agree for every node.
        bool lists;
    } cases[] = {
        {"@HELP", {"//music/Beatles/Help.mp3", "//music/Beatles/Live/Help (live).mp3"}, kTen, "Help",
         "MP3\\By Title\\Help", "2 items.", true},
        // "%" and "_" of a title are no wildcards: "100 XPure!" is not listed.
        {"@100% _PURE_", {"//music/Zed/100% _Pure_.mp3"}, kTen, "100% _Pure_", "MP3\\By Title\\100% _Pure_",
         "1 item.", true},
        {"@Y", {"//music/Coldplay/Yellow.mp3", "//music/Beatles/Yesterday.mp3", "//music/beatles/yesterday.mp3"}, kTen,
         "Y", "MP3\\By Title\\First letter\\Y", "3 items.", true},
        // Empty and missing titles.
        {"@", {"//music/Unknown/track01.mp3", "//music/Unknown/track02.mp3"}, kTen, "",
         "MP3\\By Title\\First letter\\", "2 items.", true},
        // A first letter of the artists lists every artist holding it.
        {"#A",
         {"//music/beatles/yesterday.mp3", "//music/Abba/Dancing Queen.mp3", "//music/Abba/A.mp3",
          "//music/Coldplay/Yellow.mp3", "//music/Eagles/Eden.mp3", "//music/Édith/Été.mp3", "//music/Beatles/Yesterday.mp3",
          "//music/Beatles/Help.mp3", "//music/Beatles/Live/Help (live).mp3"},
         kTen, "A", "MP3\\By Artist\\First letter\\A", "9 items.", true},
        {"#ZED", {"//music/Zed/100 XPure!.mp3", "//music/Zed/100% _Pure_.mp3"}, kTen, "Zed", "MP3\\By Artist\\Zed",
         "2 items.", true},
        {"~GREATEST HITS",
         {"//music/Zed/100% _Pure_.mp3", "//music/Zed/100 XPure!.mp3", "//music/Abba/Dancing Queen.mp3"}, kTen,
         "Greatest Hits", "MP3\\By Album\\Greatest Hits", "3 items.", true},
        // An album under one of its two artists lists that artist's songs only.
        {"ÇZED" + US + "GREATEST HITS", {"//music/Zed/100 XPure!.mp3", "//music/Zed/100% _Pure_.mp3"}, kTen,
         "Greatest Hits", "MP3\\By Artist & Album\\Zed\\Greatest Hits", "2 items.", true},
        {"ÇABBA" + US + "GREATEST HITS", {"//music/Abba/Dancing Queen.mp3"}, kTen, "Greatest Hits",
         "MP3\\By Artist & Album\\ABBA\\Greatest Hits", "1 item.", true},
        {"?1976", {"//music/Abba/Dancing Queen.mp3", "//music/Abba/A.mp3", "//music/Eagles/Eden.mp3"}, kTen, "1976",
         "MP3\\By Year\\1976", "3 items.", true},
        {"!BOOTLEG", {"//music/Beatles/Live/Help (live).mp3"}, kTen, "bootleg", "MP3\\By Comment\\bootleg", "1 item.",
         true},
        {"¡CHANSON", {"//music/Édith/Été.mp3"}, kTen, "Chanson", "MP3\\By Genre\\Chanson", "1 item.", true},
        {"(1", {"//music/Coldplay/Yellow.mp3"}, kTen, "Coldplay CD", "MP3\\By CD\\Coldplay CD", "1 item.", true},
        // A CD without files: the warning row alone.
        {"(3", {"/0"}, {"Icon", "Warning"}, "Empty CD", "MP3\\By CD\\Empty CD", "1 item.", false},
        // A folder lists its own files, with case, not those of its sub-folders.
        {"¿/music/Beatles/", {"//music/Beatles/Yesterday.mp3", "//music/Beatles/Help.mp3"}, kTen, "Beatles",
         "MP3\\By Path\\Beatles", "2 items.", true},
        {"¿/music/beatles/", {"//music/beatles/yesterday.mp3"}, kTen, "beatles", "MP3\\By Path\\beatles", "1 item.",
         true},
        {"¿/music/Beatles/Live/", {"//music/Beatles/Live/Help (live).mp3"}, kTen, "Live", "MP3\\By Path\\Live",
         "1 item.", true},
        // Group nodes and artists of the artist-and-album grouping list their child nodes.
        {"ByCD", {"(2", "(1", "(3"}, {"Icon", "Title"}, "By CD", "MP3\\By CD", "3 items.", false},
        {"ByTitleFirstLetter", {"@", "@1", "@A", "@D", "@E", "@É", "@H", "@L", "@Y"}, {"Icon", "Title"},
         "By TitleFirstLetter", "MP3\\By Title\\First letter", "9 items.", false},
        {"$ZED", {"ÇZED" + US + "GREATEST HITS"}, {"Icon", "Title"}, "Zed", "MP3\\By Artist & Album\\Zed", "1 item.",
         false},
        {"ByComment", {"!BOOTLEG", "!DEBUT"}, {"Icon", "Title"}, "By Comment", "MP3\\By Comment", "2 items.", false},
        // A playlist's entries.
        {"&Mix", {"/0", "/1"}, {"Icon", "Denomination", "Path", "Non"}, "Mix", "MP3\\PlayLists\\Mix", "2 items.",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Status and lists command are cleared before each open. Several cases expect the same
        // text, such as "2 items.", and a value left over from the case before would otherwise
        // pass for a fresh one.
        status.clear();
        listsCommand.reset();
        open(c.key);
        EXPECT_EQ(sorted(rowKeys()), sorted(c.rows));
        // Unlike the rows, the columns are compared in order.
        EXPECT_EQ(columnKeys(), c.columns);
        EXPECT_EQ(browsing->pane->folderCaption(), c.caption);
        EXPECT_EQ(WEPath.text(), c.address);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(listsCommand, std::optional<bool>(c.lists));
        EXPECT_EQ(browsing->state.LastListSQL.has_value(), c.lists);
        EXPECT_FALSE(fileCommands);
        // A new listing shows no item in the pane until a row is chosen.
        EXPECT_EQ(browsing->pane->WebItemName->text(), QString());
        EXPECT_EQ(browsing->pane->lblInfo->text(), QString());
    }
    // None of these openings may raise a message box, not even the CD without files, which reports
    // through a row instead.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ActivationTest, RowsComeInQueryOrderWithTheirCellsAndLabels)
{
    // Another listing is opened first, so the exact comparison below would also show rows left
    // behind by it.
    open(QStringLiteral("#ABBA"));
    open(QStringLiteral("@Y"));
    EXPECT_EQ(rowKeys(), QStringList({"//music/Coldplay/Yellow.mp3", "//music/Beatles/Yesterday.mp3",
                                      "//music/beatles/yesterday.mp3"}));
    // The order checked above has to come from the query: the list's own sorting must be off, or
    // it would rearrange the rows.
    EXPECT_FALSE(LV.sorted());
    const struct {
        QString row, column, text;
    } cells[] = {
        {"//music/Coldplay/Yellow.mp3", "Title", "Yellow"},
        {"//music/Coldplay/Yellow.mp3", "Artist", "Coldplay"},
        {"//music/Coldplay/Yellow.mp3", "Year", "2000"},
        {"//music/Coldplay/Yellow.mp3", "Comment", "debut"},
        {"//music/Coldplay/Yellow.mp3", "Label", "Coldplay CD"}, // the CD's description
        {"//music/Coldplay/Yellow.mp3", "Path", "/music/Coldplay/Yellow.mp3"},
        {"//music/Coldplay/Yellow.mp3", "Non", "<none>"},
        {"//music/Beatles/Yesterday.mp3", "Label", ""},
        {"//music/beatles/yesterday.mp3", "Artist", " the beatles "},
    };
    // The row and column are added to the message because a failure inside the loop would not
    // otherwise tell which cell was wrong.
    for (const auto &c : cells)
        EXPECT_EQ(cell(c.row, c.column), c.text) << c.row.toStdString() << " " << c.column.toStdString();

    // A CD no longer in the collection shows the raw value; missing values are empty cells.
    open(QStringLiteral("#NOBODY"));
    EXPECT_EQ(cell(QStringLiteral("//media/cdrom/Lost.mp3"), QStringLiteral("Label")), QStringLiteral("99"));
    open(QStringLiteral("@"));
    EXPECT_EQ(cell(QStringLiteral("//music/Unknown/track02.mp3"), QStringLiteral("Title")), QString());
    EXPECT_EQ(cell(QStringLiteral("//music/Unknown/track02.mp3"), QStringLiteral("Label")), QString());
    // The duplicated entry is one row.
    open(QStringLiteral("¿/music/Beatles/"));
    EXPECT_EQ(LV.rows().count(), 2);
}

// Two ways of opening nothing: the root node, and an activation with no current node. Both must
// keep the two rows of the artist opened first, and the root must not touch the address either.
TEST_F(ActivationTest, TheRootAndAMissingSelectionLeaveTheListAsItWas)
{
    open(QStringLiteral("#ZED"));
    open(QStringLiteral("MP3s"));
    EXPECT_EQ(LV.rows().count(), 2);
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Artist\\Zed"));
    // An invalid index clears the current node, so ItemClick is called here with nothing selected
    // in the tree.
    TV.setCurrentIndex({});
    browsing->activation.ItemClick();
    EXPECT_EQ(LV.rows().count(), 2);
}

// Follows openRow through its outcomes: a row that stands for a node opens it, a song row plays,
// and a row with neither a file nor a living node does nothing.
TEST_F(ActivationTest, RowsOfNodesOpenLikeTheirNodesAndFileRowsPlay)
{
    open(QStringLiteral("ByArtist"));
    openRow(QStringLiteral("#ZED"));
    EXPECT_EQ(LV.rows().count(), 2);
    EXPECT_EQ(browsing->pane->folderCaption(), QStringLiteral("Zed"));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Artist\\Zed"));
    EXPECT_EQ(browsing->pane->iconKey(), QStringLiteral("MP3"));

    // A value row opens with the tree showing no node at all.
    open(QStringLiteral("ByAlbum"));
    // With no node current, the grouping and value can come only from the row's key, "~GREATEST
    // HITS".
    TV.setCurrentIndex({});
    openRow(QStringLiteral("~GREATEST HITS"));
    EXPECT_EQ(LV.rows().count(), 3);
    EXPECT_EQ(status, QStringLiteral("3 items."));

    // Album rows of an artist open through their node's texts.
    open(QStringLiteral("$ZED"));
    openRow(QStringLiteral("ÇZED") + US + QStringLiteral("GREATEST HITS"));
    EXPECT_EQ(LV.rows().count(), 2);

    openRow(QStringLiteral("//music/Zed/100 XPure!.mp3"));
    // A song row's key is "/" followed by the path, so "//music/Zed/100 XPure!.mp3" has to be
    // played as "/music/Zed/100 XPure!.mp3".
    EXPECT_EQ(played, QStringList{QStringLiteral("/music/Zed/100 XPure!.mp3")});
    EXPECT_EQ(playedFrom, &LV);
    // Playing leaves the list's statement as it was.
    EXPECT_TRUE(browsing->state.LastListSQL.has_value());

    // The "No items found." row plays nothing.
    open(QStringLiteral("(3"));
    openRow(QStringLiteral("/0"));
    // played gathers over the whole test, so a size still at 1 means the warning row added nothing
    // to the song played above.
    EXPECT_EQ(played.size(), 1);

    // A row of a node the tree no longer has opens nothing.
    open(QStringLiteral("ByGenre"));
    // Reloading the tree without the genre grouping removes its nodes while the list goes on
    // showing their rows, which leaves "¡ROCK" pointing at nothing.
    browsing->tree.setGroupingOn(G::Genre, false);
    ASSERT_TRUE(browsing->tree.LoadTreeView(QStringLiteral("Genre")));
    openRow(QStringLiteral("¡ROCK"));
    EXPECT_EQ(columnKeys(), QStringList({"Icon", "Title"}));
    EXPECT_EQ(LV.rows().count(), 3);
}

TEST_F(ActivationTest, TheListsHandOverListsExactlyTheRowsTheListShows)
{
    // Every catalogue node: its kept statement, handed to the list generator,
    // fills the print table with the rows the list shows, no more and no fewer.
    testing_support::RecordingShell shell;
    QStringList opened;
    // nodeAt counts from 1, so the loop includes count() itself.
    for (qint32 i = 1; i <= TV.nodes().count(); ++i) {
        const platform::TreeNode *node = TV.nodes().nodeAt(i);
        const std::optional<G> field = FieldOfKey(node->key);
        // Nodes whose key gives no field and playlist nodes have no catalogue statement to hand
        // over.
        if (!field || *field == G::List)
            continue;
        SCOPED_TRACE(node->key.toStdString());
        open(node->key);
        QStringList listed;
        for (int r = 0; r < LV.rows().count(); ++r)
            listed << LV.rows().cell(r, QStringLiteral("Path")).value_or(QString());
        // Rows without a path, such as child nodes or the empty-CD warning, name no song and
        // cannot appear in the print table.
        listed.removeAll(QString());
        // A copy, so what is handed over is the statement as it stood after this opening.
        const std::optional<ListQuery> kept = browsing->state.LastListSQL;
        if (!kept) {
            // The reverse rule: where no statement is kept, the list must not be showing any
            // songs.
            EXPECT_TRUE(listed.isEmpty());
            continue;
        }
        // node is read again after open, so this loop relies on opening leaving the tree's nodes
        // in place.
        opened << node->key;
        QString reason;
        ASSERT_TRUE(SendToListGenerator(ADO, *kept, &reason)) << reason.toStdString();
        QStringList printed;
        // The table is read back after each hand-over. Rows left from an earlier node would appear
        // in printed and fail the comparison, so the generator has to replace the contents, not
        // add to them.
        const SQLResult rows = ADO.ExecuteSQL(QStringLiteral("SELECT Path FROM [Lists To Print]"), SQLSelect);
        for (auto r = rows.recordset(); r && !r->Eof(); r->MoveNext())
            printed << r->Value(0).toString();
        printed.removeDuplicates(); // the duplicated entry is one row of the list
        EXPECT_EQ(sorted(printed), sorted(listed));
    }
    // Keeps the test from passing emptily if nodes stopped keeping statements and the loop skipped
    // them. The two keys below make sure that escaped title marks and the saved folder query were
    // among those tried.
    EXPECT_GE(opened.size(), 40);
    EXPECT_TRUE(opened.contains(QStringLiteral("@100% _PURE_")));
    EXPECT_TRUE(opened.contains(QStringLiteral("¿/music/Zed/")));
    // One shell call for each hand-over, no more. The check is an ASSERT because back() needs a
    // recorded call.
    ASSERT_EQ(shell.calls().size(), size_t(opened.size()));
    EXPECT_EQ(shell.calls().back().arguments, QStringList{QStringLiteral("ListsToPrint")});
}

// Alternates listings that keep a statement with ones that must drop it: a group node, a playlist,
// a CD without files and an artist's albums. A stale statement would let the lists print songs
// that are no longer shown.
TEST_F(ActivationTest, OnlyACatalogueListingThatFilledTheListKeepsItsStatement)
{
    const std::optional<ListQuery> help = NodeStatement(G::Title, QStringLiteral("HELP"));
    ASSERT_TRUE(help);
    const struct {
        QString key;
        bool kept;
    } steps[] = {
        {"@HELP", true},  {"ByTitle", false}, {"@HELP", true}, {"&Mix", false},        {"@HELP", true},
        {"(3", false},    {"@HELP", true},    {"$ZED", false}, {"¿/music/Zed/", true},
    };
    for (const auto &s : steps) {
        open(s.key);
        EXPECT_EQ(listsCommand, std::optional<bool>(s.kept)) << s.key.toStdString();
        // Returning to the same node must give the same statement and values again, whatever was
        // opened in between.
        if (s.key == QLatin1String("@HELP")) {
            ASSERT_TRUE(browsing->state.LastListSQL) << s.key.toStdString();
            EXPECT_EQ(browsing->state.LastListSQL->statement, help->statement);
            EXPECT_EQ(browsing->state.LastListSQL->values, help->values);
        }
    }
    ASSERT_TRUE(browsing->state.LastListSQL);
    EXPECT_EQ(browsing->state.LastListSQL->statement, QStringLiteral("SEL_ByPath"));
    EXPECT_TRUE(browsing->state.LastListSQL->savedQuery);
    // The first pattern takes in everything below the folder, and the second matches paths with a
    // further "/", which are the sub-folders' files to leave out.
    EXPECT_EQ(browsing->state.LastListSQL->values, QVariantList({"/music/Zed/%", "/music/Zed/%/%"}));

    // A listing whose statement fails keeps nothing and shows no rows.
    open(QStringLiteral("@HELP"));
    // Renaming the table makes the next listing's query fail, while the tree already loaded can
    // still be used to open a node.
    testing_support::valueFromOutside(file, QStringLiteral("ALTER TABLE MP3s RENAME TO Gone"));
    open(QStringLiteral("@YELLOW"));
    EXPECT_EQ(listsCommand, std::optional<bool>(false));
    EXPECT_FALSE(browsing->state.LastListSQL);
    EXPECT_EQ(LV.rows().count(), 0);
    // The columns are laid out even though the query failed, so the user sees an empty song list
    // and not the previous one.
    EXPECT_EQ(columnKeys(), kTen);
    EXPECT_EQ(status, QStringLiteral("0 items."));
}

TEST_F(ActivationTest, AClickDuringAFillIsDroppedAndTheCorrectionTimerPutsTheListRight)
{
    EXPECT_EQ(browsing->activation.tmrCorrectList.interval(), 250);
    EXPECT_TRUE(browsing->activation.tmrCorrectList.isSingleShot());
    open(QStringLiteral("@YELLOW"));
    // The user moves on while the next fill lets the event loop run: the
    // click waits for the yield of the fill itself.
    int clicks = 0;
    // The lambda holds itself by reference so that it can post itself again. click and clicks must
    // therefore outlive any pending timer, which the check that it ran once confirms.
    std::function<void()> click = [&] {
        // A count of zero means no fill is under way yet. Clicking now would be an ordinary
        // opening, so the lambda waits for another turn of the event loop.
        if (browsing->state.ListFillCount == 0) {
            QTimer::singleShot(0, &LV, click);
            return;
        }
        ++clicks;
        TV.selectNode(QStringLiteral("@HELP"));
        // Called inside the running fill: the tree's selection moves to "@HELP", but the request
        // to list it is dropped.
        browsing->activation.TV_NodeClick(QStringLiteral("@HELP"));
    };
    // Posted before open, so that it is already waiting when the fill first yields.
    QTimer::singleShot(0, &LV, click);
    open(QStringLiteral("@EDEN"));
    ASSERT_EQ(clicks, 1);
    EXPECT_EQ(browsing->state.ListFillCount, 0);
    // List and tree now disagree: the rows are those of "@EDEN" while "@HELP" is selected. This is
    // the state the correction timer exists to repair.
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("//music/Eagles/Eden.mp3")});
    EXPECT_EQ(TV.selectedKey(), QStringLiteral("@HELP"));

    // The key release in the tree restarts the timer; its check opens the node again.
    browsing->activation.TV_KeyUp();
    EXPECT_TRUE(browsing->activation.tmrCorrectList.isActive());
    // The handler is called directly instead of waiting out the 250 ms. It also has to stop the
    // timer, or the pending shot would repeat the check.
    browsing->activation.tmrCorrectList_Timer();
    EXPECT_FALSE(browsing->activation.tmrCorrectList.isActive());
    EXPECT_EQ(rowKeys(), QStringList({"//music/Beatles/Help.mp3", "//music/Beatles/Live/Help (live).mp3"}));

    // A list that matches is left alone: no new fill.
    QSignalSpy resets(&LV.rows(), &QAbstractItemModel::modelReset);
    browsing->activation.tmrCorrectList_Timer();
    EXPECT_EQ(resets.count(), 0);

    // Keys released elsewhere last: no check.
    browsing->state.LastKeyedTree = false;
    // Selects a node that does not match the list, so only the cleared LastKeyedTree can be what
    // holds the check back.
    TV.selectNode(QStringLiteral("@YELLOW"));
    browsing->activation.tmrCorrectList_Timer();
    EXPECT_EQ(resets.count(), 0);
}

// The comparison is between the node's text and the Title cell of the first row, with case: "Help"
// matches "@HELP", while "help" asks for a correction although it would match the key in upper
// case. An empty list is never corrected, nor are group nodes and the root, which name no value to
// compare.
TEST(ListNeedsCorrection, ComparesTheFirstRowWithTheSelectedNode)
{
    platform::KeyedTreeModel tree;
    // Parents are added before their children, because each add names its parent by key.
    tree.add({}, kRootKey, kRootText);
    tree.add(kRootKey, QStringLiteral("ByTitle"), QStringLiteral("By Title"));
    tree.add(QStringLiteral("ByTitle"), QStringLiteral("ByTitleFirstLetter"), QStringLiteral("First letter"));
    tree.add(QStringLiteral("ByTitleFirstLetter"), QStringLiteral("@H"), QStringLiteral("H"));
    tree.add(QStringLiteral("ByTitle"), QStringLiteral("@HELP"), QStringLiteral("Help"));
    tree.add(QStringLiteral("ByTitle"), QStringLiteral("@ÉTÉ"), QStringLiteral("Été"));
    const struct {
        QString selected, firstTitle;
        bool empty;
        bool correct;
    } cases[] = {
        {"@HELP", "Help", false, false},  {"@HELP", "Yellow", false, true}, {"@HELP", "help", false, true},
        {"@ÉTÉ", "Été", false, false},    {"@ÉTÉ", "Eden", false, true},    {"@HELP", "", true, false},
        {"ByTitle", "Yellow", false, false}, {"MP3s", "Yellow", false, false},
        // A first-letter node's grouping names no column of the list.
        {"@H", "Yellow", false, false},
    };
    for (const auto &c : cases) {
        platform::KeyedListModel list;
        list.setColumns({{"Icon", "", 450}, {"Title", "Title", 2400}});
        // With empty set no row is added at all, which differs from a row whose title is blank.
        if (!c.empty)
            list.setCell(list.addRow(QStringLiteral("/x")), QStringLiteral("Title"), c.firstTitle);
        EXPECT_EQ(ListNeedsCorrection(tree, c.selected, list), c.correct)
            << c.selected.toStdString() << " " << c.firstTitle.toStdString();
    }
}

// Expanding or collapsing also moves the selection, and the activation that follows would replace
// the list unasked. The marks absorb exactly one such activation.
TEST_F(ActivationTest, ExpandAndCollapseMarksStopTheNextActivationFromTheTree)
{
    open(QStringLiteral("@YELLOW"));
    // Expanding selects the node and marks it: the activation after the key release only clears the mark.
    TV.nodes().setExpanded(QStringLiteral("ByArtist"), true);
    EXPECT_EQ(TV.selectedKey(), QStringLiteral("ByArtist"));
    EXPECT_TRUE(browsing->state.NodeExpanded);
    browsing->activation.ItemClick();
    EXPECT_FALSE(browsing->state.NodeExpanded);
    // The rows are still those of "@YELLOW", although "ByArtist" is now the selected node.
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("//music/Coldplay/Yellow.mp3")});

    // After a collapse, opening a collapsed node that has children only clears the mark.
    TV.nodes().setExpanded(QStringLiteral("ByArtist"), false);
    EXPECT_TRUE(browsing->state.NodeCollapsed);
    browsing->activation.ItemClick();
    EXPECT_FALSE(browsing->state.NodeCollapsed);
    EXPECT_EQ(LV.rows().count(), 1);
    // The mark is used up, so the same call on the same node now opens it and the columns change
    // to those of a node list.
    browsing->activation.ItemClick();
    EXPECT_EQ(columnKeys(), QStringList({"Icon", "Title"}));

    // A node click clears the expansion mark and opens the node.
    TV.nodes().setExpanded(QStringLiteral("ByYear"), true);
    // A click is a deliberate choice of the node, so unlike ItemClick it opens at once, even with
    // the expansion mark set.
    browsing->activation.TV_NodeClick(QStringLiteral("ByYear"));
    EXPECT_EQ(LV.rows().count(), 6);
}

// Relative entries are joined to the playlist's folder without resolving "..", so
// "../music/Coldplay/Yellow.mp3" keeps its dots; absolute entries stay as they are. Titles such as
// "sub/One" and "/abs/Three" are the entry without its extension, whichever case that is in.
TEST_F(ActivationTest, PlaylistsInEachLineEndStyleAndEncodingListTheirEntries)
{
    const QString music = home.path() + QStringLiteral("/music/");
    const QString lists = home.path() + QStringLiteral("/lists/");
    const struct {
        QString key;
        QStringList titles, paths;
    } cases[] = {
        {"&Mix",
         {"The Beatles - Yesterday", "Coldplay - Yellow"},
         {music + "Beatles/Yesterday.mp3", lists + "../music/Coldplay/Yellow.mp3"}},
        {"&Plain", {"sub/One", "/music/Café/Two", "/abs/Three"}, {lists + "sub/One.mp3", "/music/Café/Two.mp3", "/abs/Three.MP3"}},
        {"&Old Mac", {"Café"}, {lists + "cafe.mp3"}},
        {"&latin", {"Café"}, {lists + "Café.mp3"}},
        {"&mix", {"x"}, {lists + "x.mp3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        open(c.key);
        QStringList titles, paths;
        for (int r = 0; r < LV.rows().count(); ++r) {
            // Playlist rows are keyed by position, "/0", "/1" and so on, so a file entered twice
            // would still have two distinct rows.
            EXPECT_EQ(LV.rows().rowKey(r), QStringLiteral("/") + QString::number(r));
            EXPECT_EQ(LV.rows().rowIcon(r), QStringLiteral("MP3"));
            titles << LV.rows().cell(r, QStringLiteral("Denomination")).value_or(QString());
            paths << LV.rows().cell(r, QStringLiteral("Path")).value_or(QString());
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(browsing->pane->iconKey(), QStringLiteral("M3U"));
        EXPECT_TRUE(browsing->pane->ImgOthers[0]->isHidden());
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A file row of a playlist plays its entry.
    open(QStringLiteral("&Mix"));
    openRow(QStringLiteral("/1"));
    // The path goes to the player exactly as the list shows it, ".." included.
    EXPECT_EQ(played, QStringList{lists + QStringLiteral("../music/Coldplay/Yellow.mp3")});
}

TEST_F(ActivationTest, AMissingOrEmptyPlaylistIsNotReadyAndTheListKeepsItsRows)
{
    for (const char *key : {"&Empty", "&Gone"}) {
        // Reopened on each pass, so both playlists are tried against a list known to hold two
        // songs.
        open(QStringLiteral("#ZED"));
        // The answer is set before the opening because the message box comes up during it.
        dialogs.answer(platform::vbOK);
        open(QString::fromUtf8(key));
        EXPECT_EQ(LV.rows().count(), 2) << key;
        EXPECT_EQ(columnKeys(), kTen);
    }
    EXPECT_EQ(dialogs.messages(), QStringList({"The playlist is not ready", "The playlist is not ready"}));
}

// 32767 is the largest signed 16-bit number; a row counter of that width would overflow on this
// list.
TEST_F(ActivationTest, APlaylistLongerThan32767EntriesIsListedWhole)
{
    QByteArray bytes = "#EXTM3U\n";
    // Each entry takes two lines, a title line and a path, so the file has 66001 lines but must
    // give 33000 rows.
    for (int i = 0; i < 33000; ++i)
        bytes += "#EXTINF:1,Song " + QByteArray::number(i) + "\n/music/" + QByteArray::number(i) + ".mp3\n";
    // The file is written before the node is opened, so the long content is what the opening
    // reads.
    home.write(QStringLiteral("lists/mix.m3u"), bytes);
    open(QStringLiteral("&Mix"));
    ASSERT_EQ(LV.rows().count(), 33000);
    // Keys count from 0, so the last of 33000 rows is "/32999"; checking it shows that numbering
    // runs on past the 16-bit limit.
    EXPECT_EQ(LV.rows().rowKey(32999), QStringLiteral("/32999"));
    EXPECT_EQ(LV.rows().cell(32999, QStringLiteral("Path")), QStringLiteral("/music/32999.mp3"));
    EXPECT_EQ(status, QStringLiteral("33000 items."));
}

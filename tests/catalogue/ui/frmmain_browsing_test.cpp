// The browsing pieces in the catalogue window: the tree built when the window
// asks for it, a node opened by a click, the pane in its place, the status
// panel, the commands' state and handlers, the web style, a change of language.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "catalogue/node_keys.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/web_pane.h"
#include "platform/twips.h"
#include "support/catalogue_fixture.h"
#include "support/screen.h"
#include "window_fixture.h"

using namespace testing_support;

class WindowBrowsing : public WindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(freshCatalogue(home).isEmpty());
        std::vector<Mp3Row> rows(3);
        rows[0].Title = QStringLiteral("Yellow");
        rows[0].Artist = QStringLiteral("Coldplay");
        rows[0].Path = QStringLiteral("/music/Coldplay/Yellow.mp3");
        rows[1].Title = QStringLiteral("Clocks");
        rows[1].Artist = QStringLiteral("Coldplay");
        rows[1].Path = QStringLiteral("/music/Coldplay/Clocks.mp3");
        rows[2].Title = QStringLiteral("Waterloo");
        rows[2].Artist = QStringLiteral("ABBA");
        rows[2].Path = QStringLiteral("/music/Abba/Waterloo.mp3");
        ASSERT_TRUE(addRows(home.appFolder() + QStringLiteral("/MP3s.mdb"), rows));
        WindowFixture::SetUp();
        window->setWebStyle(true);
        showAt(900, 600);
        window->LoadTreeView(QString());
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        ado::closeIdleDatabases();
    }
    void click(const QString &key)
    {
        platform::KeyedTreeView &tv = *window->TV;
        tv.nodes().setExpanded(QStringLiteral("MP3s"), true);
        for (const platform::TreeNode *n = tv.nodes().node(key); n && n->parent; n = n->parent)
            tv.nodes().setExpanded(n->parent->key, true);
        const QRect at = tv.visualRect(tv.nodes().indexOf(key));
        ASSERT_TRUE(at.isValid()) << key.toStdString();
        QTest::mouseClick(tv.viewport(), Qt::LeftButton, {}, at.center());
    }
    bool wanted(const char *key) { return window->Commands().wanted(QString::fromLatin1(key)); }
};

TEST_F(WindowBrowsing, AClickedNodeFillsTheListThePaneTheAddressAndTheStatus)
{
    platform::KeyedListView &lv = *window->LV;
    ASSERT_TRUE(window->TV->nodes().contains(QStringLiteral("#COLDPLAY")));
    click(QStringLiteral("#COLDPLAY"));
    EXPECT_EQ(lv.rows().count(), 2);
    EXPECT_EQ(window->WEPath->text(), QStringLiteral("MP3\\By Artist\\Coldplay"));
    EXPECT_EQ(window->Panel(QStringLiteral("Blank"))->text(), QStringLiteral("2 items."));
    WebPane &pane = *window->Browse().pane;
    EXPECT_EQ(pane.parentWidget(), window->pctWeb);
    EXPECT_EQ(pane.size(), window->pctWeb->size());
    EXPECT_EQ(pane.folderCaption(), QStringLiteral("Coldplay"));
    // Nothing held while the node opened stays held.
    for (QWidget *shown : {static_cast<QWidget *>(&lv), static_cast<QWidget *>(window->TV), lv.viewport()})
        EXPECT_TRUE(shown->updatesEnabled());
    EXPECT_TRUE(wanted("submnuGenerateLists"));
    EXPECT_FALSE(wanted("submnuRename"));

    // A file row clicked: the file commands are wanted, and light up.
    QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, lv.visualRect(lv.rows().index(0, 1)).center());
    for (const char *key : {"submnuFileInfo", "submnuDuplicateEntry", "submnuExport", "submnuRename"}) {
        EXPECT_TRUE(wanted(key)) << key;
        EXPECT_TRUE(window->Commands().action(QString::fromLatin1(key))->isEnabled()) << key;
    }

    // Select All and Invert Selection through the Tools menu's commands.
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSelectAll")));
    EXPECT_EQ(lv.selectedRows().size(), 2);
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuInvertSelection")));
    EXPECT_TRUE(lv.selectedRows().isEmpty());

    // A group node: its child nodes, and no list to hand over.
    click(QStringLiteral("ByArtist"));
    EXPECT_EQ(lv.rows().count(), 3);
    EXPECT_FALSE(wanted("submnuGenerateLists"));
}

TEST_F(WindowBrowsing, TheWebStyleCommandAndTheGroupingsReachTheBrowsingParts)
{
    WebPane &pane = *window->Browse().pane;
    EXPECT_TRUE(pane.webStyle());
    command("submnuWebStyle")->trigger();
    EXPECT_FALSE(pane.webStyle());
    EXPECT_FALSE(window->pctWeb->isVisible());

    // A grouping switched off in the settings, then rebuilt on its own.
    settings.LoadGroup[size_t(GroupField::Title)] = false;
    window->LoadTreeView(QStringLiteral("Title"));
    EXPECT_FALSE(window->TV->nodes().contains(QStringLiteral("ByTitle")));
    EXPECT_TRUE(window->TV->nodes().contains(QStringLiteral("ByArtist")));
}

TEST_F(WindowBrowsing, AChangeOfLanguageRetextsTheGroupNodesAndTheAddress)
{
    const QString language = home.write(QStringLiteral("app/Deutsch.wlg"),
                                        "[FolderGroups]\nByField=Nach $Field$\n[ColumnHeaders]\nArtist=Interpret\n");
    click(QStringLiteral("#ABBA"));
    ASSERT_EQ(window->WEPath->text(), QStringLiteral("MP3\\By Artist\\ABBA"));
    window->ChooseLanguage(QStringLiteral("Deutsch.wlg"));
    EXPECT_EQ(window->TV->nodes().node(QStringLiteral("ByArtist"))->text, QStringLiteral("Nach Interpret"));
    EXPECT_EQ(window->TV->nodes().node(QStringLiteral("#ABBA"))->text, QStringLiteral("ABBA"));
    // The address names the selected node by the captions it has now, so
    // that the address still leads to it.
    EXPECT_EQ(window->WEPath->text(), QStringLiteral("MP3\\Nach Interpret\\ABBA"));
    EXPECT_EQ(window->TV->nodes().findByFullPath(window->WEPath->text()),
              window->TV->nodes().node(QStringLiteral("#ABBA")));
    window->ChooseLanguage(QString());
    EXPECT_EQ(window->TV->nodes().node(QStringLiteral("ByArtist"))->text, QStringLiteral("By Artist"));
    EXPECT_EQ(window->WEPath->text(), QStringLiteral("MP3\\By Artist\\ABBA"));
    // An address the user typed is theirs: a change of language leaves it.
    window->WEPath->setText(QStringLiteral("MP3\\By Ar"));
    window->ChooseLanguage(QStringLiteral("Deutsch.wlg"));
    EXPECT_EQ(window->WEPath->text(), QStringLiteral("MP3\\By Ar"));
    EXPECT_FALSE(language.isEmpty());
}

namespace {

// The window on screen, web style, over a catalogue of the rows a test gives.
class WindowOnScreen : public WindowFixture {
protected:
    void start(const std::vector<Mp3Row> &rows)
    {
        ASSERT_FALSE(freshCatalogue(home).isEmpty());
        ASSERT_TRUE(addRows(home.appFolder() + QStringLiteral("/MP3s.mdb"), rows));
        WindowFixture::SetUp();
        window->setWebStyle(true);
        showAt(900, 560);
        window->LoadTreeView(QString());
        ASSERT_TRUE(input.connected());
    }
    void SetUp() override {}
    void TearDown() override
    {
        WindowFixture::TearDown();
        ado::closeIdleDatabases();
    }

    ScreenInput input;
};

// The window with one song whose comment is the longest the pane shows,
// under an artist whose name takes lines of the pane's large title, and one
// whose comment is 1,621 characters in short lines: a text taller than 32767
// twips.
class WindowPane : public WindowOnScreen {
protected:
    void SetUp() override
    {
        std::vector<Mp3Row> rows(2);
        rows[0].Title = QStringLiteral("A Song With Much To Say About Itself");
        rows[0].Artist = QStringLiteral("The Remarkably Long Named Orchestra Of Everything");
        rows[0].Comment = QStringLiteral("word ").repeated(320);
        rows[0].Path = QStringLiteral("/music/Orchestra/Song.mp3");
        rows[1].Title = QStringLiteral("Liner");
        rows[1].Artist = QStringLiteral("Liner Notes");
        for (int i = 0; i < 324; ++i)
            rows[1].Comment += QStringLiteral("n%1\n").arg(i, 3, 10, QLatin1Char('0'));
        rows[1].Comment += u'.';
        rows[1].Path = QStringLiteral("/music/Notes/Liner.mp3");
        start(rows);
    }
    // The bottom of the pane that its frame leaves in view, in the pane's coordinates.
    int visibleBottom(const WebPane &pane) { return visibleRect(&pane).bottom(); }
    // Lists the artist's one song and clicks it: the pane tells its lines.
    void showSongOf(const QString &artist)
    {
        window->Browse().activation.OpenNode(PrefixedKey(kArtistPrefix, artist));
        platform::KeyedListView &lv = *window->LV;
        ASSERT_EQ(lv.rows().count(), 1);
        // Near the row's top: a row whose cells hold line breaks may be taller than the list.
        const QRect row = lv.visualRect(lv.rows().index(0, 1));
        input.click(lv.viewport()->mapToGlobal(QPoint(row.center().x(), row.top() + 4)));
        settleScreen(300);
    }
    // Page by page down the bar's track to its end; the last bit, once the
    // thumb covers the track there, by the arrow below it.
    void pageToTheEnd(QScrollBar &bar)
    {
        const QPoint track = screenPoint(&bar, QPoint(bar.width() / 2, bar.height() - bar.width() - 4));
        for (int i = 0; i < 20 && bar.value() < bar.maximum(); ++i)
            input.click(track);
        const QPoint arrow = screenPoint(&bar, QPoint(bar.width() / 2, bar.height() - bar.width() / 2));
        for (int i = 0; i < 5 && bar.value() < bar.maximum(); ++i)
            input.click(arrow);
    }
};

} // namespace

TEST_F(WindowPane, TheLongestTextScrollsToItsEndByTheBarAndByTheWheel)
{
    showSongOf(QStringLiteral("The Remarkably Long Named Orchestra Of Everything"));
    WebPane &pane = *window->Browse().pane;
    ASSERT_FALSE(pane.lblInfo->text().isEmpty());
    ASSERT_TRUE(pane.vsbBack->isVisible()) << "the text is taller than the pane";

    // The bar is whole in view, arrows included, and above the status bar.
    EXPECT_EQ(visibleRect(pane.vsbBack), pane.vsbBack->rect());
    EXPECT_LE(pane.vsbBack->mapTo(window.get(), QPoint(0, pane.vsbBack->height())).y(), window->SB->geometry().top());

    // The wheel over the text moves it.
    input.wheel(screenPoint(pane.lblInfo, QPoint(pane.lblInfo->width() / 2, 20)), 2);
    EXPECT_GT(pane.vsbBack->value(), 0) << "the wheel does not scroll the pane";

    // Page by page down the bar's track to its end: the text's last line is in view.
    pageToTheEnd(*pane.vsbBack);
    EXPECT_EQ(pane.vsbBack->value(), pane.vsbBack->maximum());
    EXPECT_LE(pane.lblInfo->mapTo(&pane, QPoint(0, pane.lblInfo->height())).y(), visibleBottom(pane) + 1)
        << "the end of the text stays out of view";
    EXPECT_TRUE(pane.lblInfo->text().contains(QStringLiteral("word \n ...\n\n")));
    EXPECT_TRUE(pane.lblInfo->text().endsWith(QStringLiteral("Path: /music/Orchestra/Song.mp3\n\n")));
    // The title's lines came first; at the end the whole text has slid past them.
    EXPECT_LT(pane.lblWebFolder->mapTo(&pane, QPoint(0, 0)).y(), 0);
}

TEST_F(WindowPane, ATextTallerThan32767TwipsShowsItsLastLinesAtTheEnd)
{
    showSongOf(QStringLiteral("Liner Notes"));
    WebPane &pane = *window->Browse().pane;
    const QLabel &info = *pane.lblInfo;
    ASSERT_TRUE(info.text().contains(QStringLiteral("n239\n\n ...\n\nGenre: Rock\n\nPath: /music/Notes/Liner.mp3\n\n")))
        << info.text().right(120).toStdString();
    ASSERT_TRUE(pane.vsbBack->isVisible());
    ASSERT_GT(platform::twipsFromPixels(info.height()), 32767);

    pageToTheEnd(*pane.vsbBack);
    EXPECT_EQ(pane.vsbBack->value(), pane.vsbBack->maximum());
    // The screen shows the text's last lines, "Genre:" and "Path:", at the
    // bottom of the pane, as the label draws them.
    const int tail = 7 * info.fontMetrics().lineSpacing();
    const QRect last(info.mapToGlobal(QPoint(0, info.height() - tail)), QSize(info.width(), tail));
    const QRect inView = visibleRect(&pane);
    const QRect paneOnScreen(pane.mapToGlobal(inView.topLeft()), inView.size());
    ASSERT_TRUE(paneOnScreen.contains(last)) << "the end of the text stays below the pane: it ends at "
                                             << last.bottom() << ", the pane at " << paneOnScreen.bottom();
    const QImage drawn = labelAsDrawn(info, info.text());
    const QImage expected = drawn.copy(0, drawn.height() - tail, drawn.width(), tail);
    ASSERT_GT(inkPixels(expected), 0);
    EXPECT_LE(differingInk(screenPixels(last), expected), inkPixels(expected) / 10);
}

namespace {

// The window with listings longer than the list: 60 artists of ten songs
// each and one of fifty.
class WindowListings : public WindowOnScreen {
protected:
    void SetUp() override
    {
        std::vector<Mp3Row> rows = numberedRows(600);
        for (int i = 0; i < 50; ++i) {
            Mp3Row r;
            r.Artist = QStringLiteral("Fifty");
            r.Title = QStringLiteral("Track %1").arg(i, 2, 10, QLatin1Char('0'));
            r.Path = QStringLiteral("/music/Fifty/%1.mp3").arg(r.Title);
            rows.push_back(r);
        }
        start(rows);
    }
    void open(const QString &key)
    {
        window->Browse().activation.OpenNode(key);
        settleScreen(200);
    }
    // What the screen shows of the list's rows, the pointer away from them.
    QImage shownRows()
    {
        input.moveTo(window->TV->mapToGlobal(QPoint(4, 4)));
        return screenPixels(window->LV->viewport());
    }
    // The user goes to the listing's last row with the End key.
    void goToTheEnd()
    {
        platform::KeyedListView &lv = *window->LV;
        input.click(lv.viewport()->mapToGlobal(lv.visualRect(lv.rows().index(0, 1)).center()));
        input.key(QStringLiteral("End"));
        QScrollBar &bar = *lv.verticalScrollBar();
        ASSERT_GT(bar.maximum(), 0);
        ASSERT_EQ(bar.value(), bar.maximum());
    }
};

} // namespace

TEST_F(WindowListings, EveryNewListingStartsAtItsFirstRow)
{
    platform::KeyedListView &lv = *window->LV;
    const QString fifty = PrefixedKey(kArtistPrefix, u"Fifty");
    const QString byArtist = GroupKey(GroupField::Artist);
    // How the two listings look opened on a fresh list.
    open(fifty);
    ASSERT_EQ(lv.rows().count(), 50);
    const QImage fiftyFromTheTop = shownRows();
    open(byArtist);
    ASSERT_GT(lv.rows().count(), 60);
    const QImage artistsFromTheTop = shownRows();
    ASSERT_GT(inkPixels(fiftyFromTheTop), 0);
    ASSERT_GT(differingInk(fiftyFromTheTop, artistsFromTheTop), 0);

    // A long listing gone through to its end, then the artists' one; the
    // artists' gone through to its end, then the fifty songs.
    open(PrefixedKey(kArtistPrefix, u"Artist 1"));
    ASSERT_GT(lv.rows().count(), 100);
    goToTheEnd();
    open(byArtist);
    EXPECT_EQ(lv.verticalScrollBar()->value(), 0);
    EXPECT_LE(differingInk(shownRows(), artistsFromTheTop), inkPixels(artistsFromTheTop) / 20)
        << "the artists open where the listing before was left";
    goToTheEnd();
    open(fifty);
    EXPECT_EQ(lv.verticalScrollBar()->value(), 0);
    EXPECT_LE(differingInk(shownRows(), fiftyFromTheTop), inkPixels(fiftyFromTheTop) / 20)
        << "the fifty songs open where the listing before was left";
}

namespace {

// The window over one song by "Solo" and three by "Trio", what it plays noted.
class WindowKeys : public WindowOnScreen {
protected:
    void SetUp() override
    {
        std::vector<Mp3Row> rows;
        for (const char *song : {"Solo/Alone", "Trio/One", "Trio/Two", "Trio/Three"}) {
            const QStringList parts = QString::fromLatin1(song).split(u'/');
            Mp3Row r;
            r.Artist = parts[0];
            r.Title = parts[1];
            r.Path = QStringLiteral("/music/%1.mp3").arg(QString::fromLatin1(song));
            rows.push_back(r);
        }
        start(rows);
        window->Browse().activation.hooks().PlayMP3 = [this](const QString &path, platform::KeyedListView &) {
            played << path;
        };
    }
    // The artist's node clicked, then Tab: the list has the focus and its
    // first row the focus frame, and no row is selected.
    void tabIntoListingOf(const QString &artist)
    {
        platform::KeyedTreeView &tv = *window->TV;
        const QString key = PrefixedKey(kArtistPrefix, artist);
        tv.nodes().setExpanded(kRootKey, true);
        tv.nodes().setExpanded(GroupKey(GroupField::Artist), true);
        settleScreen();
        const QRect at = tv.visualRect(tv.nodes().indexOf(key));
        ASSERT_TRUE(at.isValid()) << key.toStdString();
        input.click(tv.viewport()->mapToGlobal(at.center()));
        platform::KeyedListView &lv = *window->LV;
        ASSERT_GT(lv.rows().count(), 0);
        input.key(QStringLiteral("Tab"));
        ASSERT_TRUE(lv.hasFocus());
        ASSERT_TRUE(lv.selectedRows().isEmpty());
        ASSERT_EQ(lv.currentIndex().row(), 0);
    }
    QStringList played;
};

} // namespace

TEST_F(WindowKeys, AListTakingTheFocusWithNothingSelectedSelectsItsCurrentRowOnTheFirstKey)
{
    platform::KeyedListView &lv = *window->LV;
    const struct {
        const char *artist;
        const char *key;
    } cases[] = {{"Solo", "Return"}, {"Solo", "Down"}, {"Solo", "Home"}, {"Solo", "space"}, {"Trio", "Down"},
                 {"Trio", "Home"}};
    for (const auto &c : cases) {
        const std::string name = std::string(c.artist) + " " + c.key;
        tabIntoListingOf(QLatin1String(c.artist));
        if (HasFatalFailure())
            return;
        played.clear();
        const QImage before = screenPixels(lv.viewport());
        input.key(QLatin1String(c.key));
        EXPECT_EQ(lv.selectedRows(), QList<int>{0}) << name;
        EXPECT_EQ(lv.currentIndex().row(), 0) << name;
        // The server shows the row selected.
        EXPECT_GT(differingPixels(before, screenPixels(lv.viewport())), 100) << name << ": no row shown selected";
        // Enter opens the row it selected: the song plays, as a double click
        // plays it. The other keys select it as a click does.
        if (QLatin1String(c.key) == QLatin1String("Return")) {
            EXPECT_EQ(played, QStringList{lv.rows().cell(0, QStringLiteral("Path")).value_or(QString())}) << name;
        } else {
            EXPECT_TRUE(played.isEmpty()) << name;
            EXPECT_TRUE(window->Commands().wanted(QStringLiteral("submnuFileInfo"))) << name;
        }
    }
    // From there on the keys move the selection as ever.
    input.key(QStringLiteral("Down"));
    EXPECT_EQ(lv.selectedRows(), QList<int>{1});
}

// The browsing pieces in the catalogue window: the tree built when the window
// asks for it, a node opened by a click, the pane in its place, the status
// panel, the commands' state and handlers, the web style, a change of language.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include "catalogue/ui/browsing.h"
#include "catalogue/node_keys.h"
#include "catalogue/ui/web_pane.h"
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

// The window on screen with one song whose comment is the longest the pane
// shows, under an artist whose name takes lines of the pane's large title.
class WindowPane : public WindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(freshCatalogue(home).isEmpty());
        std::vector<Mp3Row> rows(1);
        rows[0].Title = QStringLiteral("A Song With Much To Say About Itself");
        rows[0].Artist = QStringLiteral("The Remarkably Long Named Orchestra Of Everything");
        rows[0].Comment = QStringLiteral("word ").repeated(320);
        rows[0].Path = QStringLiteral("/music/Orchestra/Song.mp3");
        ASSERT_TRUE(addRows(home.appFolder() + QStringLiteral("/MP3s.mdb"), rows));
        WindowFixture::SetUp();
        window->setWebStyle(true);
        showAt(900, 560);
        window->LoadTreeView(QString());
        ASSERT_TRUE(input.connected());
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        ado::closeIdleDatabases();
    }
    // The bottom of the pane that its frame leaves in view, in the pane's coordinates.
    int visibleBottom(const WebPane &pane) { return visibleRect(&pane).bottom(); }

    ScreenInput input;
};

} // namespace

TEST_F(WindowPane, TheLongestTextScrollsToItsEndByTheBarAndByTheWheel)
{
    window->Browse().activation.OpenNode(PrefixedKey(kArtistPrefix, u"The Remarkably Long Named Orchestra Of Everything"));
    platform::KeyedListView &lv = *window->LV;
    ASSERT_EQ(lv.rows().count(), 1);
    input.click(lv.viewport()->mapToGlobal(lv.visualRect(lv.rows().index(0, 1)).center()));
    settleScreen(300);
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
    const QPoint track = screenPoint(pane.vsbBack, QPoint(pane.vsbBack->width() / 2,
                                                          pane.vsbBack->height() - pane.vsbBack->width() - 4));
    for (int i = 0; i < 20 && pane.vsbBack->value() < pane.vsbBack->maximum(); ++i)
        input.click(track);
    EXPECT_EQ(pane.vsbBack->value(), pane.vsbBack->maximum());
    EXPECT_LE(pane.lblInfo->mapTo(&pane, QPoint(0, pane.lblInfo->height())).y(), visibleBottom(pane) + 1)
        << "the end of the text stays out of view";
    EXPECT_TRUE(pane.lblInfo->text().contains(QStringLiteral("word \n ...\n\n")));
    EXPECT_TRUE(pane.lblInfo->text().endsWith(QStringLiteral("Path: /music/Orchestra/Song.mp3\n\n")));
    // The title's lines came first; at the end the whole text has slid past them.
    EXPECT_LT(pane.lblWebFolder->mapTo(&pane, QPoint(0, 0)).y(), 0);
}

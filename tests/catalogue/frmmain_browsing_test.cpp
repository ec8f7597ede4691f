// The browsing pieces in the catalogue window: the tree built when the window
// asks for it, a node opened by a click, the pane in its place, the status
// panel, the commands' state and handlers, the web style, a change of language.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "catalogue/browsing.h"
#include "support/catalogue_fixture.h"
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

TEST_F(WindowBrowsing, AChangeOfLanguageRetextsTheGroupNodes)
{
    const QString language = home.write(QStringLiteral("app/Deutsch.wlg"),
                                        "[FolderGroups]\nByField=Nach $Field$\n[ColumnHeaders]\nArtist=Interpret\n");
    window->ChooseLanguage(QStringLiteral("Deutsch.wlg"));
    EXPECT_EQ(window->TV->nodes().node(QStringLiteral("ByArtist"))->text, QStringLiteral("Nach Interpret"));
    EXPECT_EQ(window->TV->nodes().node(QStringLiteral("#ABBA"))->text, QStringLiteral("ABBA"));
    window->ChooseLanguage(QString());
    EXPECT_EQ(window->TV->nodes().node(QStringLiteral("ByArtist"))->text, QStringLiteral("By Artist"));
    EXPECT_FALSE(language.isEmpty());
}

// The address bar on the fixture catalogue's tree: the walk of a typed path,
// completion while typing, its Backspace and Delete, Enter, the picture.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "browse_window.h"

using namespace browse_fixture;

class AddressBarTest : public BrowseWindow {
protected:
    void SetUp() override
    {
        BrowseWindow::SetUp();
        WEPath.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&WEPath));
        WEPath.setFocus();
    }
    void key(int k) { QTest::keyClick(&WEPath, Qt::Key(k)); }
};

TEST_F(AddressBarTest, APathWalksDownTheTreeByTextOrKeyWithCase)
{
    const struct {
        QString text;
        QStringList keys;
        bool complete;
    } cases[] = {
        {"MP3\\By Title\\Help", {"MP3s", "ByTitle", "@HELP"}, true},
        {"MP3\\By Title\\Help\\", {"MP3s", "ByTitle", "@HELP"}, true}, // a trailing "\" is dropped
        {"MP3s\\ByArtist\\#ZED", {"MP3s", "ByArtist", "#ZED"}, true},  // keys as well as texts
        {"MP3\\By Path\\Live", {"MP3s", "ByPath", "¿/music/Beatles/Live/"}, true},
        {"MP3\\By Path\\beatles", {"MP3s", "ByPath", "¿/music/beatles/"}, true},
        {"MP3\\By Title\\help", {"MP3s", "ByTitle"}, false}, // letter case counts
        {"MP3\\By Nothing\\Help", {"MP3s"}, false},
        {"mp3", {}, false},
        {"", {}, false},
        {"\\", {}, false},
    };
    for (const auto &c : cases) {
        const NodeWalk walk = WalkNodePath(TV.nodes(), c.text);
        EXPECT_EQ(walk.keys, c.keys) << c.text.toStdString();
        EXPECT_EQ(walk.complete, c.complete) << c.text.toStdString();
    }
}

TEST_F(AddressBarTest, EnterOpensTheNodeOfACompletePathAndOnlyExpandsAPartialOne)
{
    WEPath.setText(QStringLiteral("MP3\\By Artist & Album\\Zed\\Greatest Hits"));
    key(Qt::Key_Return);
    EXPECT_EQ(TV.selectedKey(), QStringLiteral("ÇZED") + kAlbumKeySeparator + QStringLiteral("GREATEST HITS"));
    EXPECT_EQ(LV.rows().count(), 2);
    EXPECT_EQ(browsing->state.ObjectClicked, ClickedControl::Tree);
    EXPECT_TRUE(TV.nodes().node(QStringLiteral("$ZED"))->expanded);
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Artist & Album\\Zed\\Greatest Hits"));

    WEPath.setText(QStringLiteral("MP3\\By Genre\\Jazz"));
    key(Qt::Key_Enter);
    EXPECT_TRUE(TV.nodes().node(QStringLiteral("ByGenre"))->expanded);
    EXPECT_EQ(LV.rows().count(), 2); // nothing opened
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Genre\\Jazz"));

    // A locked bar takes no keys.
    WEPath.setReadOnly(true);
    WEPath.setText(QStringLiteral("MP3\\By Year\\1976"));
    key(Qt::Key_Return);
    EXPECT_EQ(LV.rows().count(), 2);
}

// Folders called like the root ("MP3", its key "MP3s") are nodes under
// "By Path" as any other: only a path's first part names the root.
TEST_F(AddressBarTest, EnterOpensAFolderNamedLikeTheRoot)
{
    {
        ado::Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        ASSERT_FALSE(c.Open());
        for (const char *path : {"/music/MP3/One.mp3", "/music/MP3s/Two.mp3"})
            ASSERT_FALSE(c.Execute(QStringLiteral("INSERT INTO MP3s (Title, Path, Lyrics) VALUES (?, ?, '')"),
                                   {QStringLiteral("Song"), QString::fromLatin1(path)}));
    }
    ASSERT_TRUE(browsing->tree.LoadTreeView());
    const struct {
        QString typed, key, file;
    } cases[] = {
        {"MP3\\By Path\\MP3", "¿/music/MP3/", "/music/MP3/One.mp3"},
        {"MP3\\By Path\\MP3\\", "¿/music/MP3/", "/music/MP3/One.mp3"},
        {"MP3s\\ByPath\\MP3s", "¿/music/MP3s/", "/music/MP3s/Two.mp3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        WEPath.setText(c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(TV.selectedKey(), c.key);
        EXPECT_EQ(rowKeys(), QStringList{u'/' + c.file});
    }
    const NodeWalk walk = WalkNodePath(TV.nodes(), QStringLiteral("MP3\\MP3"));
    EXPECT_EQ(walk.keys, QStringList{QStringLiteral("MP3s")});
    EXPECT_FALSE(walk.complete);
}

TEST_F(AddressBarTest, TypingCompletesToTheFirstPathAndSelectsTheCompletion)
{
    const struct {
        QString typed, text, selected;
        QString picture;
    } cases[] = {
        {"m", "MP3", "P3", "closed"},
        {"mp3\\by t", "MP3\\By Title", "itle", "closed"},
        {"MP3\\PL", "MP3\\PlayLists", "ayLists", "M3U"},
        {"MP3\\By CD\\e", "MP3\\By CD\\Empty CD", "mpty CD", "CD"},
        {"MP3\\By Title\\zz", "MP3\\By Title\\zz", "", ""}, // no node path begins so: left as typed
    };
    for (const auto &c : cases) {
        WEPath.clear();
        QTest::keyClicks(&WEPath, c.typed);
        EXPECT_EQ(WEPath.text(), c.text) << c.typed.toStdString();
        EXPECT_EQ(WEPath.selectedText(), c.selected) << c.typed.toStdString();
        EXPECT_EQ(browsing->address.pictureKey(), c.picture) << c.typed.toStdString();
        EXPECT_EQ(picture.pixmap().isNull(), c.picture.isEmpty()) << c.typed.toStdString();
    }
    // Typing on replaces the completion, and Enter opens what it names.
    WEPath.clear();
    QTest::keyClicks(&WEPath, QStringLiteral("MP3\\By Year\\1976"));
    key(Qt::Key_Return);
    EXPECT_EQ(TV.selectedKey(), QStringLiteral("?1976"));
    EXPECT_EQ(LV.rows().count(), 3);
}

TEST_F(AddressBarTest, BackspaceAndDeleteOnACompletion)
{
    QTest::keyClicks(&WEPath, QStringLiteral("MP3\\By T"));
    ASSERT_EQ(WEPath.selectedText(), QStringLiteral("itle"));
    // Backspace takes the completion and the last typed character, then completes anew.
    key(Qt::Key_Backspace);
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Album"));
    EXPECT_EQ(WEPath.selectedText(), QStringLiteral("Album"));

    // Delete with a completion not at the start empties the bar and clears the picture.
    key(Qt::Key_Delete);
    EXPECT_EQ(WEPath.text(), QString());
    EXPECT_EQ(browsing->address.pictureKey(), QString());
    EXPECT_TRUE(picture.pixmap().isNull());

    // Without a selection both keys edit as usual.
    WEPath.setText(QStringLiteral("abc"));
    WEPath.setCursorPosition(3);
    key(Qt::Key_Backspace);
    EXPECT_EQ(WEPath.text(), QStringLiteral("ab"));
}

TEST_F(AddressBarTest, AnActivationWritesThePathAndThePictureFollows)
{
    open(QStringLiteral("&Mix"));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\PlayLists\\Mix"));
    EXPECT_EQ(browsing->address.pictureKey(), QStringLiteral("M3U"));
    open(QStringLiteral("¿/music/Zed/"));
    EXPECT_EQ(browsing->address.pictureKey(), QStringLiteral("closed"));
}

TEST_F(AddressBarTest, NodePathsCompleteInCaseInsensitiveOrder)
{
    auto complete = [&](const QString &typed) {
        const platform::TreeNode *node = CompleteNodePath(TV.nodes(), typed);
        return node ? TV.nodes().fullPath(node) : QStringLiteral("<none>");
    };
    const struct {
        QString typed, completed;
    } cases[] = {
        {"m", "MP3"},
        {"mp3\\by a", "MP3\\By Album"},              // the first in sorted order, not in the tree's
        {"mp3\\by t", "MP3\\By Title"},
        {"MP3\\By Title\\", "MP3\\By Title\\100 XPure!"},
        {"MP3\\By Title\\y", "MP3\\By Title\\Yellow"},
        {"MP3\\By Title\\First letter\\", "MP3\\By Title\\First letter\\"}, // the empty letter's node
        {"MP3\\By Path\\B", "MP3\\By Path\\Beatles"},  // of "Beatles" and "beatles", the first node
        {"MP3\\By Artist & Album\\zed\\", "MP3\\By Artist & Album\\Zed\\Greatest Hits"},
        {"MP3\\By Title\\é", "MP3\\By Title\\Été"},
        {"", "<none>"},
        {"MP3\\Nothing", "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(complete(c.typed), c.completed) << c.typed.toStdString();
}

TEST_F(AddressBarTest, NodesRenamedSinceTheBuildAreCompletedAsTheyAreNow)
{
    // A command renames a node without a new build (a CD renamed).
    ASSERT_TRUE(TV.nodes().setText(QStringLiteral("(3"), QStringLiteral("Renamed CD")));
    QTest::keyClicks(&WEPath, QStringLiteral("MP3\\By CD\\R"));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By CD\\Renamed CD"));
    EXPECT_EQ(browsing->address.pictureKey(), QStringLiteral("CD"));
    WEPath.clear();
    QTest::keyClicks(&WEPath, QStringLiteral("MP3\\By CD\\Em"));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By CD\\Em"));
    EXPECT_EQ(browsing->address.pictureKey(), QString());
}

// A tree just built has made no node object of its values: completing and
// walking a typed path makes the nodes on the way and no others, and a group
// is listed without making its children.
TEST_F(AddressBarTest, CompletionAndEnterOverNodesNotMadeYet)
{
    const platform::KeyedTreeModel &tree = TV.nodes();
    ASSERT_LE(tree.madeNodes(), 1); // the expanded root at most
    const platform::TreeNode *completed = CompleteNodePath(tree, QStringLiteral("mp3\\by title\\ye"));
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->key, QStringLiteral("@YELLOW"));
    EXPECT_EQ(tree.fullPath(completed), QStringLiteral("MP3\\By Title\\Yellow"));
    EXPECT_EQ(tree.madeNodes(), 3); // the root, "By Title" and "Yellow"
    const NodeWalk walk = WalkNodePath(tree, QStringLiteral("MP3\\By Artist & Album\\Zed\\Greatest Hits"));
    EXPECT_TRUE(walk.complete);
    EXPECT_EQ(walk.keys.last(), QStringLiteral("ÇZED") + kAlbumKeySeparator + QStringLiteral("GREATEST HITS"));
    EXPECT_EQ(tree.madeNodes(), 6);

    open(QStringLiteral("ByTitle"));
    EXPECT_EQ(LV.rows().count(), 11);
    EXPECT_EQ(rowKeys().value(2), QStringLiteral("@100% _PURE_"));
    EXPECT_EQ(LV.rows().cell(2, QStringLiteral("Title")), QStringLiteral("100% _Pure_"));
    EXPECT_EQ(tree.madeNodes(), 6);

    // Typed and entered as a user does.
    WEPath.clear();
    QTest::keyClicks(&WEPath, QStringLiteral("mp3\\by title\\ye"));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Title\\Yellow"));
    EXPECT_EQ(WEPath.selectedText(), QStringLiteral("llow"));
    key(Qt::Key_Return);
    EXPECT_EQ(TV.selectedKey(), QStringLiteral("@YELLOW"));
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("//music/Coldplay/Yellow.mp3")});
}

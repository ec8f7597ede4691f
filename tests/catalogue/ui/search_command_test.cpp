// The catalogue window's Search command: Tools > Search and the toolbar's
// button open one search window, modeless and without an owner; a closed
// window is gone and the next Search makes a new one; results played from it
// leave the catalogue window's listing and lists command as they were; a
// change of language reaches it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmSearchOptions.h"
#include "catalogue/ui/search_command.h"
#include "support/catalogue_fixture.h"
#include "window_fixture.h"

using namespace testing_support;

// Works on a catalogue file holding two songs by one artist. Hooks catch playing and popups, so a
// test reads paths from played and menu names from popups, and nothing is really played or popped
// up.
class SearchCommandTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The rows are in the file before the base SetUp runs, and the tree is loaded after it, so
        // it finds them. If an ASSERT fails here, gtest skips the test body but still runs
        // TearDown.
        ASSERT_FALSE(freshCatalogue(home).isEmpty());
        std::vector<Mp3Row> rows(2);
        rows[0].Title = QStringLiteral("Yellow");
        rows[0].Artist = QStringLiteral("Coldplay");
        rows[0].Path = QStringLiteral("/music/Coldplay/Yellow.mp3");
        rows[1].Title = QStringLiteral("Clocks");
        rows[1].Artist = QStringLiteral("Coldplay");
        rows[1].Path = QStringLiteral("/music/Coldplay/Clocks.mp3");
        ASSERT_TRUE(addRows(home.appFolder() + QStringLiteral("/MP3s.mdb"), rows));
        WindowFixture::SetUp();
        showAt(900, 600);
        window->LoadTreeView(QString());
        BrowsingHooks &hooks = window->Browse().activation.hooks();
        hooks.PlayMP3 = [this](const QString &path, platform::KeyedListView &) { played << path; };
        window->Browse().listEvents.showPopup = [this](const QString &menu, const QPoint &) { popups << menu; };
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        // Deletions asked for with deleteLater wait for an event loop; a null receiver delivers
        // those pending for all objects. The databases come last, after the objects that may use
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ado::closeIdleDatabases();
    }
    // Asks the command afresh each time because the answer changes: null before the first Search
    // and again after a close. A pointer kept from it must not outlive the window.
    frmSearch *searchWindow() { return window->findChild<SearchCommand *>()->Window(); }

    QStringList played;
    QStringList popups;
};

TEST_F(SearchCommandTest, ToolsSearchAndTheToolbarButtonOpenOneWindowWithoutOwner)
{
    QAction *search = command("submnuSearch");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isEnabled());
    EXPECT_TRUE(window->TB->actions().contains(search));
    EXPECT_EQ(searchWindow(), nullptr); // made on first use

    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSearch")));
    QPointer<frmSearch> first = searchWindow();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_FALSE(first->isModal());
    // Equal cache keys mean both icons share the same data, not just the same look.
    EXPECT_EQ(first->windowIcon().cacheKey(), window->windowIcon().cacheKey());

    // The toolbar's button is the same command: the same window.
    search->trigger();
    EXPECT_EQ(searchWindow(), first.data());

    // A window that was changed and closed is gone; the next is new.
    first->OptionsWidth = 4000;
    first->close();
    // The command forgets the window as soon as it is closed; the object itself may live until the
    // deferred deletion below.
    EXPECT_EQ(searchWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    search->trigger();
    ASSERT_NE(searchWindow(), nullptr);
    // The closed window had been set to 4000, so 2790 shows that the new one took nothing over
    // from it.
    EXPECT_EQ(searchWindow()->OptionsWidth, 2790);
    EXPECT_EQ(searchWindow()->SBarPanel->text(), QStringLiteral("0 Item(s)"));
}

TEST_F(SearchCommandTest, PlayingAResultLeavesTheCataloguesListingAndListsCommand)
{
    Browsing &b = window->Browse();
    b.activation.OpenNode(QStringLiteral("#COLDPLAY"));
    ASSERT_TRUE(b.state.LastListSQL.has_value());
    // A copy, because a reference would follow a changed query and the comparison at the end would
    // compare it with itself.
    const ListQuery kept = *b.state.LastListSQL;
    ASSERT_TRUE(window->Commands().wanted(QStringLiteral("submnuGenerateLists")));

    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSearch")));
    frmSearch &s = *searchWindow();
    s.Options->chkField[0]->setChecked(true);
    s.Options->txtToFind->setText(QStringLiteral("clocks"));
    s.Options->cmdSearch->click();
    // The lower-case text must find "Clocks" and not "Yellow", so letter case does not count.
    ASSERT_EQ(s.ListView->rows().count(), 1);
    s.ListView->selectOnly(0);
    s.ListView_DblClick();
    EXPECT_EQ(played, QStringList{"/music/Coldplay/Clocks.mp3"});
    s.ListView_MouseDown(Qt::RightButton, Qt::NoModifier, s.ListView->visualRect(s.ListView->rows().index(0, 1)).center());
    EXPECT_EQ(popups, QStringList{"Pop"});
    EXPECT_TRUE(b.state.PopupFromSearch);

    ASSERT_TRUE(b.state.LastListSQL.has_value());
    EXPECT_EQ(b.state.LastListSQL->statement, kept.statement);
    EXPECT_EQ(b.state.LastListSQL->values, kept.values);
    EXPECT_TRUE(window->Commands().wanted(QStringLiteral("submnuGenerateLists")));
    // Still both Coldplay songs, although the search window lists only one: the two lists are
    // separate.
    EXPECT_EQ(window->LV->rows().count(), 2);
    EXPECT_EQ(window->Panel(QStringLiteral("Blank"))->text(), QStringLiteral("2 items."));
}

TEST_F(SearchCommandTest, AChangeOfLanguageReachesTheSearchWindow)
{
    home.write(QStringLiteral("app/Deutsch.wlg"), "[Search]\nSearch=Suche\nAnyWords=Irgendein Wort\n");
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSearch")));
    window->ChooseLanguage(QStringLiteral("Deutsch.wlg"));
    EXPECT_EQ(searchWindow()->windowTitle(), QStringLiteral("Suche"));
    EXPECT_EQ(searchWindow()->Options->cmbType->itemText(0), QStringLiteral("Irgendein Wort"));
    // Still three types, so the translated texts replace the old entries and are not added after
    // them.
    EXPECT_EQ(searchWindow()->Options->cmbType->count(), 3);
    // An empty name means no language file, which brings the built-in English texts back.
    window->ChooseLanguage(QString());
    EXPECT_EQ(searchWindow()->Options->cmbType->itemText(0), QStringLiteral("Any Words (OR)"));
}

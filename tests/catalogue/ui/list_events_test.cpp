// The file list's answers to the mouse and the keyboard on the fixture
// catalogue: the right-click rule and its popups, the file commands' rule,
// the search by first letter, Select All and Invert Selection, sorting.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

#include "browse_window.h"

using namespace browse_fixture;

// Sends mouse and key events to the catalogue's file list and compares the selection, the popups,
// the commands and the pane's timer with tables of cases. The fixture opens a node to fill the
// list, and the tests then set up a selection and often put a flag to the opposite of what they
// expect, so that a handler doing nothing is noticed. Two tests call the letter search's functions
// directly, without a window. The list is shown before each windowed test, because clicks are
// aimed at the places of rows on the screen.
class ListEventsTest : public BrowseWindow {
protected:
    void SetUp() override
    {
        BrowseWindow::SetUp();
        LV.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&LV));
    }
    // Needs a row that is scrolled into view, since the point is taken from where the row is drawn
    // at that moment.
    QPoint rowPoint(int row) const { return LV.visualRect(LV.rows().index(row, 1)).center(); }
    // Five pixels above the bottom of the list, which is empty only while the rows do not fill it;
    // the listings used with it are short.
    QPoint emptySpace() const { return {10, LV.viewport()->height() - 5}; }
    QList<int> selection() const { return LV.selectedRows(); }
    // Replaces the selection with exactly these rows; an empty list of rows leaves nothing
    // selected.
    void select(const QList<int> &rows)
    {
        LV.clearSelection();
        for (int r : rows)
            LV.setRowSelected(r, true);
    }
    // The event goes straight to the list, so it needs no focus, and the key, its text and the
    // modifiers can be combined freely, as with Shift alone, which has no text.
    void type(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&LV, &press);
    }
};

TEST_F(ListEventsTest, TheRightButtonSelectsTheRowUnderItAndShowsThePopupOfItsKind)
{
    // A row under the pointer replaces the selection, so {0, 2} becomes {1}. Empty space changes
    // nothing and offers the popup only if something is selected. The row's kind then picks the
    // popup, and node rows and the no-items row have none.
    const struct {
        const char *name;
        QString node;   // what the list shows
        QList<int> before;
        int clicked;    // -1: empty space
        QList<int> after;
        QString popup;  // empty: none
    } cases[] = {
        {"file row of a multiple selection", "@Y", {0, 2}, 1, {1}, "Pop"},
        {"empty space keeps the selection", "@Y", {2}, -1, {2}, "Pop"},
        {"empty space without a selection", "@Y", {}, -1, {}, ""},
        {"CD row", "ByCD", {}, 0, {0}, "CD"},
        {"node row", "ByTitle", {3}, 1, {1}, ""},
        {"playlist entry", "&Mix", {}, 1, {1}, "Pop"},
        {"the no-items row", "(3", {}, 0, {0}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.node);
        select(c.before);
        popups.clear();
        // Set beforehand as if the last popup had come from the search window. Showing one here
        // has to clear it; when no popup is shown it has to stay as it was.
        browsing->state.PopupFromSearch = true;
        QTest::mousePress(LV.viewport(), Qt::RightButton, {}, c.clicked < 0 ? emptySpace() : rowPoint(c.clicked));
        EXPECT_EQ(selection(), c.after);
        EXPECT_EQ(popups, c.popup.isEmpty() ? QStringList() : QStringList{c.popup});
        EXPECT_EQ(browsing->state.PopupFromSearch, c.popup.isEmpty());
    }
}

TEST_F(ListEventsTest, AClickEnablesTheFileCommandsOnlyOnAFileRow)
{
    const struct {
        QString node;
        int clicked;
        // An empty space click counts as no file row here, because the selection is cleared before
        // it.
        bool enabled;
    } cases[] = {{"@Y", 0, true}, {"ByTitle", 2, false}, {"(3", 0, false}, {"&Mix", 0, true}, {"@Y", -1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node.toStdString() + " " + std::to_string(c.clicked));
        open(c.node);
        LV.clearSelection();
        browsing->state.ObjectClicked = ClickedControl::Tree;
        // Starts at the opposite value, so each case needs the click to set the commands,
        // including the ones that end up disabled.
        fileCommands = !c.enabled;
        QTest::mouseClick(LV.viewport(), Qt::LeftButton, {}, c.clicked < 0 ? emptySpace() : rowPoint(c.clicked));
        EXPECT_EQ(fileCommands, c.enabled);
        EXPECT_EQ(browsing->state.ObjectClicked, ClickedControl::List);
        // The pane is refreshed after every click, even one on empty space, because it may have to
        // drop what it showed before.
        EXPECT_TRUE(browsing->pane->ShowSelectedItems.isActive());
    }
    // A double click opens the row.
    open(QStringLiteral("ByArtist"));
    QTest::mouseClick(LV.viewport(), Qt::LeftButton, {}, rowPoint(2));
    QTest::mouseDClick(LV.viewport(), Qt::LeftButton, {}, rowPoint(2));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Artist\\ABBA"));
}

TEST(SearchCharacter, TheKeysTextDecidesAndModifiersAloneTypeNothing)
{
    // Letters come back in upper case, accents included, so that "h" and Shift with "h" search
    // alike. Ctrl or Alt yields nothing even with a letter, which leaves those combinations to
    // shortcuts. The last row holds one character that takes two UTF-16 units, and it must come
    // back whole.
    const struct {
        QString text;
        Qt::KeyboardModifiers modifiers;
        QString character;
    } cases[] = {
        {"h", Qt::NoModifier, "H"},
        {"H", Qt::ShiftModifier, "H"},
        {"é", Qt::NoModifier, "É"},
        {"1", Qt::KeypadModifier, "1"}, // the keypad types digits
        {"", Qt::ShiftModifier, ""},    // Shift alone
        {"", Qt::ControlModifier, ""},  // Ctrl alone
        {"", Qt::AltModifier, ""},      // Alt alone
        {"\x1b", Qt::NoModifier, ""},   // Escape
        {"\t", Qt::NoModifier, ""},
        {"h", Qt::ControlModifier, ""},
        {"h", Qt::AltModifier, ""},
        {QString::fromUtf8("\xF0\x9F\x8E\xB5"), Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x8E\xB5")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchCharacter(c.text, c.modifiers), c.character) << c.text.toStdString();
}

TEST_F(ListEventsTest, TypingAKeyJumpsToTheNextRowBeginningWithIt)
{
    open(QStringLiteral("ByTitle"));
    // Rows: First letter, 100 XPure!, 100% _Pure_, Dancing Queen, Eden, Été, Help, Help (live), Lost, Yellow, Yesterday.
    const struct {
        QList<int> before;
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        QList<int> after;
    } cases[] = {
        {{}, Qt::Key_H, "h", Qt::NoModifier, {6}},
        {{6}, Qt::Key_H, "h", Qt::NoModifier, {7}},
        {{7}, Qt::Key_H, "h", Qt::NoModifier, {6}},       // wraps to the first
        {{9}, Qt::Key_E, "e", Qt::NoModifier, {4}},       // "Yellow" sorts after "E": from the top
        {{}, Qt::Key_Eacute, "é", Qt::NoModifier, {5}},
        {{}, Qt::Key_1, "1", Qt::KeypadModifier, {1}},
        {{3}, Qt::Key_Shift, "", Qt::ShiftModifier, {3}}, // Shift alone leaves the selection
        {{3}, Qt::Key_Control, "", Qt::ControlModifier, {3}},
        {{3}, Qt::Key_Alt, "", Qt::AltModifier, {3}},
        {{3}, Qt::Key_F5, "", Qt::NoModifier, {3}},
        {{3}, Qt::Key_Z, "z", Qt::NoModifier, {}},        // no row begins with it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " key " + std::to_string(c.key));
        select(c.before);
        // The current row is moved along with the selection, so that both name the same row as
        // they do after a click.
        if (!c.before.isEmpty())
            LV.setCurrentIndex(LV.rows().index(c.before.first(), 0));
        type(c.key, c.text, c.modifiers);
        EXPECT_EQ(selection(), c.after);
    }
    // Enter opens the selected row.
    select({6});
    LV.setCurrentIndex(LV.rows().index(6, 0));
    type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(WEPath.text(), QStringLiteral("MP3\\By Title\\Help"));
}

TEST(NextRowByLetter, SearchesAfterTheSelectionAndWrapsOnce)
{
    platform::KeyedListModel rows;
    rows.setColumns({{"Icon", "", 300}, {"Title", "Title", 3200}});
    for (const char *t : {"Abba", "beta", "Bravo", "", "alpha"})
        rows.setCell(rows.addRow(QString::fromUtf8(t) + u'k'), 1, QString::fromUtf8(t));
    // Rows count from 0 and -1 stands for no selection or no match. "B" from row 1 finds Bravo at
    // 2, and from row 2 it wraps to beta at 1, so case does not matter. "A" from row 4 wraps to 0.
    const struct {
        int selected;
        QString c;
        int found;
    } cases[] = {{-1, "B", 1}, {1, "B", 2}, {2, "B", 1}, {2, "A", 4}, {0, "A", 4}, {4, "A", 0}, {3, "B", 1}, {-1, "Z", -1},
                 {-1, "", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(NextRowByLetter(rows, c.selected, c.c), c.found) << c.selected << " " << c.c.toStdString();
}

TEST_F(ListEventsTest, SelectAllAndInvertSelectionRefreshThePaneOnce)
{
    open(QStringLiteral("@Y"));
    select({1});
    browsing->listEvents.submnuInvertSelection_Click();
    // Three rows with the middle one selected: inverting gives 0 and 2, and selecting all then
    // adds row 1.
    EXPECT_EQ(selection(), QList<int>({0, 2}));
    EXPECT_TRUE(browsing->pane->ShowSelectedItems.isActive());
    browsing->listEvents.submnuSelectAll_Click();
    EXPECT_EQ(selection(), QList<int>({0, 1, 2}));
    // Waiting for the timer to stop also clears the way for the empty list below, where a running
    // timer has to come from the new command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browsing->pane->ShowSelectedItems.isActive(); }, 2000));
    EXPECT_TRUE(browsing->pane->showsSelectionSummary());
    EXPECT_TRUE(browsing->pane->WebItemType->text().startsWith(QStringLiteral("3 mp3 files selected.")));

    // An empty list: nothing selected, the pane refreshed all the same.
    open(QStringLiteral("$NOBODY"));
    browsing->listEvents.submnuInvertSelection_Click();
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_TRUE(browsing->pane->ShowSelectedItems.isActive());
}

TEST_F(ListEventsTest, RowsStayInQueryOrderUntilTheFirstHeaderClick)
{
    open(QStringLiteral("~GREATEST HITS"));
    const QStringList queryOrder = {"/" + QStringLiteral("/music/Abba/Dancing Queen.mp3"),
                                    "/" + QStringLiteral("/music/Zed/100 XPure!.mp3"),
                                    "/" + QStringLiteral("/music/Zed/100% _Pure_.mp3")};
    const QStringList before = rowKeys();
    // Compared as sets, since the test does not fix which order the query gives, only that all
    // three files are there. Opening the node again must then repeat that order.
    EXPECT_EQ(QSet<QString>(before.begin(), before.end()), QSet<QString>(queryOrder.begin(), queryOrder.end()));
    EXPECT_FALSE(LV.sorted());
    open(QStringLiteral("~GREATEST HITS"));
    EXPECT_EQ(rowKeys(), before);

    QTest::mouseClick(LV.header()->viewport(), Qt::LeftButton, {},
                      QPoint(LV.header()->sectionViewportPosition(2) + 5, 5)); // Artist
    EXPECT_TRUE(LV.sorted());
    ASSERT_FALSE(rowKeys().isEmpty());
    EXPECT_EQ(cell(rowKeys().first(), QStringLiteral("Artist")), QStringLiteral("ABBA"));
    QTest::mouseClick(LV.header()->viewport(), Qt::LeftButton, {}, QPoint(LV.header()->sectionViewportPosition(2) + 5, 5));
    ASSERT_FALSE(rowKeys().isEmpty());
    // The second click on the same header turns the order round, so the last artist comes first.
    EXPECT_EQ(cell(rowKeys().first(), QStringLiteral("Artist")), QStringLiteral("Zed"));
    // The next listing is sorted as well.
    open(QStringLiteral("?1976"));
    ASSERT_FALSE(rowKeys().isEmpty());
    // The descending order by artist is carried over to the new listing, which puts ABBA at its
    // end.
    EXPECT_EQ(cell(rowKeys().last(), QStringLiteral("Artist")), QStringLiteral("ABBA"));
}

// The search window: its layout in twips, the separator's limits, the keys,
// the texts, the results list's clicks and the catalogue state they must not
// touch, and a window closed or clicked again while it searches.
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "catalogue/ui/search_layout.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "search_window.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/translatable.h"
#include "support/catalogue_fixture.h"
#include "support/screen.h"

using namespace browse_fixture;
using namespace search_layout;
using F = SearchField;
using T = SearchType;
using platform::pixelsFromTwips;
using platform::twipsFromPixels;

// Checks the layout sums as plain functions fed with numbers, then drives a real search window
// from the fixture and reads back its widgets, timers and the browsing state it shares with the
// catalogue. The window is held by a guarded pointer, so a test can ask after a close whether it
// is really gone. A running search lets events through, which is why zero-delay timers armed just
// before it can close the window or try a second search in its middle. The pane follows a
// selection by timer, so tests wait for that timer before they read the summary.
TEST(SearchLayout, ControlsFollowTheWidthTheOptionsSideAndTheWebStyle)
{
    // The first row traced: the options side takes 0 to 2790, the separator 45 twips from there,
    // and the borders start at 2835 and keep 9495 - 2835 = 6660 for the pane and the list. An
    // options width of zero or less falls back to the stored one.
    const struct Case {
        int width, bottom, optionsWidth, stored;
        bool open, web;
        int expectedOptions; // the options side's width as laid out
    } cases[] = {
        {9495, 7400, 2790, 0, true, true, 2790},
        {12000, 9000, 4000, 0, true, false, 4000},
        {9495, 7400, 0, 3500, true, true, 3500},        // dragged to nothing: the setting's width
        {9495, 7400, -30, 3180, false, true, 3180},     // closed
        {8000, 5000, -30, 3180, false, false, 3180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " options " << c.optionsWidth << " open " << c.open << " web "
                                        << c.web);
        Input in;
        in.width = c.width;
        in.bottom = c.bottom;
        in.optionsWidth = c.optionsWidth;
        in.storedOptionsWidth = c.stored;
        in.optionsOpen = c.open;
        in.webStyle = c.web;
        in.closeLabelWidth = 150;
        const Geometry g = Layout(in);
        // The options side keeps a full width even when closed: with -30 given and 3180 stored,
        // its controls are laid out 3180 wide but not shown, while the separator goes by -30.
        const int ow = c.expectedOptions;
        EXPECT_EQ(g.closeTree, QRect(0, 0, ow, kTitleHeight));
        // The label is placed from the right edge, its own width plus 160 twips in: for 2790 that
        // is 2790 - 150 - 160 = 2480. A translated label of another width would move its left edge
        // and not the gap.
        EXPECT_EQ(g.closeLabel, QRect(ow - 150 - 160, 0, 150, kTitleHeight));
        EXPECT_EQ(g.options, QRect(0, kTitleHeight, ow, c.bottom - kTitleHeight));
        EXPECT_EQ(g.textWidth, ow - 200);
        EXPECT_EQ(g.optionsVisible, c.open);
        // Closed, the separator stands 30 twips left of the window: the pane
        // and the list start at -30 plus the separator's width.
        const int left = c.open ? ow : -30;
        EXPECT_EQ(g.optionsWidth, left);
        EXPECT_EQ(g.separator, QRect(left, 0, kSeparatorWidth, c.bottom));
        // When closed, left is -30, so the borders start at 15 and are 15 twips narrower than the
        // window: 9495 + 30 - 45 = 9480.
        EXPECT_EQ(g.borders, QRect(left + kSeparatorWidth, 0, c.width - left - kSeparatorWidth, c.bottom));
        // The list ends at the window's right edge, beside the pane when there is one.
        EXPECT_EQ(g.borders.left() + g.list.left() + g.list.width(), c.width);
        EXPECT_EQ(g.list.height(), c.bottom);
        // The pane and the list are placed relative to the borders and not to the window, so the
        // pane starts at 0 and the list directly after it. Without the web style the pane's
        // rectangle is the null one and the list moves to 0.
        EXPECT_EQ(g.web, c.web ? QRect(0, 0, kWebWidth, c.bottom) : QRect());
        EXPECT_EQ(g.list.left(), c.web ? kWebWidth : 0);
    }
}

TEST(SearchLayout, NarrowingKeepsTheResultsWidthAndTheSeparatorHasLimits)
{
    // The options side gives way only when less than 5580 twips would be left for the results. At
    // 8370 exactly 5580 remain and 2790 stands; at 8369 one twip is taken from it; at 7000 it
    // drops to 7000 - 5580 = 1420.
    const struct {
        int width, before, after;
    } narrowed[] = {{9495, 2790, 2790}, {8370, 2790, 2790}, {8369, 2790, 2789}, {7000, 2790, 1420}, {9000, 5000, 3420}};
    for (const auto &c : narrowed) {
        EXPECT_EQ(NarrowedOptionsWidth(c.width, c.before), c.after) << c.width;
        EXPECT_GE(c.width - NarrowedOptionsWidth(c.width, c.before), kMinResultsWidth);
    }

    // A window 9000 wide with the pane: right moves stop beyond 0.7 x 6120, left moves below 0.3 x 9000.
    const struct {
        // The limits test the width before the move, not the one after it. With the pane, 0.7 x
        // 6120 = 4284 may still grow by 30 to 4314, but 4285 may not; 2700 may still shrink, but
        // 2699 may not. A move back towards the middle is accepted from either side. No value
        // means the move is refused, which differs from a width of 0.
        int optionsWidth;
        double x;
        bool web;
        std::optional<int> expected;
    } drags[] = {
        {2790, 150.4, true, 2940},   {2790, 150.6, true, 2941},   {4284, 30, true, 4314},
        {4285, 30, true, std::nullopt}, {4285, -30, true, 4255},  {4285, 30, false, 4315}, // without the pane: 0.7 x 9000
        {6301, 30, false, std::nullopt}, {2700, -30, true, 2670}, {2699, -30, true, std::nullopt},
        {2699, 30, true, 2729},      {2800, -3000, true, 0},      {2800, 6201, true, 8955},
        {2800, 6200, true, 9000},
    };
    // A single large move from inside the limits is only held to the window: 2800 - 3000 is below
    // zero and gives 0, 2800 + 6201 = 9001 passes the edge and gives 9000 - 45 = 8955, and 2800 +
    // 6200 = 9000 just fits. Fractions are rounded to the nearest twip, so 2940.4 gives 2940 and
    // 2940.6 gives 2941.
    for (const auto &d : drags) {
        EXPECT_EQ(DraggedOptionsWidth(d.optionsWidth, d.optionsWidth, d.x, 9000, d.web), d.expected)
            << d.optionsWidth << " " << d.x << " " << d.web;
    }
    // A stored width under 1000 twips is replaced by the default of 3180; 1000 itself is the
    // smallest one kept.
    EXPECT_EQ(StoredOptionsWidth(999), 3180);
    EXPECT_EQ(StoredOptionsWidth(1000), 1000);
}

class SearchWindowTest : public SearchWindow {
protected:
    // A widget's place in the window, whatever its parent, in the unit the layout is computed in.
    // It is converted back from whole pixels, so a twip value that is no whole number of pixels
    // does not come back exactly.
    QRect inTwips(QWidget *w) const
    {
        const QPoint at = w->mapTo(win.data(), QPoint(0, 0));
        return {int(twipsFromPixels(at.x())), int(twipsFromPixels(at.y())), int(twipsFromPixels(w->width())),
                int(twipsFromPixels(w->height()))};
    }
    // Returns once the selection timer has stopped, which means the pane has been brought up to
    // date. Call it only after a click that started the timer; with the timer idle it returns at
    // once and proves nothing.
    void waitForSummary()
    {
        // The timer runs for 150 ms, so two seconds leave room for a slow machine. A failed
        // assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !win->ShowSelectedItems.isActive(); }, 2000));
    }
};

TEST_F(SearchWindowTest, ANewWindowOpensWithItsOptionsAndTheCriteriaHint)
{
    EXPECT_EQ(win->OptionsWidth, 2790);
    EXPECT_EQ(statusText(), QStringLiteral("0 Item(s)"));
    EXPECT_TRUE(win->WebStyle);
    // No list has been clicked yet, so the pane shows the hint and not a row's information.
    EXPECT_FALSE(win->ObjClicked);
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(win->lblFolders->text(), QStringLiteral("Search"));
    EXPECT_EQ(win->pctWeb->folderCaption(), QStringLiteral("Search Results"));
    EXPECT_EQ(win->pctWeb->WebItemType->text(), QStringLiteral("Type the criteria to look for."));
    EXPECT_EQ(options().cmbType->count(), 3);
    EXPECT_EQ(options().cmbType->currentIndex(), 0);
    EXPECT_TRUE(options().cmdSearch->isDefault());
    for (int i = 0; i < kSearchFieldCount; ++i) {
        // The tag and the caption start out equal, but they are separate values: translation
        // replaces the caption.
        EXPECT_EQ(options().chkField[i]->property("Tag").toString(), SearchFieldName(SearchField(i)));
        EXPECT_EQ(options().chkField[i]->text(), SearchFieldName(SearchField(i)));
    }
    EXPECT_EQ(win->ShowSelectedItems.interval(), 150);
    EXPECT_EQ(win->CheckMaximized.interval(), 250);
    // This timer belongs to a separator drag and must be idle until the button goes down on the
    // separator.
    EXPECT_FALSE(win->CheckMaximized.isActive());
    // Laid out: options, separator, pane and list side by side, the list to the right edge.
    EXPECT_EQ(inTwips(win->Separator).x(), 2790);
    EXPECT_EQ(inTwips(win->pctBorders).x(), 2790 + kSeparatorWidth);
    // Compared in pixels and not in twips, so that rounding cannot hide a gap of one pixel at the
    // right edge.
    EXPECT_EQ(win->ListView->mapTo(win.data(), QPoint(0, 0)).x() + win->ListView->width(), win->width());
    // The borders end where the status bar begins, so the layout's bottom is the top of the bar
    // and not the height of the window.
    EXPECT_EQ(win->pctBorders->height(), win->SBar->y());

    // Check All and Uncheck All.
    options().cmdAll[1]->click();
    EXPECT_EQ(options().Fields().size(), kSearchFieldCount);
    options().cmdAll[0]->click();
    EXPECT_TRUE(options().Fields().isEmpty());
}

TEST_F(SearchWindowTest, ActivationFocusesTheTextAndThePanesScrollBarHandsTheFocusBack)
{
    win->activateWindow();
    // Focus is given only to an active window, so the check on the text box means nothing before
    // this wait has succeeded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    EXPECT_EQ(QApplication::focusWidget(), options().txtToFind);

    // A short window: the information of a row is taller than the pane.
    win->resize(win->width(), 220);
    search({F::Title}, T::AnyWords, QStringLiteral("help"));
    QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, resultPoint(0));
    waitForSummary();
    QScrollBar &bar = *win->pctWeb->vsbBack;
    ASSERT_TRUE(bar.isVisible());
    EXPECT_GE(bar.singleStep(), 1);
    EXPECT_LE(bar.maximum(), 32767);
    // The click on the row left the focus in the list. It is moved away first, so that finding it
    // there at the end can only come from scrolling.
    options().txtToFind->setFocus();
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(bar.value(), 0);
    // The bar counts in twips and the content moves in pixels, upwards as the value grows; hence
    // the conversion and the minus sign.
    EXPECT_EQ(win->pctWeb->pctWeb->y(), -pixelsFromTwips(bar.value()));
    EXPECT_EQ(QApplication::focusWidget(), win->ListView);
}

TEST_F(SearchWindowTest, EveryNewResultListStartsAtItsFirstRow)
{
    // Three hundred rows are far more than the list can show, which gives the scroll bar a range
    // to be left at.
    ASSERT_TRUE(testing_support::addRows(file, testing_support::numberedRows(300)));
    ASSERT_TRUE(testing_support::showOnScreen(win));
    testing_support::ScreenInput input;
    ASSERT_TRUE(input.connected());
    platform::KeyedListView &list = results();
    QScrollBar &bar = *list.verticalScrollBar();
    // What the screen shows of the rows, the pointer away from them.
    const auto shownRows = [&] {
        // The pointer is parked on the search button so that a row lit up under it cannot make two
        // pictures differ.
        input.moveTo(options().cmdSearch->mapToGlobal(QPoint(2, 2)));
        return testing_support::screenPixels(list.viewport());
    };
    search({F::Artist}, T::AnyWords, QStringLiteral("Artist"));
    ASSERT_EQ(list.rows().count(), 300);
    const QImage fromTheTop = shownRows();
    // A blank picture would match another blank one, so there must be something drawn before it
    // serves as the reference.
    ASSERT_GT(testing_support::inkPixels(fromTheTop), 0);

    // Another search's results gone through to their last row, then the first search again.
    search({F::Title}, T::AnyWords, QStringLiteral("Song"));
    // The title search has to find rows beyond the 300 added, so it is a different and longer list
    // than the first.
    ASSERT_GT(list.rows().count(), 300);
    input.click(list.viewport()->mapToGlobal(resultPoint(0)));
    input.key(QStringLiteral("End"));
    // Without a range, or with the bar short of its end, the check for 0 after the next search
    // would pass without any reset having taken place.
    ASSERT_GT(bar.maximum(), 0);
    ASSERT_EQ(bar.value(), bar.maximum());
    search({F::Artist}, T::AnyWords, QStringLiteral("Artist"));
    EXPECT_EQ(bar.value(), 0);
    // The bar's value alone does not prove what was painted, so the pixels are compared too. Up to
    // a twentieth of the drawn pixels may differ, which leaves room for small drawing differences
    // but not for other rows.
    EXPECT_LE(testing_support::differingInk(shownRows(), fromTheTop), testing_support::inkPixels(fromTheTop) / 20)
        << "the results open where the last ones were left";
}

TEST_F(SearchWindowTest, NarrowingAndClosingTheOptionsSide)
{
    // Narrowed to 7000 twips: 5580 stay right of the options side.
    win->resize(pixelsFromTwips(7005), win->height());
    const int width = int(twipsFromPixels(win->width()));
    EXPECT_EQ(win->OptionsWidth, width - kMinResultsWidth);
    EXPECT_EQ(inTwips(win->Separator).x(), int(twipsFromPixels(pixelsFromTwips(width - kMinResultsWidth))));

    // The "X" closes the options side; the pane and the list start at -30 + 45 twips.
    QTest::mouseClick(win->lblCloseTree, Qt::LeftButton);
    // The width itself records the closed state: -30 is what the layout takes as the separator's
    // place when the side is closed.
    EXPECT_EQ(win->OptionsWidth, -30);
    EXPECT_TRUE(win->pctCloseTree->isHidden());
    EXPECT_TRUE(win->Separator->isHidden());
    EXPECT_TRUE(win->pctOptions->isHidden());
    EXPECT_EQ(win->pctBorders->x(), pixelsFromTwips(15));
    // It stays closed through a resize; nothing wrote the options width.
    win->resize(pixelsFromTwips(12000), win->height());
    // A resize narrows the options side when the results lack room, but it must not turn -30 back
    // into a real width.
    EXPECT_EQ(win->OptionsWidth, -30);
    EXPECT_TRUE(win->pctOptions->isHidden());
    // Reading with a fallback of "none" tells a setting that was not written from one that holds
    // some number.
    EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kWindowsSize, prefs::kInitialTreeViewWidth, "none"),
              QStringLiteral("none"));
}

TEST_F(SearchWindowTest, TheSeparatorDragsWithinItsLimitsAndIsNotSaved)
{
    // At 9000 twips the options side keeps its 2790, since 6210 remain for the results, and that
    // lies between the drag limits of 2700 and 4284. The drag below is therefore accepted.
    win->resize(pixelsFromTwips(9000), win->height());
    const int start = win->OptionsWidth;
    QTest::mousePress(win->Separator, Qt::LeftButton, {}, QPoint(1, 10));
    EXPECT_TRUE(win->CheckMaximized.isActive());
    // The event is built by hand because it has to carry the held left button and an exact place.
    // It is kept in a variable to be sent again after the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 10), win->Separator->mapToGlobal(QPointF(21, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win->Separator, &move);
    // The move is measured from the separator's left edge and not from the point pressed: 21
    // pixels at 15 twips make 315, giving 2790 + 315 = 3105, although the pointer went only 20
    // pixels from where it was pressed.
    EXPECT_EQ(win->OptionsWidth, start + 21 * 15);
    EXPECT_EQ(inTwips(win->Separator).x(), start + 21 * 15);
    EXPECT_TRUE(win->CheckMaximized.isActive());
    QTest::mouseRelease(win->Separator, Qt::LeftButton, {}, QPoint(21, 10));
    EXPECT_FALSE(win->CheckMaximized.isActive());
    // A move without the button held does nothing.
    QApplication::sendEvent(win->Separator, &move);
    // The event sent again still names the left button as held, so it is the release that ended
    // the drag. Were it obeyed, the width would grow to 3420, which the limits would allow.
    EXPECT_EQ(win->OptionsWidth, start + 21 * 15);
    EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kWindowsSize, prefs::kInitialTreeViewWidth, "none"),
              QStringLiteral("none"));
}

TEST_F(SearchWindowTest, EnterSearchesAndEscCloses)
{
    options().chkField[0]->setChecked(true);
    options().txtToFind->setFocus();
    QTest::keyClicks(options().txtToFind, QStringLiteral("yellow"));
    QTest::keyClick(options().txtToFind, Qt::Key_Return);
    EXPECT_EQ(statusText(), QStringLiteral("1 Item(s)"));
    // A result's key is a slash followed by the file's path, and the path has its own leading
    // slash, hence two of them.
    EXPECT_EQ(resultKeys(), QStringList{"//music/Coldplay/Yellow.mp3"});

    // No field ticked: the message, and nothing run.
    options().chkField[0]->setChecked(false);
    // The answer is queued before the key press, because the message is shown and answered while
    // that key is being handled.
    dialogs.answer(platform::vbOK);
    QTest::keyClick(options().txtToFind, Qt::Key_Return);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].text, QStringLiteral("You didn't select any field to look into"));
    EXPECT_EQ(dialogs.prompts()[0].style, platform::vbOKOnly);
    EXPECT_TRUE(dialogs.prompts()[0].title.isEmpty()); // the program's title
    // A refused search must leave the earlier results and their count as they were, not empty the
    // list first.
    EXPECT_EQ(statusText(), QStringLiteral("1 Item(s)"));
    EXPECT_EQ(results().rows().count(), 1);

    QTest::keyClick(options().txtToFind, Qt::Key_Escape);
    EXPECT_FALSE(win->isVisible());
    // Closing only posts the deletion, and no event loop is running here to carry it out. Sending
    // the deferred deletions by hand does so, and the guarded pointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
}

TEST_F(SearchWindowTest, TranslateTwiceKeepsThreeTypesAndTranslatedCaptions)
{
    // The file leaves out the caption for the type of search and the header for the artist, so
    // those two must fall back to English while the others change.
    const QString language = home.write(QStringLiteral("app/Deutsch.wlg"),
                                        "[Search]\nAnyWords=Irgendein Wort\nAllWords=Alle Woerter\nExactPhrase=Genau\n"
                                        "SearchButton=&Suchen\nTextToFind=Suchtext\nSearch=Suche\n"
                                        "SearchResults=Ergebnisse\nCriteriaToLookFor=Suchbegriff eingeben.\n"
                                        "[ColumnHeaders]\nTitle=Titel\n");
    // The last type is chosen first, so that the index of 0 found later shows that refilling the
    // box resets the choice.
    options().cmbType->setCurrentIndex(2);
    SetLanguageFilePath(language);
    const QList<Translatable *> open = openTranslatableWindows();
    EXPECT_TRUE(open.contains(static_cast<Translatable *>(win.data())));
    EXPECT_TRUE(open.contains(static_cast<Translatable *>(&options())));
    translateOpenWindows();
    // The second pass catches a box that is filled without being cleared: it would then hold six
    // types and not three.
    translateOpenWindows();
    EXPECT_EQ(options().cmbType->count(), 3);
    EXPECT_EQ(options().cmbType->currentIndex(), 0);
    EXPECT_EQ(options().cmbType->itemText(0), QStringLiteral("Irgendein Wort"));
    EXPECT_EQ(options().cmbType->itemText(2), QStringLiteral("Genau"));
    EXPECT_EQ(options().cmdSearch->text(), QStringLiteral("&Suchen"));
    EXPECT_EQ(options().lblToFind->text(), QStringLiteral("Suchtext"));
    EXPECT_EQ(options().lblTypeOfSearch->text(), QStringLiteral("Type of search"));
    EXPECT_EQ(options().chkField[0]->text(), QStringLiteral("Titel"));
    EXPECT_EQ(options().chkField[1]->text(), QStringLiteral("Artist"));
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Suche"));
    EXPECT_EQ(win->lblFolders->text(), QStringLiteral("Suche"));
    EXPECT_EQ(win->pctWeb->folderCaption(), QStringLiteral("Ergebnisse"));
    EXPECT_EQ(win->pctWeb->WebItemType->text(), QStringLiteral("Suchbegriff eingeben."));
    // The translated box still searches its own field.
    search({F::Title}, T::AnyWords, QStringLiteral("yellow"));
    EXPECT_EQ(statusText(), QStringLiteral("1 Item(s)"));

    // Back to English: every text is the window's own English caption again,
    // not the one the language before left in it.
    SetLanguageFilePath(QString());
    translateOpenWindows();
    EXPECT_EQ(options().cmbType->count(), 3);
    EXPECT_EQ(options().cmbType->itemText(0), QStringLiteral("Any Words (OR)"));
    EXPECT_EQ(win->pctWeb->WebItemType->text(), QStringLiteral("Type the criteria to look for."));
    EXPECT_EQ(options().cmdSearch->text(), QStringLiteral("&Search"));
    EXPECT_EQ(options().lblToFind->text(), QStringLiteral("Text to find"));
    EXPECT_EQ(options().chkField[0]->text(), QStringLiteral("Title"));
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(win->lblFolders->text(), QStringLiteral("Search"));
    EXPECT_EQ(win->pctWeb->folderCaption(), QStringLiteral("Search Results"));
}

TEST_F(SearchWindowTest, AClickShowsThePaneAndCtrlClicksAreSummedUpByTheTimer)
{
    // Any word is enough to match, so the two words together bring three rows. The Ctrl-click
    // below needs row 2 to exist.
    search({F::Title}, T::AnyWords, QStringLiteral("yellow yesterday"));
    ASSERT_EQ(results().rows().count(), 3);
    QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, resultPoint(0));
    EXPECT_EQ(win->ObjClicked, win->ListView);
    EXPECT_TRUE(win->ShowSelectedItems.isActive());
    waitForSummary();
    EXPECT_FALSE(win->pctWeb->WebItemName->text().isEmpty());
    EXPECT_TRUE(win->pctWeb->lblInfo->text().contains(QStringLiteral("Path: ")));

    // A Ctrl-click returns at once; the summary comes from the timer.
    QTest::mouseClick(results().viewport(), Qt::LeftButton, Qt::ControlModifier, resultPoint(2));
    EXPECT_TRUE(win->ShowSelectedItems.isActive());
    // Right after the click the pane still shows the single row; if the summary were built inside
    // the click, this would already be true.
    EXPECT_FALSE(win->pctWeb->showsSelectionSummary());
    waitForSummary();
    EXPECT_TRUE(win->pctWeb->showsSelectionSummary());
    EXPECT_TRUE(win->pctWeb->WebItemType->text().startsWith(QStringLiteral("2 mp3 files selected.")));
}

TEST_F(SearchWindowTest, ADoubleClickPlaysThroughTheCatalogueAndLeavesItsListing)
{
    // The catalogue lists a node: its statement is kept for the lists command.
    open(QStringLiteral("#THE BEATLES"));
    // An optional without a value would make the copy on the next line undefined, so the test
    // stops here if the listing stored no statement.
    ASSERT_TRUE(browsing->state.LastListSQL.has_value());
    const ListQuery kept = *browsing->state.LastListSQL;
    ASSERT_EQ(listsCommand, std::optional<bool>(true));
    // Emptied so that any later call, whether it switches the command on or off, would leave a
    // value behind and be noticed.
    listsCommand.reset();
    const QString catalogueStatus = status;
    const int catalogueRows = LV.rows().count();

    search({F::Title}, T::AnyWords, QStringLiteral("yellow"));
    QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, resultPoint(0));
    QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, resultPoint(0));
    // One entry exactly: the single click before the double click plays nothing. The path is the
    // row's key without its first slash.
    EXPECT_EQ(played, QStringList{"/music/Coldplay/Yellow.mp3"});
    EXPECT_EQ(playedFrom, win->ListView);
    // Right click, popup: the catalogue's listing and its lists command as before.
    QTest::mousePress(results().viewport(), Qt::RightButton, {}, resultPoint(0));
    EXPECT_EQ(popups, QStringList{"Pop"});
    EXPECT_TRUE(browsing->state.PopupFromSearch);
    // The popup's commands need to know which list they act on, so the flag and the list are set
    // together.
    EXPECT_EQ(browsing->state.SearchList, win->ListView);
    ASSERT_TRUE(browsing->state.LastListSQL.has_value());
    EXPECT_EQ(browsing->state.LastListSQL->statement, kept.statement);
    EXPECT_EQ(browsing->state.LastListSQL->values, kept.values);
    EXPECT_FALSE(listsCommand.has_value());
    EXPECT_EQ(status, catalogueStatus);
    EXPECT_EQ(LV.rows().count(), catalogueRows);

    // A right click on the catalogue list takes the popup back to it.
    QTest::mousePress(LV.viewport(), Qt::RightButton, {}, LV.visualRect(LV.rows().index(0, 1)).center());
    // The flag must be cleared by the other list, or the next command would still act on the
    // search results.
    EXPECT_FALSE(browsing->state.PopupFromSearch);
}

// Tab into the results, no row selected: the first key that acts on a row
// selects the row with the focus frame, as in the catalogue's list.
TEST_F(SearchWindowTest, ResultsTakingTheFocusWithNothingSelectedSelectTheirCurrentRowOnTheFirstKey)
{
    ASSERT_TRUE(testing_support::showOnScreen(win));
    testing_support::ScreenInput input;
    ASSERT_TRUE(input.connected());
    // Each round searches afresh and so starts with nothing selected. The case with two rows
    // stands last on purpose: the Down after the loop needs a second row to go to.
    const struct {
        const char *text;
        int rows;
        const char *key;
    } cases[] = {{"yellow", 1, "Down"}, {"yellow", 1, "Home"}, {"yellow", 1, "space"}, {"yellow", 1, "Return"},
                 {"help", 2, "Down"}};
    for (const auto &c : cases) {
        const std::string name = std::string(c.text) + " " + c.key;
        search({F::Title}, T::AnyWords, QLatin1String(c.text));
        ASSERT_EQ(results().rows().count(), c.rows) << name;
        // From the text box, Tab after Tab until the results have the focus.
        input.click(options().txtToFind->mapToGlobal(options().txtToFind->rect().center()));
        // Bounded to twenty presses, so a broken tab order fails the assertion below and does not
        // hang the test.
        for (int i = 0; i < 20 && !results().hasFocus(); ++i)
            input.key(QStringLiteral("Tab"));
        ASSERT_TRUE(results().hasFocus()) << name;
        ASSERT_TRUE(results().selectedRows().isEmpty()) << name;
        // A current row without a selection is the state in question: the focus frame stands on
        // row 0, yet no row is selected.
        ASSERT_EQ(results().currentIndex().row(), 0) << name;
        const QImage before = testing_support::screenPixels(results().viewport());
        input.key(QLatin1String(c.key));
        EXPECT_EQ(results().selectedRows(), QList<int>{0}) << name;
        // The selection model may be right while nothing was repainted, so the screen must change
        // as well, by more than a few stray pixels.
        EXPECT_GT(testing_support::differingPixels(before, testing_support::screenPixels(results().viewport())), 100)
            << name << ": no row shown selected";
    }
    // From there on Down moves the selection as ever.
    input.key(QStringLiteral("Down"));
    EXPECT_EQ(results().selectedRows(), QList<int>{1});
}

TEST_F(SearchWindowTest, TheNoItemsRowOpensNoPopupAndPlaysNothing)
{
    search({F::Title}, T::ExactPhrase, QStringLiteral("nothing like this"));
    // A search without a match still adds one row, with the key "/0". It can be clicked like a
    // file but stands for none, so each handler has to recognise it.
    ASSERT_EQ(resultKeys(), QStringList{"/0"});
    QTest::mousePress(results().viewport(), Qt::RightButton, {}, resultPoint(0));
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_FALSE(browsing->state.PopupFromSearch);
    QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, resultPoint(0));
    QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, resultPoint(0));
    EXPECT_TRUE(played.isEmpty());
    // Empty space below the row: no popup either.
    QTest::mousePress(results().viewport(), Qt::RightButton, {}, QPoint(10, results().viewport()->height() - 5));
    EXPECT_TRUE(popups.isEmpty());
}

TEST_F(SearchWindowTest, ClosingDuringTheSearchStopsTheFillAndDestroysTheWindowAfterIt)
{
    bool aliveWhileClosed = false;
    // Runs when the search first lets events through, since it is armed before the search and has
    // no delay. Tied to the window, it would be dropped if the window went first.
    QTimer::singleShot(0, win.data(), [this, &aliveWhileClosed] {
        win->close();
        // Read inside the callback, as this is the only moment at which the window is both closed
        // and still searching.
        aliveWhileClosed = !win.isNull() && win->searching();
    });
    search({F::Title}, T::AnyWords, QStringLiteral("yellow yesterday help"));
    EXPECT_TRUE(aliveWhileClosed);
    // If the window were destroyed by the close itself, the search would return into a deleted
    // object.
    ASSERT_FALSE(win.isNull()); // destroyed once the handler has returned
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(results().rows().count(), 0);              // the fill stopped before its first row
    EXPECT_EQ(statusText(), QStringLiteral("0 Item(s)")); // and the status was left alone
    EXPECT_EQ(browsing->state.ListFillCount, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    // The shared state must not keep a pointer to the results list once the list has been
    // destroyed with its window.
    EXPECT_TRUE(browsing->state.SearchList.isNull());

    // The catalogue's tree answers clicks again.
    open(QStringLiteral("#COLDPLAY"));
    EXPECT_EQ(LV.rows().count(), 1);
}

TEST_F(SearchWindowTest, ASecondSearchCannotStartWhileOneRuns)
{
    int tries = 0;
    QTimer::singleShot(0, win.data(), [this, &tries] {
        // A failed assertion here leaves only the callback; the count of tries then stays at 0 and
        // the check after the search reports it.
        ASSERT_TRUE(win->searching());
        // With no box ticked a search that started would ask; none does.
        options().cmdAll[0]->click();
        options().txtToFind->setText(QStringLiteral("help"));
        QTest::mouseClick(options().cmdSearch, Qt::LeftButton);
        QTest::keyClick(options().txtToFind, Qt::Key_Return);
        // The third way in, past the button and the Enter key: the results are asked for directly,
        // so the guard has to hold there too and not just in the handlers.
        win->ShowResults(*BuildSearchStatement({F::Title}, T::AnyWords, QStringLiteral("help")));
        ++tries;
    });
    search({F::Title}, T::AnyWords, QStringLiteral("yellow"));
    EXPECT_EQ(tries, 1);
    // No prompt means that neither the button nor Enter got as far as checking the fields.
    EXPECT_TRUE(dialogs.prompts().empty());
    EXPECT_EQ(resultKeys(), QStringList{"//music/Coldplay/Yellow.mp3"});
    EXPECT_EQ(statusText(), QStringLiteral("1 Item(s)"));
    EXPECT_FALSE(win->searching());
    // Once it is done, the next one runs.
    options().chkField[0]->setChecked(true);
    // The text typed during the first search is still in the box, so ticking the title is enough
    // to look for "help" and find its two rows.
    QTest::mouseClick(options().cmdSearch, Qt::LeftButton);
    EXPECT_EQ(statusText(), QStringLiteral("2 Item(s)"));
}

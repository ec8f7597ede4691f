// The information pane: one row's lines, the summary of several rows as a
// flag of its own, the stacked pictures, showing and hiding the labels, and
// the scroll bar's range.
#include <QTest>

#include "catalogue/browse_fixture.h"
#include "catalogue/ui/web_pane.h"
#include "platform/twips.h"
#include "platform/ui/keyed_list.h"

using namespace browse_fixture;

namespace {

class PaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        list.setColumns({{"Icon", "", 450},
                         {"Title", "Title", 2400},
                         {"Artist", "Artist", 2400},
                         {"Comment", "Comment", 1200},
                         {"Hidden", "Hidden", 0},
                         {"Path", "Path", 2000}});
        list.resize(600, 400);
        pane.setList(&list);
        pane.resize(200, 300);
    }
    int row(const QString &key, const QString &title, const QString &artist = {}, const QString &comment = {})
    {
        const int r = list.rows().addRow(key);
        list.rows().setCell(r, QStringLiteral("Title"), title);
        list.rows().setCell(r, QStringLiteral("Artist"), artist);
        list.rows().setCell(r, QStringLiteral("Comment"), comment);
        list.rows().setCell(r, QStringLiteral("Hidden"), QStringLiteral("secret"));
        if (key.startsWith(u'/'))
            list.rows().setCell(r, QStringLiteral("Path"), key.mid(1));
        return r;
    }

    // A row whose comment fills more lines than the pane has.
    int tallRow() { return row(QStringLiteral("//m/a.mp3"), QStringLiteral("Yellow"), {}, QStringLiteral("w ").repeated(1200)); }

    platform::ImageMap images = pictures();
    platform::KeyedListView list;
    WebPane pane{&images};
};

} // namespace

TEST_F(PaneTest, OneRowShowsItsNameKindAndEveryVisibleNonEmptyCell)
{
    const int r = row(QStringLiteral("//m/a.mp3"), QStringLiteral("Rock & Roll"), {}, QString(1500, u'x'));
    list.selectOnly(r);
    pane.ShowWebInfo(list);
    EXPECT_EQ(pane.WebItemName->text(), QStringLiteral("Rock & Roll")); // shown as typed: plain text
    EXPECT_EQ(pane.WebItemName->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane.WebItemType->text(), QStringLiteral("MP3 File"));
    EXPECT_EQ(pane.lblInfo->text(), QStringLiteral("Title: Rock & Roll\n\nComment: ") + QString(1200, u'x')
                                        + QStringLiteral("\n ...\n\nPath: /m/a.mp3\n\n"));

    // While the refresh timer runs the item texts stay empty.
    pane.refreshForListing(list);
    EXPECT_EQ(pane.WebItemName->text(), QString());
    EXPECT_EQ(pane.lblInfo->text(), QString());
    EXPECT_FALSE(pane.ShowSelectedItems.isActive());

    // A group row has no kind.
    const int group = list.rows().addRow(QStringLiteral("ByTitle"));
    list.selectOnly(group);
    pane.ShowWebInfo(list);
    EXPECT_EQ(pane.WebItemType->text(), QString());
}

TEST_F(PaneTest, SeveralRowsShowASummaryThatStaysUntilTheSelectionChanges)
{
    const int a = row(QStringLiteral("//m/a.mp3"), QStringLiteral("Yellow"), QStringLiteral("Coldplay"));
    const int b = row(QStringLiteral("//m/b.mp3"), QStringLiteral("No artist"));
    // A title holding the word of the summary is no summary.
    const int c = row(QStringLiteral("//m/c.mp3"), QStringLiteral("3 selected."), QStringLiteral("X"));
    const int t = list.rows().addRow(QStringLiteral("@HELP"));
    list.rows().setCell(t, QStringLiteral("Title"), QStringLiteral("Help"));

    list.selectOnly(a);
    list.setRowSelected(b, true);
    pane.ShowSelectionInfo(list);
    EXPECT_TRUE(pane.showsSelectionSummary());
    EXPECT_EQ(pane.WebItemType->text(), QStringLiteral("2 mp3 files selected.\n\n"));
    EXPECT_EQ(pane.lblInfo->text(), QStringLiteral("\nColdplay - Yellow\nNo artist\n"));
    EXPECT_EQ(pane.WebItemName->text(), QString());

    // Showing the row with the focus (after playing it) keeps the summary.
    pane.ShowWebInfo(list);
    EXPECT_EQ(pane.lblInfo->text(), QStringLiteral("\nColdplay - Yellow\nNo artist\n"));

    // The kind is the plural of the last selected row's.
    list.setRowSelected(t, true);
    pane.ShowSelectionInfo(list);
    EXPECT_EQ(pane.WebItemType->text(), QStringLiteral("3 title folders selected.\n\n"));

    // One row again: its own lines, even with "selected." in its title.
    list.selectOnly(c);
    pane.ShowSelectionInfo(list);
    EXPECT_FALSE(pane.showsSelectionSummary());
    EXPECT_EQ(pane.WebItemName->text(), QStringLiteral("3 selected."));
    EXPECT_TRUE(pane.lblInfo->text().startsWith(QStringLiteral("Title: 3 selected.")));
    list.selectOnly(a);
    pane.ShowSelectionInfo(list);
    EXPECT_TRUE(pane.lblInfo->text().startsWith(QStringLiteral("Title: Yellow")));

    // None: the information is emptied.
    list.clearSelection();
    pane.ShowSelectionInfo(list);
    EXPECT_EQ(pane.lblInfo->text(), QString());
}

TEST_F(PaneTest, ASelectedRowThatChangesIsToldAnewAndNoSelectionLeavesNoSummary)
{
    const int a = row(QStringLiteral("//m/a.mp3"), QStringLiteral("Yellow"), QStringLiteral("Coldplay"));
    const int b = row(QStringLiteral("//m/b.mp3"), QStringLiteral("Clocks"), QStringLiteral("Coldplay"));
    // A renamed file's row: the pane's "Path:" line follows it.
    list.selectOnly(a);
    pane.ShowSelectionInfo(list);
    ASSERT_TRUE(pane.lblInfo->text().contains(QStringLiteral("Path: /m/a.mp3")));
    list.rows().setCell(a, QStringLiteral("Path"), QStringLiteral("/m/renamed.mp3"));
    list.rows().setRowKey(a, QStringLiteral("//m/renamed.mp3"));
    EXPECT_TRUE(pane.lblInfo->text().contains(QStringLiteral("Path: /m/renamed.mp3"))) << pane.lblInfo->text().toStdString();
    EXPECT_EQ(pane.WebItemName->text(), QStringLiteral("Yellow"));
    // A row that is not selected changes nothing the pane tells.
    list.rows().setCell(b, QStringLiteral("Title"), QStringLiteral("Other"));
    EXPECT_EQ(pane.WebItemName->text(), QStringLiteral("Yellow"));

    // Both selected, then neither: no count of a selection that is gone.
    list.selectAllRows();
    pane.ShowSelectionInfo(list);
    ASSERT_EQ(pane.WebItemType->text(), QStringLiteral("2 mp3 files selected.\n\n"));
    list.invertSelection();
    pane.ShowSelectionInfo(list);
    EXPECT_EQ(pane.WebItemType->text(), QString());
    EXPECT_EQ(pane.WebItemName->text(), QString());
    EXPECT_EQ(pane.lblInfo->text(), QString());
    EXPECT_FALSE(pane.showsSelectionSummary());
}

TEST_F(PaneTest, ThePictureHasTwoCopiesBehindItOnlyWhenAskedAndThereIsOne)
{
    pane.LoadOtherImages(true);
    EXPECT_TRUE(pane.ImgOthers[0]->isHidden());
    pane.setIcon(QStringLiteral("MP3"));
    pane.LoadOtherImages(true);
    for (QLabel *copy : pane.ImgOthers) {
        EXPECT_FALSE(copy->isHidden());
        EXPECT_GT(copy->x(), pane.ImgIcon->x());
        EXPECT_LT(copy->y(), pane.ImgIcon->y());
    }
    pane.LoadOtherImages(false);
    EXPECT_TRUE(pane.ImgOthers[1]->isHidden());
    pane.setIcon({});
    EXPECT_TRUE(pane.ImgIcon->pixmap().isNull());
}

TEST_F(PaneTest, HidingTheLabelsEmptiesThemAndHidesTheScrollBar)
{
    pane.show();
    const int r = tallRow();
    list.selectOnly(r);
    pane.ShowWebInfo(list);
    ASSERT_TRUE(pane.vsbBack->isVisible());
    pane.ShowWebPane(false);
    EXPECT_FALSE(pane.vsbBack->isVisible());
    EXPECT_FALSE(pane.lblInfo->isVisible());
    EXPECT_EQ(pane.lblInfo->text(), QString());
    pane.ShowWebPane(true);
    EXPECT_TRUE(pane.lblInfo->isVisible());
    EXPECT_FALSE(pane.WebToolTip->isVisible());
}

TEST_F(PaneTest, TheScrollBarAppearsForTallTextAndSlidesThePane)
{
    pane.show();
    const int r = tallRow();
    list.selectOnly(r);
    pane.ShowWebInfo(list);
    ASSERT_TRUE(pane.vsbBack->isVisible());
    const PaneScrollRange range = pane.scrollRange();
    EXPECT_EQ(pane.vsbBack->maximum(), range.max);
    EXPECT_GT(range.max, 0);
    EXPECT_EQ(range.max, qint32(platform::twipsFromPixels(pane.pctWeb->height() - pane.height())));
    pane.vsbBack->setValue(300);
    EXPECT_EQ(pane.pctWeb->y(), -platform::pixelsFromTwips(300));

    // Short text: no scroll bar, the pane as high as the list.
    const int s = row(QStringLiteral("//m/b.mp3"), QStringLiteral("Short"));
    list.selectOnly(s);
    pane.ShowWebInfo(list);
    EXPECT_FALSE(pane.vsbBack->isVisible());
    EXPECT_EQ(pane.pctWeb->y(), 0);
    EXPECT_EQ(pane.pctWeb->height(), pane.height());
}

TEST(PaneScrollRange, StepsAreTenthAndHundredthClampedTo1And32767)
{
    const struct {
        qint64 pane, text;
        PaneScrollRange range;
    } cases[] = {
        {1000, 1900, {900, 90, 9}},
        {0, 40000, {40000, 4000, 400}},       // beyond 16 bits: the end of a long text stays in reach
        {0, 4000000, {4000000, 32767, 32767}}, // only the steps keep their bound
        {100, 100, {0, 1, 1}},
        {0, 30, {30, 3, 1}},            // a hundredth below 1 is 1
        {0, 45, {45, 4, 1}},            // halves to even
        {0, 55, {55, 6, 1}},
        {0, 5, {5, 1, 1}},
        {500, 0, {500, 50, 5}},          // the difference either way
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaneScrollRangeFor(c.pane, c.text), c.range) << c.pane << " " << c.text;
}

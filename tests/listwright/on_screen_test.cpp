// Listwright as a user meets it: started without arguments, the formats
// ticked in its dialog and Done clicked with real input at screen positions;
// what its dialog and its window show is read back from the X server.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "listwright/frm_formats.h"
#include "listwright/frm_list.h"
#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "support/printers.h"
#include "support/screen.h"

using namespace Qt::StringLiterals;
using namespace testing_support;

namespace {

// The ink two drawings of one text may differ by.
constexpr int kSlack = 2;

class ListwrightOnScreen : public ListwrightTest {
protected:
    ScreenInput input;
};

TEST_F(ListwrightOnScreen, TheFormatsTickedInTheDialogAreWrittenAndTheWindowShowsTheRunDone)
{
    ASSERT_TRUE(input.connected()) << "the X server has no XTEST extension";
    addCatalogueRows(eightRows());
    frmList window;
    window.move(60, 60);
    ASSERT_TRUE(showOnScreen(&window));
    const QImage emptyBar = screenPixels(window.PB);

    dialogs.modal([&](QDialog &dialog) {
        auto &f = static_cast<frmFormats &>(dialog);
        // Beside the window, as a user would drag it, so that both are seen.
        f.move(window.frameGeometry().right() + 40, 60);
        if (!showOnScreen(&f)) {
            ADD_FAILURE() << "the dialog is not shown";
            return int(QDialog::Rejected);
        }
        // The dialog wears the window's picture.
        EXPECT_FALSE(window.windowIcon().isNull());
        EXPECT_EQ(f.windowIcon().cacheKey(), window.windowIcon().cacheKey());
        // The window says what it is about while the dialog asks.
        EXPECT_LE(inkOffText(*window.lblProgress, u"Listing..."_s), kSlack);
        // Each box ticked by a click on its mark, and shown ticked.
        for (QCheckBox *box : {f.Chk[1], f.Chk[2]}) {
            const QImage before = screenPixels(box);
            input.click(box->mapToGlobal(QPoint(box->height() / 2, box->height() / 2)));
            EXPECT_TRUE(box->isChecked()) << qPrintable(box->text());
            EXPECT_GT(differingPixels(before, screenPixels(box)), 0) << "the tick is not shown: " << qPrintable(box->text());
        }
        input.click(screenCentre(f.cmdDone));
        return dialog.result();
    });
    EXPECT_EQ(window.Form_Load(QString()), ExitDone) << qPrintable(dialogs.messages().join(u'|'));
    EXPECT_TRUE(dialogs.scriptUsedUp());

    QStringList files = listFiles();
    files.sort();
    EXPECT_EQ(files, QStringList({u"Listwright.docx"_s, u"Listwright.txt"_s, u"Listwright.xlsx"_s}));
    // The window shows the last step the run took, and its bar full.
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), u"Listing"_s);
    EXPECT_LE(inkOffText(*window.lblProgress, u"Generating hyperlinks..."_s), kSlack)
        << "the window does not show the last step";
    EXPECT_GT(filledShare(emptyBar, screenPixels(window.PB)), 0.9) << "the bar does not show the run done";
}

} // namespace

/*
 * Checks the progress window alone, then as the starter of a whole listing. SetProgress and the
 * bar's setters are driven directly first, and Form_Load then takes a format code and runs against
 * the fixture's catalogue.
 */
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "listwright/frm_list.h"
#include "listwright/listing_run.h"
#include "listwright_fixture.h"
#include "support/printers.h"

namespace {

class FrmListTest : public ListwrightTest {};

TEST_F(FrmListTest, ShowsTheStepMovesTheBarAndCarriesTheLogo)
{
    frmList window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Listing"));
    EXPECT_EQ(window.lblProgress->text(), QStringLiteral("Listing..."));
    EXPECT_EQ(window.logo().size(), QSize(216, 42));
    window.setProgressMaximum(3);
    window.setProgressValue(0);
    // Only a step passed with true moves the bar: 0 becomes 1 here, and the next call changes the
    // text alone.
    window.SetProgress(QStringLiteral("Setting the title"), true);
    window.SetProgress(QStringLiteral("Adding the image & more"), false);
    EXPECT_EQ(window.lblProgress->text(), QStringLiteral("Adding the image & more"));
    EXPECT_EQ(window.PB->value(), 1);
    // Three more steps from 1 would make 4, but the maximum is 3.
    window.SetProgress(QStringLiteral("a"), true);
    window.SetProgress(QStringLiteral("b"), true);
    window.SetProgress(QStringLiteral("c"), true);
    EXPECT_EQ(window.PB->value(), 3); // never past the end
    window.setProgressMaximum(0);
    EXPECT_GE(window.PB->maximum(), 1); // no busy bar for an empty index
    EXPECT_FALSE(window.stopped());
    window.show();
    // Closing the window is what raises the stop flag.
    window.close();
    EXPECT_TRUE(window.stopped());
}

// The program's own path: the window, its database object and the run.
TEST_F(FrmListTest, TheLoadHandlerRunsTheWholeListing)
{
    addCatalogueRows(eightRows());
    frmList window;
    EXPECT_EQ(window.Form_Load(QStringLiteral("/a")), ExitDone);
    QStringList files = listFiles();
    // Sorted so that the comparison doesn't depend on the order in which the folder is read.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Listwright.docx"), QStringLiteral("Listwright.txt"),
                                  QStringLiteral("Listwright.xlsx")}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Listing"));
    // The label keeps the text of the last step shown, so it tells how far the run came.
    EXPECT_EQ(window.lblProgress->text(), QStringLiteral("Generating hyperlinks..."));

    // "End", the code of a closed formats dialog, is a normal finish too and gives ExitDone.
    frmList ended;
    EXPECT_EQ(ended.Form_Load(QStringLiteral("End")), ExitDone);
}

} // namespace

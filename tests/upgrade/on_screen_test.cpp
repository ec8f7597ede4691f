// Upgrade as a user meets it: its window, read back from the X server, shows
// the last step and a full bar once the catalogue has been carried over.
#include <QLabel>
#include <QProgressBar>

#include "support/catalogue_fixture.h"
#include "support/screen.h"
#include "upgrade/form1.h"
#include "upgrade/program_version.h"
#include "upgrade_fixture.h"

using namespace Qt::StringLiterals;
using namespace testing_support;

namespace upgrade_testing {
namespace {

// The ink two drawings of one text may differ by.
constexpr int kSlack = 2;

class UpgradeOnScreen : public UpgradeTest {};

TEST_F(UpgradeOnScreen, TheWindowShowsTheLastStepDoneOverTheNewCatalogue)
{
    makeCurrentCatalogue();
    // Enough rows and lists that the window cannot paint each one.
    QString more;
    for (int i = 0; i < 40; ++i) {
        more += u"INSERT INTO MP3s (Title, Artist, Path) VALUES ('T%1', 'A%1', '/m/%1.mp3');"_s.arg(i);
        more += u"INSERT INTO Lists VALUES ('List %1', '/lists/%1.m3u');"_s.arg(i);
    }
    ASSERT_TRUE(sqlRun(catalogue(), more));
    const QStringList rows = rowsOf(catalogue(), u"SELECT Path FROM MP3s ORDER BY Path"_s);
    ASSERT_EQ(rows.size(), 45);

    Form1 form;
    form.move(120, 120);
    ASSERT_TRUE(showOnScreen(&form));
    const QImage emptyBar = screenPixels(form.PB);
    EXPECT_LE(inkOffText(*form.lblProgress, u"... MP3s"_s), kSlack);
    form.hide();

    ASSERT_EQ(form.Form_Load(ProgramVersion()), UpgradeRun::End::Upgraded)
        << qPrintable(dialogs.messages().join(u'|'));
    // The catalogue is the template's, with every row; the old one kept.
    EXPECT_EQ(sqlValue(catalogue(), u"SELECT UpgradeVersion FROM Validations"_s), ProgramVersion());
    EXPECT_EQ(rowsOf(catalogue(), u"SELECT Path FROM MP3s ORDER BY Path"_s), rows);
    EXPECT_EQ(sqlValue(catalogue(), u"SELECT COUNT(*) FROM Lists"_s).toInt(), 42);
    EXPECT_EQ(rowsOf(backup(), u"SELECT Path FROM MP3s ORDER BY Path"_s), rows);

    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), u"Upgrading..."_s);
    EXPECT_LE(inkOffText(*form.lblProgress, u"... Lists"_s), kSlack) << "the window does not show the last step";
    EXPECT_GT(filledShare(emptyBar, screenPixels(form.PB)), 0.9) << "the bar does not show every list carried over";
}

} // namespace
} // namespace upgrade_testing

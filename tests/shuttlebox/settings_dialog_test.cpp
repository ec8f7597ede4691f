// The settings dialog offscreen: what it shows, when Save is enabled, what
// Save stores, the folder picker, Move and the close box.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shuttle_fixture.h"
#include "shuttlebox/frmsettings.h"

namespace shuttle_testing {
namespace {

// The "<unset>" fallback tells a value never stored from one stored empty.
QString saved(const char *key)
{
    return platform::settings::get(QStringLiteral("Shuttlebox"), QStringLiteral("Preferences"), QString::fromLatin1(key),
                                   QStringLiteral("<unset>"));
}

// Nothing is saved for Shuttlebox here, so the source falls back to the default folder, while the
// target is the MP3 folder that SetUp saved for Tunedeck.
TEST_F(ShuttleTest, AtFirstStartTheDialogOffersTheHomeFolderAndTunedecksFolder)
{
    frmSettings dialog{QIcon()};
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog.frmSource->title(), QStringLiteral("Source Path"));
    EXPECT_EQ(dialog.frmTarget->title(), QStringLiteral("Target Path"));
    EXPECT_EQ(dialog.chkList->text(), QStringLiteral("&Regenerate MP3's List"));
    EXPECT_EQ(dialog.cmdSave->text(), QStringLiteral("&Save Settings"));
    EXPECT_EQ(dialog.cmdMove->text(), QStringLiteral("&Move"));
    EXPECT_EQ(dialog.cmdBrowse[0]->text(), QStringLiteral("..."));
    EXPECT_EQ(dialog.txtPath[0]->text(), prefs::DefaultMP3Directory());
    EXPECT_EQ(dialog.txtPath[1]->text(), target);
    EXPECT_TRUE(dialog.chkList->isChecked());
    EXPECT_FALSE(dialog.cmdSave->isEnabled()) << "nothing edited yet";
}

TEST_F(ShuttleTest, TheDialogSavesAndMovesWhatItsBoxesHold)
{
    // Both paths are stored before the dialog is built, since its boxes must show the settings
    // from the start. The saved target differs from Tunedeck's folder, so the check below can tell
    // which of the two was used.
    platform::settings::save(QStringLiteral("Shuttlebox"), QStringLiteral("Preferences"), QStringLiteral("SourcePath"),
                             QStringLiteral("/saved/in/"));
    platform::settings::save(QStringLiteral("Shuttlebox"), QStringLiteral("Preferences"), QStringLiteral("TargetPath"),
                             QStringLiteral("/saved/elsewhere/"));
    frmSettings dialog{QIcon()};
    dialog.show();
    EXPECT_EQ(dialog.txtPath[0]->text(), QStringLiteral("/saved/in/"));
    EXPECT_EQ(dialog.txtPath[1]->text(), target) << "Tunedeck's MP3 folder, not the saved target";
    EXPECT_FALSE(dialog.cmdSave->isEnabled());

    // The picker opens on the saved folders; Cancel changes nothing.
    dialogs.chooseFolder(QString()).chooseFolder(QStringLiteral("/picked/folder"));
    dialog.cmdBrowse[1]->click();
    EXPECT_EQ(dialog.txtPath[1]->text(), target);
    EXPECT_FALSE(dialog.cmdSave->isEnabled());
    dialog.cmdBrowse[0]->click();
    EXPECT_EQ(dialog.txtPath[0]->text(), QStringLiteral("/picked/folder"));
    EXPECT_TRUE(dialog.cmdSave->isEnabled());
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].defaultText, target);
    // The second prompt starts from the source box as it was before the pick replaced it.
    EXPECT_EQ(dialogs.prompts()[1].defaultText, QStringLiteral("/saved/in/"));

    // Save: each folder with one trailing "/", kept as typed when it has one.
    dialog.txtPath[1]->setText(QStringLiteral("/target/box/ "));
    dialog.cmdSave->click();
    EXPECT_EQ(saved("SourcePath"), QStringLiteral("/picked/folder/"));
    EXPECT_EQ(saved("TargetPath"), QStringLiteral("/target/box/ "));
    EXPECT_EQ(saved("ReList"), QStringLiteral("1"));
    EXPECT_FALSE(dialog.cmdSave->isEnabled());
    EXPECT_EQ(platform::settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                      QStringLiteral("MP3 Directory")),
              target)
        << "Tunedeck's setting is only read";

    // Move takes the boxes and the tick as they stand, saved or not.
    dialog.chkList->click();
    EXPECT_TRUE(dialog.cmdSave->isEnabled());
    dialog.txtPath[0]->setText(QStringLiteral("/typed/not/saved"));
    // The spy has to be attached before the click, as it records only signals sent after it is
    // made.
    QSignalSpy moves(&dialog, &frmSettings::moveRequested);
    dialog.cmdMove->click();
    ASSERT_EQ(moves.size(), 1);
    // The text goes out exactly as typed, without the trailing "/" that Save would add.
    EXPECT_EQ(moves.first().at(0).toString(), QStringLiteral("/typed/not/saved"));
    EXPECT_EQ(moves.first().at(1).toString(), QStringLiteral("/target/box/ "));
    EXPECT_FALSE(moves.first().at(2).toBool());
    EXPECT_FALSE(dialog.isVisible());
    // Still the value from the earlier Save: Move passes on the cleared tick but does not store
    // it.
    EXPECT_EQ(saved("ReList"), QStringLiteral("1"));

    // The close box ends the program.
    QSignalSpy closed(&dialog, &frmSettings::closedByUser);
    // Move hid the dialog, so it is shown again before it is closed.
    dialog.show();
    dialog.close();
    EXPECT_EQ(closed.size(), 1);
}

} // namespace
} // namespace shuttle_testing

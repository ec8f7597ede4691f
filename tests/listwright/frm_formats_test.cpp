/*
 * Checks the formats dialog and the SelectFormat call that opens it, along with the settings they
 * share. A tick mask becomes a run code, Done writes the ticks to the settings, and a later
 * SelectFormat(true) or a new dialog reads them back. Handlers passed to dialogs.modal play the
 * user, so they must be registered before the call that opens the dialog.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "listwright/frm_formats.h"
#include "listwright/listwright_settings.h"
#include "listwright_fixture.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "support/printers.h"

using namespace listwright;

namespace {

class FormatsTest : public ListwrightTest {
protected:
    // The "-" default keeps a value that was never stored apart from a stored "0".
    QString setting(QLatin1String key) { return platform::settings::get(kProgram, kPreferences, key, QStringLiteral("-")); }
};

TEST_F(FormatsTest, CodesOfTheMasks)
{
    // Text counts 1, Word 2 and Excel 4, so 5 is text with Excel and gives "/e". Text alone (1)
    // gives an empty code, while an empty mask (0) gives "End".
    const std::pair<quint8, QString> cases[] = {
        {7, QStringLiteral("/a")}, {5, QStringLiteral("/e")}, {3, QStringLiteral("/w")},
        {0, QStringLiteral("End")}, {1, QString()},
    };
    // The cast to int makes a failure print the mask as a number, since a quint8 streams as a
    // character.
    for (const auto &[mask, code] : cases)
        EXPECT_EQ(FormatCode(mask), code) << int(mask);
}

TEST_F(FormatsTest, AFirstStartShowsOnlyTheTextListTicked)
{
    frmFormats dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Target Formats"));
    EXPECT_EQ(dialog.Frame1->title(), QStringLiteral("Formats"));
    const QString captions[] = {QStringLiteral("Text File"), QStringLiteral("MS Word"), QStringLiteral("MS Excel")};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.Chk[i]->text(), captions[i]);
    EXPECT_TRUE(dialog.Chk[0]->isChecked());
    // The text list is ticked but disabled, so the user can't turn it off.
    EXPECT_FALSE(dialog.Chk[0]->isEnabled());
    EXPECT_FALSE(dialog.Chk[1]->isChecked());
    EXPECT_FALSE(dialog.Chk[2]->isChecked());
    EXPECT_FALSE(dialog.chkSavePocket->isChecked());
    EXPECT_EQ(dialog.cmdDone->text(), QStringLiteral("&Done"));
    // Nothing is stored yet, so the automatic choice is text alone, whose code is empty and not
    // "End".
    EXPECT_EQ(SelectFormat(true), QString());
}

TEST_F(FormatsTest, DoneStoresTheChoiceThatAutoThenRepeats)
{
    dialogs.modal([](QDialog &dialog) {
        auto &f = static_cast<frmFormats &>(dialog);
        // A box is ticked by a click on its mark, at its left.
        for (QCheckBox *box : {f.Chk[1], f.Chk[2]})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // The click has to come before result() is read, because it is what finishes the dialog.
        QTest::mouseClick(f.cmdDone, Qt::LeftButton);
        return dialog.result();
    });
    EXPECT_EQ(SelectFormat(false), QStringLiteral("/a"));
    EXPECT_EQ(setting(kTextFile), QStringLiteral("1"));
    EXPECT_EQ(setting(kMSWord), QStringLiteral("1"));
    EXPECT_EQ(setting(kMSExcel), QStringLiteral("1"));
    EXPECT_EQ(setting(kSavePocket), QStringLiteral("0"));
    EXPECT_EQ(SelectFormat(true), QStringLiteral("/a"));

    // A second dialog proves that the ticks come from the settings and not from the first
    // instance.
    frmFormats again;
    EXPECT_TRUE(again.Chk[1]->isChecked());
    EXPECT_TRUE(again.Chk[2]->isChecked());
}

// The close box and Esc end the run and change no setting.
TEST_F(FormatsTest, ClosingTheDialogGivesEnd)
{
    // Word and the sync copy start as "1" and Excel as "0", so a stray save of the changed ticks
    // would show.
    setFormats(true, false, true);
    const std::function<void(QDialog &)> closers[] = {
        [](QDialog &d) { d.close(); },
        [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    for (const auto &close : closers) {
        dialogs.modal([&](QDialog &dialog) {
            auto &f = static_cast<frmFormats &>(dialog);
            // Makes the dialog differ from the settings before it is closed; kMSExcel must still
            // read "0" afterwards. The second closer relies on this too, as the settings aren't
            // reset between passes.
            f.Chk[2]->setChecked(true);
            close(dialog);
            return dialog.result();
        });
        EXPECT_EQ(SelectFormat(false), QStringLiteral("End"));
        EXPECT_EQ(setting(kMSWord), QStringLiteral("1"));
        EXPECT_EQ(setting(kMSExcel), QStringLiteral("0"));
        EXPECT_EQ(setting(kSavePocket), QStringLiteral("1"));
    }
}

TEST_F(FormatsTest, TheTipSaysWhenNoSynchronizationFolderIsSet)
{
    {
        frmFormats dialog;
        EXPECT_TRUE(dialog.chkSavePocket->toolTip().contains(QLatin1String("nothing is copied")));
        EXPECT_TRUE(dialog.chkSavePocket->toolTip().contains(platform::registry::filePath()));
    }
    using platform::registry::Hive;
    // The device name stored here is also a part of the next key's path, so "Pocket" must be the
    // same in both.
    platform::registry::setValue(Hive::CurrentUser, QStringLiteral("Software\\Microsoft\\Windows CE Services"),
                                 QStringLiteral("Last Device"), QStringLiteral("Pocket"));
    platform::registry::setValue(Hive::CurrentUser,
                                 QStringLiteral("Software\\Microsoft\\Windows CE Services\\Partners\\Pocket\\Services\\Synchronization"),
                                 QStringLiteral("Briefcase Path"), home.path());
    // The tip is checked on a dialog built after both values are in place.
    frmFormats dialog;
    EXPECT_EQ(dialog.chkSavePocket->toolTip(),
              QStringLiteral("If checked, the files that are generated will be saved on the sync folder. "
                             "This way, those files would be saved on your Pocket device."));
}

} // namespace

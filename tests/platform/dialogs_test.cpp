#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>

#include "platform/appfolder.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/ui/qt_dialogs.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

using namespace platform;

TEST(Dialogs, DefaultAnswerIsTheDefaultButton)
{
    struct Case { int style; int answer; };
    const Case cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel | vbDefaultButton2, vbCancel},
        {vbYesNo | vbQuestion, vbYes},
        {vbYesNo | vbDefaultButton2, vbNo},
        {vbYesNoCancel | vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
        {vbRetryCancel | vbCritical, vbRetry},
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultAnswer(c.style), c.answer) << c.style;
}

TEST(Dialogs, ScriptAnswersAndRecordsPrompts)
{
    testing_support::ScriptedDialogs script;
    script.answer(vbNo).type(QStringLiteral("Disc 1")).chooseFolder(QStringLiteral("/music"));
    EXPECT_EQ(MsgBox(QStringLiteral("Delete it?"), vbYesNo | vbQuestion, QStringLiteral("Tunedeck")), vbNo);
    EXPECT_EQ(InputBox(QStringLiteral("Name?"), {}, QStringLiteral("x")), QStringLiteral("Disc 1"));
    EXPECT_EQ(dialogs().chooseFolder(QStringLiteral("Pick"), {}), QStringLiteral("/music"));
    ASSERT_EQ(script.prompts().size(), 3u);
    EXPECT_EQ(script.prompts()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(script.prompts()[1].defaultText, QStringLiteral("x"));
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Delete it?")});
    EXPECT_TRUE(script.scriptUsedUp());
    {
        BusyCursor outer;
        BusyCursor inner;
        EXPECT_EQ(script.busyDepth(), 1);
    }
    EXPECT_EQ(script.busyDepth(), 0);
}

TEST(Dialogs, ModalWindowsAreDrivenByTheScript)
{
    QDialog window;
    window.setObjectName(QStringLiteral("frmSample"));
    window.setWindowTitle(QStringLiteral("Sample"));
    auto *box = new QLineEdit(&window);
    {
        testing_support::ScriptedDialogs script;
        bool shownWhileDriven = false;
        script.modal([&](QDialog &d) {
            shownWhileDriven = d.isVisible();
            box->setText(QStringLiteral("typed"));
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(dialogs().showModal(window), QDialog::Accepted);
        EXPECT_TRUE(shownWhileDriven);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("typed"));
        ASSERT_EQ(script.prompts().size(), 1u);
        EXPECT_EQ(script.prompts()[0].kind, testing_support::Prompt::Modal);
        EXPECT_EQ(script.prompts()[0].text, QStringLiteral("frmSample"));
        EXPECT_EQ(script.prompts()[0].title, QStringLiteral("Sample"));
        EXPECT_TRUE(script.scriptUsedUp());
    }
    // With nobody to ask, a modal window is not shown and counts as cancelled.
    EXPECT_EQ(dialogs().showModal(window), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
}

TEST(Dialogs, QtFilterListFromCommonDialogFilter)
{
    EXPECT_EQ(qtFilters(QStringLiteral("MP3 files|*.mp3;*.m3u|All files|*.*")),
              (QStringList{QStringLiteral("MP3 files (*.mp3 *.m3u)"), QStringLiteral("All files (*.*)")}));
    EXPECT_TRUE(qtFilters(QString()).isEmpty());
}

TEST(AppFolder, FollowsTunekitHome)
{
    testing_support::TempHome home;
    EXPECT_EQ(appFolder(), home.appFolder());
    EXPECT_EQ(configFolder(), home.configHome() + QStringLiteral("/tunekit"));
    EXPECT_TRUE(QDir(configFolder()).exists());
    EXPECT_EQ(dataHome(), home.dataHome());
}

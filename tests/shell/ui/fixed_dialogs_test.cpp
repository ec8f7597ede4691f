// The suite's fixed dialogs on the X server: the hints every window manager
// reads ask for a close button and neither a minimise nor a maximise button,
// and a window manager running allows no maximising. (Openbox draws its
// minimise and maximise buttons on every dialog whatever it is asked; on a
// fixed dialog its maximise button does nothing.)
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "shell/app_settings.h"
#include "shell/ui/frmExportFile.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmLists.h"
#include "shell/ui/frmPref.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/frmVersionInfo.h"
#include "support/catalogue_fixture.h"
#include "support/event_wait.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "support/x_properties.h"

namespace {

// Motif's hint bits.
constexpr uint kAll = 1;
constexpr uint kFunctionMinimise = 1 << 3;
constexpr uint kFunctionMaximise = 1 << 4;
constexpr uint kFunctionClose = 1 << 5;
constexpr uint kDecorMinimise = 1 << 5;
constexpr uint kDecorMaximise = 1 << 6;

// The suite's fixed dialogs, each loaded as a user opens it.
class FixedDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testing_support::freshCatalogue(home).isEmpty());
        SetADOFields(ado);
        dialogs.allowUnscriptedMessages();
        windows.push_back(std::make_unique<frmPref>(settings));
        windows.push_back(std::make_unique<frmTip>());
        windows.push_back(std::make_unique<frmHistory>());
        windows.push_back(std::make_unique<frmExportFile>());
        windows.push_back(std::make_unique<frmLists>(ado));
        windows.push_back(std::make_unique<frmVersionInfo>(ado));
    }
    void TearDown() override
    {
        windows.clear();
        ado::closeIdleDatabases();
    }

    testing_support::TempHome home;
    ADOclass ado;
    testing_support::ScriptedDialogs dialogs;
    AppSettings settings;
    std::vector<std::unique_ptr<QWidget>> windows;
};

// No button asked for but close, and a size of their own: nothing to maximise.
TEST_F(FixedDialogs, HaveACloseButtonAndAFixedSize)
{
    for (const std::unique_ptr<QWidget> &window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
}

// What the X server carries to the window manager, and what a running one
// then allows.
TEST_F(FixedDialogs, TellTheWindowManagerNoMinimiseNorMaximise)
{
    if (!testing_support::onXServer())
        GTEST_SKIP() << "needs a real X server (Qt's xcb platform)";
    const bool manager = testing_support::windowManagerRunning();
    for (const std::unique_ptr<QWidget> &window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Motif hints: flags, functions, decorations.
        const QStringList motif = testing_support::xProperty(*window, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3) << motif.join(u' ').toStdString();
        const uint functions = motif[1].toUInt(nullptr, 16);
        const uint decorations = motif[2].toUInt(nullptr, 16);
        EXPECT_EQ(functions & (kAll | kFunctionMinimise | kFunctionMaximise), 0u) << motif.join(u' ').toStdString();
        EXPECT_EQ(decorations & (kAll | kDecorMinimise | kDecorMaximise), 0u) << motif.join(u' ').toStdString();
        EXPECT_NE(functions & kFunctionClose, 0u);
        if (manager) {
            QStringList allowed;
            ASSERT_TRUE(testing_support::runEventsUntil(
                [&] {
                    allowed = testing_support::xProperty(*window, "_NET_WM_ALLOWED_ACTIONS");
                    return !allowed.isEmpty();
                },
                5000));
            EXPECT_TRUE(allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << allowed.join(u' ').toStdString();
            for (const char *action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                       "_NET_WM_ACTION_RESIZE"})
                EXPECT_FALSE(allowed.contains(QLatin1String(action))) << action;
        }
        window->hide();
    }
}

} // namespace

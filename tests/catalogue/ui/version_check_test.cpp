/*
 * Checks the catalogue window's automatic look for a newer program version against a local web
 * server. Each test first decides what the server answers and, where needed, queues answers for
 * the dialogs; then load() builds the window, whose first check starts at once when the preference
 * is on. One timer starts checks and a second gives up a check that takes too long, and tests
 * shorten both to see several rounds quickly. Outcomes are read from the recorded prompts, the
 * requests counted by the server, and the version windows still alive.
 */
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/version_check.h"
#include "db/adoclass.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/frmVersionInfo.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "support/version_site.h"

using namespace std::chrono_literals;
using testing_support::HttpAnswer;
using testing_support::runEventsFor;
using testing_support::runEventsUntil;

namespace {

const QString kQuestion =
    QStringLiteral("There's a new version available.\nDo you want to see more information about it?");

// An answer with this body, sent after the given delay in milliseconds.
HttpAnswer list(const QByteArray &body, int delayMs = 0)
{
    HttpAnswer a;
    a.body = body;
    a.delayMs = delayMs;
    return a;
}

const QByteArray kNewerPrograms = testing_support::kCurrentDatabaseList + "Tunedeck 1.6.40\r\n";

// The catalogue window over a catalogue whose version check asks a web
// server on this machine.
class Validations : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto &names = frmVersionInfo::ProgramNames();
        ASSERT_TRUE(testing_support::makeVersionSite(home, server.base(), QStringList(names.begin(), names.end())));
        SetADOFields(ado);
        // The second list is missing unless a test serves it, so the outcome hangs on what
        // programs() sets.
        HttpAnswer missing;
        missing.status = 404;
        server.serve(QStringLiteral("/site/dbversions.txt"), missing);
    }
    void TearDown() override
    {
        // The window goes first, so that its use of the databases is over when the idle ones are
        // closed.
        window.reset();
        ado::closeIdleDatabases();
    }
    void programs(const HttpAnswer &answer) { server.serve(QStringLiteral("/site/versions.txt"), answer); }
    int requests() const { return server.requests(QStringLiteral("/site/versions.txt")); }

    // The window loads: its first tick runs at once.
    void load(bool autoCheck)
    {
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kAutoCheckNewerVersion,
                                 FlagText(autoCheck));
        settings = ReadAppSettings();
        window = std::make_unique<frmMain>(ado, settings);
    }
    AutoVersionCheck &check() { return window->VersionCheck(); }
    // The version windows still there once released ones are gone (as the
    // event loop deletes them once the handler that released them returned).
    QList<frmVersionInfo *> versionWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChildren<frmVersionInfo *>();
    }
    bool timersOff() { return !check().tmrAutoCheckVersion.isActive() && !check().tmrClearAutoCheck.isActive(); }

    testing_support::TempHome home;
    testing_support::HttpServer server;
    testing_support::ScriptedDialogs dialogs;
    ADOclass ado;
    AppSettings settings;
    // Declared last, as it is built from ado and settings, which must outlive it.
    std::unique_ptr<frmMain> window;
};

TEST_F(Validations, OffNoVersionWindowEverUnlessTheMenuAsks)
{
    programs(list(kNewerPrograms));
    load(false);
    EXPECT_FALSE(check().tmrAutoCheckVersion.isActive());
    EXPECT_EQ(check().frmVer(), nullptr);
    // Time enough for a check that should not happen to reach the server.
    runEventsFor(400);
    EXPECT_TRUE(versionWindows().isEmpty());
    EXPECT_EQ(requests(), 0);
    // Switched on while the program runs: too late, the timer is off.
    settings.AutoCheck = true;
    runEventsFor(200);
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(Validations, NewerAnsweredNoStopsTheChecks)
{
    programs(list(kNewerPrograms));
    dialogs.answer(platform::vbNo);
    load(true);
    // The check runs in a version window that exists from the start but stays hidden.
    ASSERT_NE(check().frmVer(), nullptr);
    EXPECT_FALSE(check().frmVer()->isVisible());
    EXPECT_TRUE(check().tmrClearAutoCheck.isActive());
    // The first value is the time between checks, the second the time after which a check is given
    // up.
    check().setIntervals(600ms, 500ms);
    ASSERT_TRUE(runEventsUntil([&] { return dialogs.scriptUsedUp(); }));
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].text, kQuestion);
    EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("Newer version"));
    // The second button is the default, so pressing Enter without reading means No.
    EXPECT_EQ(dialogs.prompts()[0].style, platform::vbYesNo | platform::vbDefaultButton2);
    EXPECT_TRUE(timersOff());
    EXPECT_EQ(check().frmVer(), nullptr);
    const int asked = requests();
    // Longer than the 600 ms between checks, so a timer left running would ask the server again
    // and change the count.
    runEventsFor(1000);
    EXPECT_TRUE(versionWindows().isEmpty());
    EXPECT_EQ(requests(), asked);
    EXPECT_EQ(dialogs.prompts().size(), 1u);
}

TEST_F(Validations, NewerAnsweredYesShowsTheSharedWindow)
{
    programs(list(kNewerPrograms));
    dialogs.answer(platform::vbYes);
    QString status;
    frmVersionInfo *shown = nullptr;
    // Runs while the dialog is up, so its status is read then; the returned value closes it. The
    // pointer is kept to compare it with the shared window later.
    dialogs.modal([&](QDialog &d) {
        shown = static_cast<frmVersionInfo *>(&d);
        status = shown->Status->text();
        return int(QDialog::Accepted);
    });
    // The question in the language in use.
    home.write(QStringLiteral("app/Deutsch.wlg"),
               "[Messages]\nNewerVersionAvailableWannaSeeInfo=Neue Version.%0AMehr wissen?\n");
    // Set before loading, since the question may come soon after. In the file "%0A" stands for a
    // line break, as the expected prompt shows.
    SetLanguageFilePath(home.appFolder() + QStringLiteral("/Deutsch.wlg"));
    load(true);
    ASSERT_TRUE(runEventsUntil([&] { return dialogs.scriptUsedUp(); }));
    runEventsFor(100);
    // The path belongs to the whole program, so it is cleared and does not carry over into later
    // tests.
    SetLanguageFilePath(QString());
    // First the question, then the window with the details.
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].text, QStringLiteral("Neue Version.\nMehr wissen?"));
    EXPECT_EQ(dialogs.prompts()[1].kind, testing_support::Prompt::Modal);
    EXPECT_EQ(status, QStringLiteral("A newer version is available."));
    // The details come from a check of their own, in the program's shared
    // window; the hidden one is gone and the automatic checks are over.
    EXPECT_EQ(requests(), 2);
    ASSERT_NE(check().SharedVersionWindow(), nullptr);
    EXPECT_EQ(shown, check().SharedVersionWindow());
    EXPECT_EQ(check().frmVer(), nullptr);
    EXPECT_EQ(versionWindows(), QList<frmVersionInfo *>{shown});
    EXPECT_TRUE(timersOff());
}

TEST_F(Validations, NoAnswerEachCheckIsGivenUpAndTheNextOneStarts)
{
    HttpAnswer never;
    never.never = true;
    programs(never);
    load(true);
    // The window waits a moment before it asks: 600 ms is time enough to ask.
    check().setIntervals(1000ms, 600ms);
    // Three requests need the first check and two more ticks, a little over two seconds; the limit
    // leaves ample room.
    ASSERT_TRUE(runEventsUntil([&] { return requests() >= 3; }, 10000));
    // A check is given up after 600 ms, before the next starts at 1000 ms, so windows never pile
    // up.
    EXPECT_LE(versionWindows().size(), 1);
    EXPECT_TRUE(check().tmrAutoCheckVersion.isActive());
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(Validations, LateAnswerReachesNothing)
{
    // The answer takes 900 ms but the check is given up after 500 ms, so it arrives about 400 ms
    // too late. With 60 s between checks, no second one can blur the result.
    programs(list(kNewerPrograms, 900));
    load(true);
    check().setIntervals(60s, 500ms);
    QPointer<frmVersionInfo> first = check().frmVer();
    // Makes sure the request is out before the window goes; otherwise no answer would be on its
    // way.
    ASSERT_TRUE(runEventsUntil([&] { return requests() == 1; }));
    ASSERT_TRUE(runEventsUntil([&] { return first.isNull(); }, 3000));
    EXPECT_FALSE(check().tmrClearAutoCheck.isActive());
    runEventsFor(1200); // the answer comes, to nobody
    EXPECT_TRUE(dialogs.prompts().empty());
    EXPECT_EQ(check().frmVer(), nullptr);
    EXPECT_TRUE(versionWindows().isEmpty());
    EXPECT_TRUE(check().tmrAutoCheckVersion.isActive()); // the next tick checks again
}

TEST_F(Validations, MenuCheckShowsItsResultAndEndsTheAutomaticChecks)
{
    HttpAnswer never;
    never.never = true;
    programs(never);
    load(true);
    QPointer<frmVersionInfo> automatic = check().frmVer();
    ASSERT_FALSE(automatic.isNull());

    // The user's check is his until he closes it: no tick takes it away,
    // not even one that comes while the check starts (reading the catalogue
    // lets pending events run).
    check().setIntervals(0ms, 100ms);
    window->Commands().action(QStringLiteral("submnuNewerVersion"))->trigger();
    QPointer<frmVersionInfo> mine = check().frmVer();
    ASSERT_FALSE(mine.isNull());
    EXPECT_TRUE(mine->ShowIt());
    EXPECT_TRUE(mine->isVisible());
    check().setIntervals(200ms, 100ms);
    // Room for three ticks at 200 ms and as many give-ups; none may take the user's window.
    runEventsFor(700);
    versionWindows();
    EXPECT_TRUE(automatic.isNull());
    EXPECT_EQ(check().frmVer(), mine.data());
    EXPECT_TRUE(mine->isVisible());
    EXPECT_EQ(requests(), 2);

    // Another menu check, which the site answers: nothing newer.
    programs(list(testing_support::kCurrentDatabaseList + testing_support::kCurrentProgramList));
    server.serve(QStringLiteral("/site/dbversions.txt"),
                 list(testing_support::kCurrentDatabaseList + testing_support::kCurrentProgramList));
    QString status;
    dialogs.modal([&](QDialog &d) {
        status = static_cast<frmVersionInfo &>(d).Status->text();
        return int(QDialog::Accepted);
    });
    window->Commands().action(QStringLiteral("submnuNewerVersion"))->trigger();
    ASSERT_TRUE(runEventsUntil([&] { return dialogs.scriptUsedUp(); }));
    runEventsFor(100);
    EXPECT_EQ(status, QStringLiteral("No newer version available."));
    versionWindows();
    // The second menu check replaces the window of the first, which was still waiting for its
    // answer.
    EXPECT_TRUE(mine.isNull());
    EXPECT_EQ(check().frmVer(), nullptr);
    EXPECT_TRUE(versionWindows().isEmpty());
    EXPECT_TRUE(timersOff());
    const int asked = requests();
    // More than two ticks of 200 ms, so a timer still running would show in the count.
    runEventsFor(500);
    EXPECT_EQ(requests(), asked);
}

} // namespace

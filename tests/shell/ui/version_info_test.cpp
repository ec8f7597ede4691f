/*
 * Drives frmVersionInfo through whole version checks against a local web server and a catalogue in
 * a temporary home, then looks at its status text, result rows, signals and side effects. The
 * fixture builds the site and connects the catalogue; a test then sets the served lists, makes a
 * window, attaches the signal spies and starts the check, in that order. Answers arrive through
 * the event loop, so the tests run events until an outcome shows. A hidden check ends in a signal
 * or the error status, a shown one in a modal dialog that a script answers.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <map>

#include "db/adoclass.h"
#include "shell/ui/frmVersionInfo.h"
#include "shell/ui/link_label.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "support/version_site.h"

using testing_support::HttpAnswer;
using testing_support::HttpServer;
using testing_support::runEventsFor;
using testing_support::runEventsUntil;
using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

const QString kNewerStatus = QStringLiteral("A newer version is available.");
const QString kNothingStatus = QStringLiteral("No newer version available.");
// A failed hidden check emits neither signal, so runHidden waits for this exact text; if the
// window's wording changed alone, that wait would never be met.
const QString kErrorStatus = QStringLiteral("Couldn't connect or the file was not found.");
const QString kDatabaseStatus = QStringLiteral("Tunekit is up to date, but there's a newer database.");

// The catalogue's Validations row points at a web server on this machine,
// which serves the program list and the database list; the six programs in
// the program folder carry version 1.6.31, the catalogue is version 1.6.26.
class Validations : public ::testing::Test {
protected:
    // When the ASSERT fails, SetUp returns early and GoogleTest skips the test body, so no window
    // is made on a half-built site.
    void SetUp() override
    {
        const auto &names = frmVersionInfo::ProgramNames();
        ASSERT_TRUE(testing_support::makeVersionSite(home, server.base(), QStringList(names.begin(), names.end())));
        SetADOFields(ado);
    }

    void programs(const HttpAnswer &answer) { server.serve(QStringLiteral("/site/versions.txt"), answer); }
    void databases(const HttpAnswer &answer) { server.serve(QStringLiteral("/site/dbversions.txt"), answer); }

    // Runs a hidden check to its end (an event, or an error status).
    void runHidden(frmVersionInfo &window)
    {
        // Half a second is far below the 3000 ms of the slow answer, so that case ends as a
        // timeout. Call watch first: the wait below reads both spies through their pointers.
        window.WebVrChk1().setTimeout(std::chrono::milliseconds(500));
        window.setShowIt(false);
        window.CheckAppsVersions();
        EXPECT_FALSE(window.isVisible());
        // A failed ASSERT leaves only this helper; the calling test goes on with its own
        // expectations.
        ASSERT_TRUE(runEventsUntil([&] {
            return newer->count() + none->count() > 0 || window.Status->text() == kErrorStatus;
        }));
        // Gives a second signal or an unwanted dialog time to turn up before the caller counts.
        runEventsFor(100);
    }

    // New spies start at zero, so in a loop over cases each window is counted by itself. Attach
    // them before the check starts, or a signal could be missed.
    void watch(frmVersionInfo &window)
    {
        newer = std::make_unique<QSignalSpy>(&window, &frmVersionInfo::NewerVersion);
        none = std::make_unique<QSignalSpy>(&window, &frmVersionInfo::NoNewerVersion);
    }

    TempHome home;
    HttpServer server;
    ADOclass ado;
    ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
    // Held by pointer because a spy needs its window when constructed, and the window is made
    // later, inside the test.
    std::unique_ptr<QSignalSpy> newer, none;
};

// Leaves status and delay at their defaults, so a case changes only what it is about.
HttpAnswer list(const QByteArray &body)
{
    HttpAnswer a;
    a.body = body;
    return a;
}

const QByteArray &kCurrentDatabases = testing_support::kCurrentDatabaseList;
const QByteArray &kCurrentPrograms = testing_support::kCurrentProgramList;

// A newer database alone does not count as a newer version: the owner gets NoNewerVersion while
// the status text still mentions the database.
TEST_F(Validations, HiddenCheckTellsItsOwnerOnly)
{
    struct Case {
        const char *name;
        HttpAnswer programs;
        HttpAnswer databases;
        int newer, none;
        const char *status;
    };
    // Also stands in for the database list wherever the program list alone should settle the
    // outcome.
    HttpAnswer missing;
    missing.status = 404;
    HttpAnswer slow = list(kCurrentDatabases + kCurrentPrograms);
    slow.delayMs = 3000;
    // A newer version comes early in the text, followed by 70 * 1024 = 71680 filler bytes. The
    // expected error shows that an overlong list is refused as a whole, not read up to some limit.
    QByteArray oversized = kCurrentDatabases + "Tunedeck 1.6.40\r\n";
    oversized += QByteArray(70 * 1024, 'x');
    // One newer program is enough: Tunedeck 1.6.40 beats the installed 1.6.31, while Listwright
    // 1.6.31 merely equals it. A web page in place of the list must end as an error, not as "up to
    // date".
    const Case cases[] = {
        {"current", list(kCurrentDatabases + kCurrentPrograms), list(kCurrentDatabases + kCurrentPrograms), 0, 1,
         "No newer version available."},
        {"newer", list(kCurrentDatabases + "Tunedeck 1.6.40\r\nListwright 1.6.31\r\n"), missing, 1, 0,
         "A newer version is available."},
        {"newer database only", list(kCurrentDatabases + kCurrentPrograms),
         list(kCurrentDatabases + "1.6.40:May 1st, 2024\r\n" + kCurrentPrograms), 0, 1,
         "Tunekit is up to date, but there's a newer database."},
        {"LF only", list("1.6.26:March 9th, 2004\nTunedeck 1.6.40\n"), missing, 1, 0, "A newer version is available."},
        {"malformed", list("<html><body>Please sign in</body></html>"), missing, 0, 0,
         "Couldn't connect or the file was not found."},
        {"oversized", list(oversized), missing, 0, 0, "Couldn't connect or the file was not found."},
        {"404", missing, missing, 0, 0, "Couldn't connect or the file was not found."},
        {"slow", slow, missing, 0, 0, "Couldn't connect or the file was not found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        programs(c.programs);
        databases(c.databases);
        // Declared inside the loop, so the window is gone before the next case changes the served
        // lists.
        frmVersionInfo window(ado);
        watch(window);
        runHidden(window);
        EXPECT_EQ(newer->count(), c.newer);
        EXPECT_EQ(none->count(), c.none);
        EXPECT_EQ(window.Status->text(), QString::fromLatin1(c.status));
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(dialogs.prompts().empty()) << "a hidden check showed something";
}

TEST_F(Validations, ResultRowsAndTheWhatsNewLink)
{
    // Three database lines come first, then four program lines, one of them a name without a
    // version. The last database, 1.6.31, is newer than the catalogue's 1.6.26.
    programs(list("1.6.11:July 4th, 2000\r\n1.6.26:March 9th, 2004\r\n1.6.31:June 1st, 2024\r\n"
                  "Tunedeck 1.6.40\r\nListwright 1.6.31\r\nShuttlebox\r\nUpgrade 1.6.50\r\n"));
    frmVersionInfo window(ado);
    watch(window);
    runHidden(window);
    ASSERT_EQ(newer->count(), 1);
    // The entry without a number shows its whole line, "Shuttlebox". A program the list does not
    // name shows 1.6.31, which here is both the installed version and that of the newest database.
    const QStringList expectedNew = {QStringLiteral("1.6.40"), QStringLiteral("1.6.31"), QStringLiteral("Shuttlebox"),
                                     QStringLiteral("1.6.50"), QStringLiteral("1.6.31"), QStringLiteral("1.6.31")};
    for (int i = 0; i < frmVersionInfo::kRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.Frame[i]->title(), frmVersionInfo::ProgramNames()[size_t(i)]);
        EXPECT_EQ(window.Using[i]->text(), QStringLiteral("1.6.31"));
        EXPECT_EQ(window.NewOne[i]->text(), expectedNew[i]);
    }
    // Databases are shown by date, not by number: 1.6.26 is the catalogue's own entry, and June
    // 1st, 2024 belongs to the last one, 1.6.31.
    EXPECT_EQ(window.DBUsing->text(), QStringLiteral("March 9th, 2004"));
    EXPECT_EQ(window.DBUpdate->text(), QStringLiteral("June 1st, 2024"));
    // The anchor is 1.6.31 without its dots, although Tunedeck is offered as 1.6.40. The base
    // already ends in a slash, so the path is added without one.
    EXPECT_EQ(window.URL2Download->text(), server.base() + QStringLiteral("site/whats_new.asp#1631"));
    // A newer program already settles the outcome, so the database list is not requested.
    EXPECT_EQ(server.requests(QStringLiteral("/site/dbversions.txt")), 0);

    // Only web addresses open, each as one URL through the shell.
    window.show();
    QTest::mouseClick(window.URL2Download, Qt::LeftButton);
    // A click goes by the label's text at that moment, so replacing the text is enough to try
    // other schemes. Neither of the two adds a call, which leaves the count at 1.
    window.URL2Download->setText(QStringLiteral("file:///etc/passwd"));
    QTest::mouseClick(window.URL2Download, Qt::LeftButton);
    window.URL2Download->setText(QStringLiteral("javascript:alert(1)"));
    QTest::mouseClick(window.URL2Download, Qt::LeftButton);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl(server.base() + QStringLiteral("site/whats_new.asp#1631")));
}

// In a shown check the dialog itself reports the result, so after it closes the owner gets
// NoNewerVersion even when a newer version was found. NewerVersion is not emitted, and the error
// case emits neither.
TEST_F(Validations, ShownCheckShowsEveryOutcomeThenTellsItsOwner)
{
    struct Case {
        const char *name;
        HttpAnswer programs;
        HttpAnswer databases;
        const char *status;
        int none; // NoNewerVersion after the window closed
    };
    HttpAnswer missing;
    missing.status = 404;
    const Case cases[] = {
        {"newer", list(kCurrentDatabases + "Tunedeck 1.6.40\r\n"), missing, "A newer version is available.", 1},
        {"current", list(kCurrentDatabases + kCurrentPrograms), list(kCurrentDatabases + kCurrentPrograms),
         "No newer version available.", 1},
        {"newer database only", list(kCurrentDatabases + kCurrentPrograms),
         list(kCurrentDatabases + "1.6.40:May 1st, 2024\r\n"), "Tunekit is up to date, but there's a newer database.", 1},
        {"error", missing, missing, "Couldn't connect or the file was not found.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        programs(c.programs);
        databases(c.databases);
        frmVersionInfo window(ado);
        watch(window);
        QString shownStatus;
        bool okShown = false;
        // Queued before the check starts, because the result dialog opens later, from within the
        // event loop. The status is copied here, while the dialog is up, and compared after it has
        // closed.
        dialogs.modal([&](QDialog &) {
            shownStatus = window.Status->text();
            okShown = window.cmdAceptar->isVisible();
            EXPECT_EQ(none->count(), 0) << "the owner heard before the window closed";
            return int(QDialog::Accepted);
        });
        window.setShowIt(true);
        window.CheckAppsVersions();
        // CheckAppsVersions returns before an answer has been handled, so the window still shows
        // its progress text.
        EXPECT_TRUE(window.isVisible()) << "a check the user asked for shows it is under way";
        EXPECT_EQ(window.Status->text(), QStringLiteral("Trying to find an active connection to Internet..."));
        ASSERT_TRUE(runEventsUntil([&] { return dialogs.scriptUsedUp(); }));
        // NoNewerVersion follows the closing of the dialog, so events run on a little before the
        // signals are counted.
        runEventsFor(100);
        EXPECT_EQ(shownStatus, QString::fromLatin1(c.status));
        EXPECT_TRUE(okShown);
        EXPECT_EQ(none->count(), c.none);
        EXPECT_EQ(newer->count(), 0);
    }
}

// Every file and folder under `root`: its name with its size and digest
// (the SQLite log and index of a database, which reading changes, with
// neither).
std::map<QString, QString> snapshot(const QString &root)
{
    std::map<QString, QString> out;
    // Hidden and system entries are included, otherwise a new dot file would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // Cuts off the root, so with root /tmp/h the file /tmp/h/a/b is listed as /a/b. The root
        // must be an absolute path for the lengths to match.
        const QString name = info.absoluteFilePath().mid(root.size());
        // The lookup creates the entry even if nothing is assigned below, so a -wal or -shm file
        // still counts by its presence: a new one makes two snapshots differ, a changed one does
        // not.
        QString &content = out[name];
        if (info.isDir()) {
            content = QStringLiteral("<folder>");
        } else if (!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm"))) {
            QFile f(info.absoluteFilePath());
            content = f.open(QIODevice::ReadOnly)
                          ? QString::number(f.size()) + u' '
                                + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex())
                          : QStringLiteral("<unreadable>");
        }
    }
    return out;
}

// A check only reads the lists: whatever they hold (lines that look like a
// script, a path, a program's bytes) is neither written anywhere (program
// folder, home, settings, temporary folder) nor started.
TEST_F(Validations, NothingDownloadedIsStoredOrRun)
{
    struct Case {
        const char *name;
        QByteArray programs;
        QByteArray databases;
        bool shown;
        const char *status;
    };
    const QByteArray script = "#!/bin/sh\r\nrm -rf \"$HOME\"\r\n../../app/Tunedeck 9.9.9\r\n/bin/sh 1.6.99\r\n";
    // The literal is split because a hex escape swallows every hex digit after it, and the E would
    // be taken as one. The length is 1 + 3 + 3 = 7 bytes.
    const QByteArray program = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(200, '\0');
    const Case cases[] = {
        {"newer, hidden", kCurrentDatabases + "Tunedeck 1.6.40\r\n" + script, {}, false, "A newer version is available."},
        {"newer, shown", kCurrentDatabases + "Tunedeck 1.6.40\r\n" + script, {}, true, "A newer version is available."},
        {"newer database only, shown", kCurrentDatabases + kCurrentPrograms,
         kCurrentDatabases + "1.6.40:May 1st, 2024\r\n" + kCurrentPrograms + script, true,
         "Tunekit is up to date, but there's a newer database."},
        {"a program's bytes, hidden", program, {}, false, "Couldn't connect or the file was not found."},
    };
    // Where a download would be kept for a while, inside the temp folder too.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    // A destructor puts TMPDIR back even when an ASSERT leaves the test early. The flag is needed
    // because qgetenv gives an empty value both for an unset variable and for an empty one.
    struct Restore {
        QByteArray value;
        bool set;
        ~Restore() { set ? qputenv("TMPDIR", value) : qunsetenv("TMPDIR"); }
    } restore{tmpdir, hadTmpdir};
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/tmp")));
    qputenv("TMPDIR", QFile::encodeName(home.path() + QStringLiteral("/tmp")));
    // The catalogue open and its log in place, as after any first statement.
    ado.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLDetect);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpAnswer missing;
        missing.status = 404;
        programs(list(c.programs));
        // An empty entry means a 404 for the database list, not a list with an empty body.
        databases(c.databases.isEmpty() ? missing : list(c.databases));
        // The catalogue was opened above, so its log files are already in this snapshot; created
        // during the check, they would make the two differ.
        const auto before = snapshot(home.path());
        {
            // The inner block destroys the window before the second snapshot, so whatever its
            // destructor might leave behind is seen too.
            frmVersionInfo window(ado);
            watch(window);
            if (c.shown) {
                QString shownStatus;
                dialogs.modal([&](QDialog &) {
                    shownStatus = window.Status->text();
                    return int(QDialog::Accepted);
                });
                window.setShowIt(true);
                window.CheckAppsVersions();
                ASSERT_TRUE(runEventsUntil([&] { return dialogs.scriptUsedUp(); }));
                runEventsFor(100);
                EXPECT_EQ(shownStatus, QString::fromLatin1(c.status));
            } else {
                runHidden(window);
                EXPECT_EQ(window.Status->text(), QString::fromLatin1(c.status));
            }
        }
        runEventsFor(100);
        EXPECT_EQ(snapshot(home.path()), before);
        EXPECT_TRUE(shell.calls().empty()) << "something was opened or started";
    }
}

TEST_F(Validations, ClosedPortAndRefusedRedirects)
{
    struct Case {
        const char *name;
        QString base;
        QString status;
    };
    server.redirect(QStringLiteral("/moved/versions.txt"), QStringLiteral("file:///etc/passwd"));
    server.redirect(QStringLiteral("/far/versions.txt"), QStringLiteral("/far/1"));
    server.redirect(QStringLiteral("/far/1"), QStringLiteral("/far/2"));
    server.redirect(QStringLiteral("/far/2"), QStringLiteral("/far/3"));
    server.redirect(QStringLiteral("/far/3"), QStringLiteral("/site/versions.txt"));
    // Joins the chain at /far/2 and so reaches the list after three redirects: /far/2, /far/3,
    // /site/versions.txt. Starting at /far/versions.txt takes four, and that one more must end in
    // an error.
    server.redirect(QStringLiteral("/near/versions.txt"), QStringLiteral("/far/2"));
    programs(list(kCurrentDatabases + "Tunedeck 1.6.40\r\n"));
    const Case cases[] = {
        {"closed port", QStringLiteral("http://127.0.0.1:%1/").arg(testing_support::closedPort()), kErrorStatus},
        {"redirect to a file", server.base() + QStringLiteral("moved/"), kErrorStatus},
        {"four redirects", server.base() + QStringLiteral("far/"), kErrorStatus},
        {"three redirects", server.base() + QStringLiteral("near/"), kNewerStatus},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the window is made, since the check takes its base address from this row.
        // The base must end in a slash, as versions.txt is added directly to it.
        ado.ExecuteSQL(QStringLiteral("UPDATE Validations SET URL2Check = ?"), SQLUpdate, c.base, QStringLiteral("?"));
        frmVersionInfo window(ado);
        watch(window);
        runHidden(window);
        EXPECT_EQ(window.Status->text(), c.status);
    }
}

TEST_F(Validations, ReleasedWindowHearsNoLateAnswer)
{
    HttpAnswer late = list(kCurrentDatabases + "Tunedeck 1.6.40\r\n");
    late.delayMs = 400;
    programs(late);
    int heard = 0;
    QPointer<frmVersionInfo> window = new frmVersionInfo(ado);
    QObject::connect(window, &frmVersionInfo::NewerVersion, [&] { ++heard; });
    QObject::connect(window, &frmVersionInfo::NoNewerVersion, [&] { ++heard; });
    window->setShowIt(false);
    window->CheckAppsVersions();
    // Waits until the server has the request, so an answer really is on its way when the window
    // goes. Its 400 ms delay leaves time to destroy the window first.
    ASSERT_TRUE(runEventsUntil([&] { return server.requests(QStringLiteral("/site/versions.txt")) == 1; }));
    window->deleteLater();
    // As the owner's event loop would, once the handler that released it returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    // Twice the delay of the answer, so it would have arrived by now if the window could still
    // hear it.
    runEventsFor(800);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(dialogs.prompts().empty());
}

} // namespace

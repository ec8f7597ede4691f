/*
 * Runs Tunedeck's start-up inside the test process and checks which catalogues it accepts, what it
 * tells the user about the others, and how the splash hands over to the window. Tests lay out a
 * temporary home, usually with makeFixture, and then call the catalogue check or the file type
 * registration directly, or run Main with scripted dialogs. The table of fixtures is shared by the
 * check and by the test that expects no window. The home has to exist before settings or files are
 * written, and expected answers must be queued before the call that asks. Main returns kRunning
 * when the window is to follow and another value when the program is done.
 */
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/node_keys.h"
#include "catalogue/ui/catalogue_player.h"
#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "platform/appfolder.h"
#include "platform/desktop_types.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "shell/app_settings.h"
#include "shell/file_types.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/window_placement.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_lock.h"
#include "support/env_scope.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"
#include "tunedeck/startup.h"
#include "tunedeck/tunedeck_program.h"

using namespace testing_support;

namespace {

// Compared word for word where a catalogue is too old, and used in the locked case to show that a
// different message appears.
const QString kNewerNeeded = QStringLiteral("You need a newer version of the database to go on.");

// The catalogue fixtures: the shipped catalogue changed by one statement, a
// file that is no database, or none at all.
enum class Fixture { Current, Older, SameAsMinimum, Newer, EmptyValidations, NoVersion, Unreadable, NoTable, Garbage, Missing };

// `name` labels a failure, `status` is the verdict CheckCatalogue has to give.
struct FixtureCase {
    const char *name;
    Fixture fixture;
    CatalogueStatus status;
};

// The versions bracket the minimum: 1.6.25 is refused, while 1.6.26 itself and 2.0.0 pass. A
// database whose version is absent, NULL or unreadable counts as too old; Corrupted is kept for a
// file that is no database or is not there.
const FixtureCase kFixtures[] = {
    {"current", Fixture::Current, CatalogueStatus::Ok},
    {"older", Fixture::Older, CatalogueStatus::TooOld},
    {"the minimum itself", Fixture::SameAsMinimum, CatalogueStatus::Ok},
    {"newer", Fixture::Newer, CatalogueStatus::Ok},
    {"empty Validations", Fixture::EmptyValidations, CatalogueStatus::TooOld},
    {"no Version", Fixture::NoVersion, CatalogueStatus::TooOld},
    {"a Version that does not parse", Fixture::Unreadable, CatalogueStatus::TooOld},
    {"no Validations table", Fixture::NoTable, CatalogueStatus::TooOld},
    {"a garbage file", Fixture::Garbage, CatalogueStatus::Corrupted},
    {"no file", Fixture::Missing, CatalogueStatus::Corrupted},
};

// Returns the path where the catalogue belongs in every case, even when no file is made, so
// callers can check that it is still absent.
QString makeFixture(const TempHome &home, Fixture f)
{
    const QString path = home.appFolder() + QStringLiteral("/MP3s.mdb");
    if (f == Fixture::Missing)
        return path;
    if (f == Fixture::Garbage) {
        // The line is 25 bytes long, so the file holds 5000 bytes of text: it is refused for what
        // it contains and not for being empty.
        home.write(QStringLiteral("app/MP3s.mdb"), QByteArray("This is not a catalogue.\n").repeated(200));
        return path;
    }
    freshCatalogue(home);
    // Stays null for Current, which falls to the default branch and keeps the catalogue as
    // freshCatalogue made it.
    const char *change = nullptr;
    switch (f) {
    case Fixture::Older: change = "UPDATE Validations SET Version = '1.6.25'"; break;
    case Fixture::SameAsMinimum: change = "UPDATE Validations SET Version = '1.6.26'"; break;
    case Fixture::Newer: change = "UPDATE Validations SET Version = '2.0.0'"; break;
    case Fixture::EmptyValidations: change = "DELETE FROM Validations"; break;
    case Fixture::NoVersion: change = "UPDATE Validations SET Version = NULL"; break;
    case Fixture::Unreadable: change = "UPDATE Validations SET Version = 'one.six'"; break;
    case Fixture::NoTable: change = "DROP TABLE Validations"; break;
    default: break;
    }
    if (change)
        valueFromOutside(path, QString::fromLatin1(change));
    return path;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker that differs from the empty result of an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

TEST(CatalogueCheck, EachFixtureGetsItsVerdictAndStaysAsItWas)
{
    for (const FixtureCase &c : kFixtures) {
        SCOPED_TRACE(c.name);
        // A new home for each fixture, so a catalogue from an earlier round cannot be found where
        // the case wants none.
        TempHome home;
        const QString path = makeFixture(home, c.fixture);
        const QByteArray before = contents(path);
        ADOclass ado;
        SetADOFields(ado);
        // Makes sure the check looks at the fixture; without this a verdict on some other file
        // could pass unnoticed.
        ASSERT_EQ(CataloguePath(ado), path);
        const CatalogueCheck check = CheckCatalogue(ado);
        EXPECT_EQ(check.status, c.status) << qPrintable(ado.Reason);
        ado::closeIdleDatabases();
        // Never created, never written.
        EXPECT_EQ(QFile::exists(path), c.fixture != Fixture::Missing);
        if (c.fixture == Fixture::Garbage)
            EXPECT_EQ(contents(path), before);
    }
}

TEST(CatalogueCheck, ProblemsAreToldOnceEachInItsOwnWords)
{
    // An empty `text` means the wording is not compared; `download` says whether the download page
    // must be opened.
    struct Case { CatalogueStatus status; int answer; QString text; QString title; int style; bool download; };
    const Case cases[] = {
        {CatalogueStatus::TooOld, platform::vbOK, kNewerNeeded, QString(), platform::vbOKOnly, false},
        {CatalogueStatus::Corrupted, platform::vbNo,
         QStringLiteral("You're database is corrupted. Download the last version\nof 'To Upgrade.mdb' and run the "
                        "'Upgrade'. Would you like to go to\nthe download page now?"),
         QStringLiteral("Corrupted file"), platform::vbYesNo, false},
        {CatalogueStatus::Corrupted, platform::vbYes, {}, QStringLiteral("Corrupted file"), platform::vbYesNo, true},
    };
    for (const Case &c : cases) {
        ScriptedDialogs dialogs;
        RecordingShell shell;
        // The answer decides the branch: Yes to the corrupted question opens the page once, while
        // No and the OK of the older catalogue open nothing.
        dialogs.answer(c.answer);
        TellCatalogueProblem({c.status, {}, {}});
        ASSERT_EQ(dialogs.prompts().size(), 1u);
        if (!c.text.isEmpty())
            EXPECT_EQ(dialogs.prompts()[0].text, c.text);
        EXPECT_EQ(dialogs.prompts()[0].title, c.title);
        EXPECT_EQ(dialogs.prompts()[0].style, c.style);
        // The count is asserted before the first call is read, so a missing call ends the test
        // instead of reading past the end.
        ASSERT_EQ(shell.calls().size(), c.download ? 1u : 0u);
        if (c.download)
            EXPECT_EQ(shell.calls()[0].url, QUrl(DownloadPage()));
    }
}

TEST(Startup, ACatalogueThatCannotBeUsedEndsTheProgramWithoutAWindow)
{
    for (const FixtureCase &c : kFixtures) {
        // Three of the ten fixtures are accepted and skipped; five that are too old and two that
        // are corrupted remain.
        if (c.status == CatalogueStatus::Ok)
            continue;
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = makeFixture(home, c.fixture);
        ScriptedDialogs dialogs;
        RecordingShell shell;
        // The answer has to fit the buttons shown: the corrupted message asks Yes or No, the other
        // has just OK.
        dialogs.answer(c.status == CatalogueStatus::Corrupted ? platform::vbNo : platform::vbOK);
        TunedeckProgram program;
        EXPECT_EQ(program.Main({}), 1);
        // Neither window nor splash may exist, so the check has to come before both are made.
        EXPECT_EQ(program.MainWindow(), nullptr);
        EXPECT_EQ(program.Splash(), nullptr);
        ASSERT_EQ(dialogs.messages().size(), 1);
        if (c.status == CatalogueStatus::TooOld)
            EXPECT_EQ(dialogs.messages()[0], kNewerNeeded);
        else
            EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("Corrupted file"));
        EXPECT_TRUE(shell.calls().empty()); // No: nothing opened
        EXPECT_EQ(QFile::exists(path), c.fixture != Fixture::Missing);
        ado::closeIdleDatabases();
    }
}

TEST(Startup, ALockedCatalogueIsToldByItsReason)
{
    TempHome home;
    const QString path = makeFixture(home, Fixture::Current);
    // Held until the end of the test, so the probe and the start-up meet the same lock.
    CatalogueLock lock(path);
    ASSERT_TRUE(lock.held());
    RecordingShell shell;
    {
        // Start-up shows the reason the database layer gives; a layer that
        // tells a lock as a damaged file gives start-up nothing to show.
        ScriptedDialogs quiet;
        quiet.allowUnscriptedMessages();
        ADOclass probe;
        SetADOFields(probe);
        // Run for the Reason it leaves behind; the rows do not matter.
        probe.ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLDetect);
        const bool toldApart = probe.Reason != QLatin1String("Not ValidDataBase");
        // Closes the probe's connection so that Main opens the catalogue for itself.
        ado::closeIdleDatabases();
        if (!toldApart)
            GTEST_SKIP() << "the database layer reports a locked catalogue as a damaged one";
    }
    ScriptedDialogs dialogs;
    dialogs.allowUnscriptedMessages();
    TunedeckProgram program;
    EXPECT_EQ(program.Main({}), 1);
    EXPECT_EQ(program.MainWindow(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1) << qPrintable(dialogs.messages().join(u'|'));
    // The lock must be told as a lock, with neither the text for an old catalogue nor the title
    // for a damaged one.
    EXPECT_NE(dialogs.messages()[0], kNewerNeeded);
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("locked"), Qt::CaseInsensitive))
        << qPrintable(dialogs.messages()[0]);
    EXPECT_NE(dialogs.prompts()[0].title, QStringLiteral("Corrupted file"));
    EXPECT_TRUE(shell.calls().empty());
}

TEST(Startup, AReadOnlyCatalogueIsToldByItsReason)
{
    TempHome home;
    const QString path = makeFixture(home, Fixture::Current);
    // The file cannot be written, whoever runs the test (root included).
    ImmutableFile immutable(path);
    // Setting the attribute needs rights and a file system that supports it; where it fails, the
    // test has no read-only file to work on and is skipped.
    if (!immutable.made())
        GTEST_SKIP() << "chattr cannot make the file immutable here";
    const QByteArray before = contents(path);
    RecordingShell shell;
    ScriptedDialogs dialogs;
    dialogs.allowUnscriptedMessages();
    TunedeckProgram program;
    EXPECT_EQ(program.Main({}), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String("read-only"))) << qPrintable(dialogs.messages()[0]);
    EXPECT_EQ(contents(path), before);
}

TEST(Startup, SplashThenTheWindowPlacedWhereItWasClosed)
{
    TempHome home;
    makeFixture(home, Fixture::Current);
    // A language file in the application folder has to turn up as a command named after it, which
    // the loop looks for.
    home.write(QStringLiteral("app/Español.wlg"), "[Menus]\nFile=&Archivo\n");
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kWebStyle, QStringLiteral("0"));
    ScriptedDialogs dialogs;
    FakePlayer player;
    player.running = false;
    platform::player::PlayerScope playerScope(player);
    const WindowPlacement closedAt{600, 900, 9000, 6000};
    // Both runs share one home: the first closes the window at closedAt, the second must open it
    // there.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TunedeckProgram program;
        int tips = 0;
        // Replaced before Main so that tips are counted and no tip window is opened.
        program.ShowTips = [&] { ++tips; };
        ASSERT_EQ(program.Main({}), TunedeckProgram::kRunning);
        frmMain *window = program.MainWindow();
        ASSERT_NE(window, nullptr);
        // Main has returned, but the splash is still up with its timer running. The window is
        // built and filled, yet hidden until that timer ends.
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(program.Splash()->isVisible());
        EXPECT_TRUE(program.Splash()->closeTimerActive());
        EXPECT_FALSE(window->WebStyle());
        EXPECT_TRUE(window->WEPath->text().isEmpty());
        EXPECT_TRUE(window->ImgDirTree().contains(QStringLiteral("MP3")));
        EXPECT_TRUE(window->ImgDirTree().contains(QStringLiteral("M3U")));
        EXPECT_NE(window->Commands().action(QStringLiteral("submnuLng:Español.wlg")), nullptr);
        EXPECT_TRUE(window->Commands().enabled(QStringLiteral("submnuAbout")));
        // While the splash is up, progress is shown there and not in the window.
        EXPECT_EQ(window->Progress(), static_cast<platform::ProgressSink *>(program.Splash()));
        EXPECT_FALSE(window->Player().tmr_Playing.isActive()) << "the player poll waits for the splash";

        // Lets the event loop run so that the splash can time out; the window shows and the player
        // poll starts then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 3000));
        EXPECT_FALSE(program.Splash()->isVisible());
        EXPECT_TRUE(window->Player().tmr_Playing.isActive());
        // The text comes from the poll, so it may arrive a little after the window.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->Panel(QStringLiteral("Playing"))->text() == QStringLiteral("Not Playing..."); }, 2000));
        EXPECT_EQ(tips, 1); // "Show Tips at Startup" is on by default
        // The first run has no stored placement to compare with.
        if (run == 1)
            EXPECT_EQ(CurrentPlacement(*window), closedAt);
        ApplyPlacement(*window, closedAt);
        // The About command brings back the same splash object in another mode, so it must outlive
        // its first closing.
        window->Commands().action(QStringLiteral("submnuAbout"))->trigger();
        EXPECT_TRUE(program.Splash()->isVisible());
        EXPECT_EQ(program.Splash()->mode(), frmSplash::Mode::About);
        program.Splash()->close();
        // Closing stores the placement set above, which the next run reads.
        window->close();
        ado::closeIdleDatabases();
    }
    EXPECT_TRUE(dialogs.prompts().empty());
    SetLanguageFilePath(QString());
}

TEST(Startup, TheCatalogueIsRegeneratedFirstWhenSoSet)
{
    TempHome home;
    const QString catalogue = makeFixture(home, Fixture::Current);
    // Carries both kinds of tag, so the scan finds no mistakes to report and the check for no
    // prompts at the end can hold.
    const QByteArray song = testing_support::ID3v2TagBuilder(3).text("TIT2", QStringLiteral("Song")).bytes() +
                            testing_support::mpegFrames(testing_support::mpegHeader(), 417, 2) +
                            testing_support::id3v1Block({.title = "Song"});
    home.write(QStringLiteral("Music/a.mp3"), song);
    // Lies in a subfolder and has its extension in capitals, so a count of 2 shows that the scan
    // goes down into folders and ignores case.
    home.write(QStringLiteral("Music/Sub/b.MP3"), song);
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, home.path() + QStringLiteral("/Music"));
    SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kShowTipsAtStartup, false);
    ScriptedDialogs dialogs;
    // False has to come first: both rounds use one catalogue, and the rows added by the scan would
    // spoil the expected count of 0.
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kRefreshAtStartUp, refresh);
        TunedeckProgram program;
        ASSERT_EQ(program.Main({}), TunedeckProgram::kRunning);
        // Read straight after Main, so the scan must be finished by the time it returns and not be
        // left to the event loop.
        EXPECT_EQ(testing_support::valueFromOutside(catalogue, QStringLiteral("SELECT COUNT(*) FROM MP3s")),
                  refresh ? 2 : 0);
        // The tree is built after the scan: its folders are there.
        EXPECT_EQ(program.MainWindow()->TV->nodes().contains(FolderKey(home.path() + QStringLiteral("/Music/Sub/b.MP3"))),
                  refresh);
        program.MainWindow()->close();
        ado::closeIdleDatabases();
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST(Startup, PathsOnTheCommandLineNeverShowTheWindow)
{
    TempHome home;
    makeFixture(home, Fixture::Current);
    ScriptedDialogs dialogs;
    // The test does not create the song it names, so messages about it are allowed and not judged.
    dialogs.allowUnscriptedMessages();
    TunedeckProgram program;
    const int status = program.Main({home.appFolder() + QStringLiteral("/Song.mp3")});
    EXPECT_NE(status, TunedeckProgram::kRunning);
    ASSERT_NE(program.MainWindow(), nullptr);
    EXPECT_FALSE(program.MainWindow()->isVisible());
    // A normal start shows the window when the splash closes, so the test waits 100 ms beyond that
    // delay; looking at once would prove nothing.
    QTest::qWait(frmSplash::kCloseDelayMs + 100);
    EXPECT_FALSE(program.MainWindow()->isVisible());
    EXPECT_FALSE(program.MainWindow()->Player().tmr_Playing.isActive());
    ado::closeIdleDatabases();
}

TEST(Startup, TipsWhenAskedForAndTheHistoryFromTheAboutBox)
{
    TempHome home;
    makeFixture(home, Fixture::Current);
    // A single tip, so the text shown does not depend on which one is picked.
    home.write(QStringLiteral("app/TIPOFDAY.TXT"), "A tip.\n");
    ScriptedDialogs dialogs;
    for (const bool tipsOn : {true, false}) {
        SCOPED_TRACE(tipsOn);
        SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kShowTipsAtStartup, tipsOn);
        TunedeckProgram program;
        ASSERT_EQ(program.Main({}), TunedeckProgram::kRunning);
        frmMain *window = program.MainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 3000));
        // Not modal: the catalogue window can be used beside it.
        QList<frmTip *> tips = window->findChildren<frmTip *>();
        // Asserted before tips[0] is used, which would not exist if no tip window had opened.
        ASSERT_EQ(tips.size(), tipsOn ? 1 : 0);
        if (tipsOn) {
            EXPECT_TRUE(tips[0]->isVisible());
            EXPECT_FALSE(tips[0]->isModal());
            EXPECT_EQ(tips[0]->lblTipText->text(), QStringLiteral("A tip."));
            QPointer<frmTip> tip = tips[0];
            tip->close();
            // A window that deletes itself on closing does so through a posted event. It is
            // delivered here by hand, and the QPointer turns null once the object is gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(tip.isNull());
        }
        window->Commands().action(QStringLiteral("submnuAbout"))->trigger();
        auto *history = program.Splash()->findChild<QPushButton *>(QStringLiteral("cmdHistory"));
        ASSERT_NE(history, nullptr);
        ASSERT_TRUE(history->isEnabled());
        QString shown;
        // Queued before the click, because a modal dialog holds up mouseClick until it is
        // answered. The handler notes which dialog came and dismisses it.
        dialogs.modal([&](QDialog &d) {
            shown = d.objectName();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(history, Qt::LeftButton);
        EXPECT_EQ(shown, QStringLiteral("frmHistory"));
        program.Splash()->close();
        window->close();
        ado::closeIdleDatabases();
    }
    // Both rounds queue a handler, so this holds only if the history was opened each time.
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

// The programs of the suite lie beside Tunedeck's own executable, whichever
// folder holds the catalogue and the user's files: a report opened from the
// desktop, and lists handed on, reach the real Reportscope and Listwright.
TEST(FileTypes, ReportsOpenWithTheReportscopeBesideTunedeck)
{
    TempHome home;
    // If the two folders were the same, the test could not tell which of them the programs are
    // looked up in.
    ASSERT_NE(AppFolder(), platform::executableFolder());
    RegisterSuiteFileTypes();
    const QString reportscope = platform::executableFolder() + QStringLiteral("/Reportscope");
    // Program and file are quoted separately, giving "folder/Reportscope" "%1", so paths with
    // spaces stay whole.
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, QStringLiteral("Tunedeck.IntegrityReport\\shell\\open\\command"), {}),
              u'"' + reportscope + QStringLiteral("\" \"%1\""));
    EXPECT_EQ(SuiteProgramPath(QStringLiteral("Listwright")), platform::executableFolder() + QStringLiteral("/Listwright"));
}

// Language files are plain text to the desktop: they open with whatever text
// editor it opens plain text with, never with an editor picked by name that
// may not be installed.
TEST(FileTypes, LanguageFilesOpenWithTheDesktopsTextEditor)
{
    TempHome home;
    EnvScope env;
    // The desktop's search folders are moved into the temporary home, so editors and defaults
    // installed on the machine cannot decide the result. With no current desktop named, lists
    // meant for a particular desktop are not consulted either.
    env.set("XDG_CONFIG_DIRS", home.file(QStringLiteral("etc-xdg")));
    env.set("XDG_DATA_DIRS", home.file(QStringLiteral("usr-share")));
    env.unset("XDG_CURRENT_DESKTOP");
    const QString type = QStringLiteral("Tunedeck.LanguageFile");
    // Read anew on each call, since the registration runs twice and is expected to replace the
    // command.
    const auto command = [&] {
        return GetRegStr(HKEY_CLASSES_ROOT, type + QStringLiteral("\\shell\\open\\command"), {}, QStringLiteral("<none>"));
    };
    const QString entry = platform::desktopEntryPath(type);
    // What an earlier registration left: an entry naming an editor by name.
    home.write(QStringLiteral("home/.local/share/applications/tunekit-tunedeck-languagefile.desktop"),
               "[Desktop Entry]\nType=Application\nExec=gnome-text-editor %f\n"
               "MimeType=application/x-tunedeck-languagefile;\n");
    // Checks that the old entry was written where the registration looks; otherwise its absence
    // later on would prove nothing.
    ASSERT_EQ(QFileInfo(entry).fileName(), QStringLiteral("tunekit-tunedeck-languagefile.desktop"));

    // No text editor at all: the desktop's own opener.
    RegisterSuiteFileTypes();
    EXPECT_EQ(command(), QStringLiteral("\"xdg-open\" \"%1\""));
    EXPECT_FALSE(QFileInfo::exists(entry)) << "no entry of ours claims the files";
    const QByteArray package = contents(platform::mimePackagePath(type));
    // The pattern ties *.wlg files to the type, and the parent type text/plain lets programs for
    // plain text open them.
    EXPECT_TRUE(package.contains("<glob pattern=\"*.wlg\"/>")) << package.constData();
    EXPECT_TRUE(package.contains("<sub-class-of type=\"text/plain\"/>")) << package.constData();
    // The subclasses file is generated by update-mime-database, so it can be checked only where
    // that tool is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        EXPECT_TRUE(contents(home.dataHome() + QStringLiteral("/mime/subclasses"))
                        .contains("application/x-tunedeck-languagefile text/plain"));

    // The desktop's default for plain text; one whose program is gone is passed over.
    const QString editor = home.write(QStringLiteral("opt/My Editor/scribe"), "#!/bin/sh\n");
    // A file just written is not executable, and a desktop entry needs a program that can be run.
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.write(QStringLiteral("usr-share/applications/scribe.desktop"),
               "[Desktop Entry]\nType=Application\nName=Scribe\nExec=\"" + QFile::encodeName(editor)
                   + "\" --new-window %F\nMimeType=text/plain;\n");
    home.write(QStringLiteral("usr-share/applications/ghost.desktop"),
               "[Desktop Entry]\nType=Application\nName=Ghost\nExec=/nowhere/ghost-editor %f\n");
    // The first default names a program that does not exist, so the choice has to move on to the
    // second.
    home.write(QStringLiteral("home/.config/mimeapps.list"),
               "[Default Applications]\ntext/plain=ghost.desktop;scribe.desktop;\n");
    RegisterSuiteFileTypes();
    // The entry's Exec line becomes a command with its parts quoted one by one: the editor, then
    // "--new-window", then "%1" in place of %F.
    const QString expected = u'"' + editor + QStringLiteral("\" \"--new-window\" \"%1\"");
    EXPECT_EQ(command(), expected);
    EXPECT_EQ(LanguageFileCommand(), expected);
    // Split again, the command gives three arguments: the path with its space is whole, and %1 has
    // become the language file.
    EXPECT_EQ(platform::commandArguments(command(), QStringLiteral("/app/Español.wlg")),
              (QStringList{editor, QStringLiteral("--new-window"), QStringLiteral("/app/Español.wlg")}));

    // No default named: an editor that says it takes plain text.
    QFile::remove(home.file(QStringLiteral("home/.config/mimeapps.list")));
    // The cache lists which programs declare a type, and is what remains once the list of defaults
    // has been removed.
    home.write(QStringLiteral("usr-share/applications/mimeinfo.cache"), "[MIME Cache]\ntext/plain=scribe.desktop;\n");
    // Asked directly, without registering again, so the command is worked out from the desktop's
    // files as they are now.
    EXPECT_EQ(LanguageFileCommand(), expected);
    EXPECT_FALSE(QFileInfo::exists(entry));
}

// Reportscope's start-up: the catalogue check against its own minimum, the
// report file type registered to the program, the report named on the
// command line, the window placed after the splash, its menus in the
// language chosen in Tunedeck, and what closing it keeps.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <optional>

#include "catalogue/ui/web_pane.h"
#include "platform/settings.h"
#include "reportscope/frmmain.h"
#include "reportscope/reportscope_program.h"
#include "reportscope/viewer.h"
#include "reportscope_fixture.h"
#include "shell/app_settings.h"
#include "shell/catalogue_check.h"
#include "shell/file_types.h"
#include "shell/translation.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/window_placement.h"
#include "support/catalogue_lock.h"
#include "support/recording_shell.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;
using testing_support::TempHome;

namespace {

const QString kNewerNeeded = u"You need a newer version of the database to go on."_s;

enum class Fixture { Version, EmptyValidations, Garbage, Missing };

// The program folder's catalogue: the shipped one at `version`, one without
// a Validations row, a file that is no database, or none.
void makeCatalogue(const TempHome &home, Fixture f, const char *version = "1.6.11")
{
    const QString path = home.appFolder() + u"/MP3s.mdb"_s;
    switch (f) {
    case Fixture::Missing:
        return;
    case Fixture::Garbage:
        home.write(u"app/MP3s.mdb"_s, QByteArray("Not a catalogue at all.\n").repeated(100));
        return;
    case Fixture::Version:
        testing_support::freshCatalogue(home);
        testing_support::valueFromOutside(path, u"UPDATE Validations SET Version = '%1'"_s.arg(QLatin1String(version)));
        return;
    case Fixture::EmptyValidations:
        testing_support::freshCatalogue(home);
        testing_support::valueFromOutside(path, u"DELETE FROM Validations"_s);
        return;
    }
}

// Starts the program, which must end at once, before any window.
void startEndsBeforeAnyWindow()
{
    ReportscopeProgram program;
    EXPECT_EQ(program.Main({}), 1);
    EXPECT_EQ(program.MainWindow(), nullptr);
    EXPECT_EQ(program.Splash(), nullptr);
}

} // namespace

TEST(ReportscopeStartup, ACatalogueThatCannotBeUsedEndsTheProgramWithItsMessage)
{
    struct Case {
        const char *name;
        Fixture fixture;
        const char *version;
        int answer;       // to the one message
        const char *text; // the message, or its title for the damaged catalogue
        bool download;
    };
    const Case cases[] = {
        {"older", Fixture::Version, "1.6.10", platform::vbOK, "You need a newer version", false},
        {"a Validations table without rows", Fixture::EmptyValidations, "", platform::vbOK,
         "You need a newer version", false},
        {"garbage, the page declined", Fixture::Garbage, "", platform::vbNo, "Corrupted file", false},
        {"garbage, the page wanted", Fixture::Garbage, "", platform::vbYes, "Corrupted file", true},
        {"no catalogue", Fixture::Missing, "", platform::vbNo, "Corrupted file", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        makeCatalogue(home, c.fixture, c.version);
        testing_support::ScriptedDialogs dialogs;
        testing_support::RecordingShell shell;
        dialogs.answer(c.answer);
        startEndsBeforeAnyWindow();
        ASSERT_EQ(dialogs.prompts().size(), 1u);
        const testing_support::Prompt &told = dialogs.prompts()[0];
        EXPECT_TRUE(told.text.startsWith(QString::fromUtf8(c.text)) || told.title == QString::fromUtf8(c.text))
            << qPrintable(told.text);
        ASSERT_EQ(shell.calls().size(), c.download ? 1u : 0u);
        if (c.download) {
            EXPECT_EQ(shell.calls()[0].url, QUrl(u"https://tunekit.example.org/Tunedeck/downloads.asp"_s));
        }
        // Nothing registered before the check passed.
        EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, u".xkp"_s, {}), QString());
        ado::closeIdleDatabases();
    }
}

// A catalogue that is there and sound, but held by another program or out
// of reach of this user, is told by its own reason: never as a damaged file
// (whose answer offers to replace it) nor as an old one.
TEST(ReportscopeStartup, ALockedOrReadOnlyCatalogueIsToldByItsReason)
{
    enum class Hold { Locked, ReadOnly };
    struct Case {
        const char *name;
        Hold hold;
        const char *reason; // what the message must say
    };
    const Case cases[] = {
        {"locked by another program", Hold::Locked, "locked"},
        {"read-only", Hold::ReadOnly, "read-only: Reportscope cannot save anything into it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        makeCatalogue(home, Fixture::Version, "1.6.31");
        const QString path = home.appFolder() + u"/MP3s.mdb"_s;
        const QByteArray before = bytesOf(path);
        std::optional<testing_support::CatalogueLock> lock;
        std::optional<testing_support::ImmutableFile> immutable;
        if (c.hold == Hold::Locked) {
            lock.emplace(path);
            ASSERT_TRUE(lock->held());
        } else {
            immutable.emplace(path);
            if (!immutable->made()) // the last case: the ones before it ran
                GTEST_SKIP() << "chattr cannot make the file immutable here";
        }
        testing_support::ScriptedDialogs dialogs;
        testing_support::RecordingShell shell;
        dialogs.allowUnscriptedMessages();
        startEndsBeforeAnyWindow();
        ASSERT_EQ(dialogs.prompts().size(), 1u);
        const testing_support::Prompt &told = dialogs.prompts()[0];
        EXPECT_TRUE(told.text.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(told.text);
        EXPECT_TRUE(told.text.contains(path)) << qPrintable(told.text);
        EXPECT_FALSE(told.text.startsWith(kNewerNeeded));
        EXPECT_NE(told.title, u"Corrupted file"_s);
        EXPECT_EQ(told.style, platform::vbOKOnly | platform::vbCritical);
        EXPECT_TRUE(shell.calls().empty());
        EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, u".xkp"_s, {}), QString());
        ado::closeIdleDatabases();
        lock.reset();
        immutable.reset();
        EXPECT_EQ(bytesOf(path), before) << "the catalogue was changed";
    }
}

TEST(ReportscopeStartup, TheMinimumOpensWithTheReportOfTheCommandLineAndTheWindowPlaced)
{
    TempHome home;
    makeCatalogue(home, Fixture::Version, "1.6.11");
    const QString report =
        home.write(u"reports/My  Report of today.xkp"_s, scanReport(reportRecord("/m/a.mp3", kNoV1)));
    platform::settings::save(kProgram, prefs::kPreferences, prefs::kWebStyle, u"0"_s);
    platform::settings::save(kProgram, prefs::kPreferences, kTagMask, u"Artist - Title"_s);
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kBackUpFiles, u"0"_s);
    const WindowPlacement closedAt{600, 900, 9000, 6000};
    SavePlacement(kProgram, prefs::kPreferences, closedAt);
    testing_support::ScriptedDialogs dialogs;

    ReportscopeProgram program;
    // The shell's open command quotes the path; a command line split at its
    // blanks comes whole again (doubled blanks included, as the parts keep them).
    const QStringList words = (u"\""_s + report + u"\""_s).split(u' ');
    ASSERT_EQ(program.Main(words), ReportscopeProgram::kRunning);
    frmMain *window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(program.Splash()->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Tunedeck's Reportscope"_s);
    EXPECT_EQ(window->ReportFile, report);
    EXPECT_NE(window->TV->nodes().node(u"ID3v11"_s), nullptr);
    EXPECT_FALSE(window->WebStyle());
    EXPECT_FALSE(window->submnuWebStyle->isChecked());
    EXPECT_TRUE(window->ImgDirTree().contains(u"MP3"_s));
    EXPECT_TRUE(window->ImgDirTree().contains(u"M3U"_s));
    EXPECT_EQ(window->Panel(u"Playing"_s)->text(), u"Tag's mask: Artist - Title"_s);
    EXPECT_FALSE(program.Settings()->BackUpFiles);
    EXPECT_TRUE(program.Settings()->UpdateDBAfterEditing);

    // The report file type names this program, the file in "%1".
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, u".xkp"_s, {}), u"Tunedeck.IntegrityReport"_s);
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, u"Tunedeck.IntegrityReport"_s, {}), u"Tunedeck Integrity Report"_s);
    EXPECT_EQ(GetRegStr(HKEY_CLASSES_ROOT, u"Tunedeck.IntegrityReport\\shell\\Open\\command"_s, {}),
              u"\""_s + self + u"\" \"%1\""_s);
    EXPECT_EQ(GetIconLocation(u".xkp"_s), self + u",1"_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 3000));
    EXPECT_FALSE(program.Splash()->isVisible());
    EXPECT_EQ(CurrentPlacement(*window), closedAt);
    EXPECT_EQ(window->pane->folderCaption(), u"Reportscope"_s);
    EXPECT_EQ(window->pane->iconKey(), u"MP3"_s);

    // Closing saves the placement and the tree width under Reportscope's name.
    ApplyPlacement(*window, {300, 450, 10500, 7500});
    program.Settings()->InitialTVWidth = 2400;
    bool ended = false;
    QObject::connect(window, &frmMain::unloaded, [&] { ended = true; });
    window->submnuExit_Click();
    EXPECT_TRUE(ended);
    EXPECT_EQ(ReadPlacement(kProgram, prefs::kPreferences), WindowPlacement({300, 450, 10500, 7500}));
    EXPECT_EQ(GetWhole(kProgram, prefs::kPreferences, prefs::kInitialTVWidth, 0), 2400);
    // Tunedeck's own settings are only read.
    EXPECT_EQ(ReadPlacement(prefs::kProgram, prefs::kPreferences), WindowPlacement());
    EXPECT_TRUE(dialogs.prompts().empty());
    ado::closeIdleDatabases();
}

TEST(ReportscopeStartup, MenusTakeReportscopesOwnTextsOverTheSharedOnes)
{
    TempHome home;
    makeCatalogue(home, Fixture::Version, "2.0.0");
    home.write(u"app/Español.wlg"_s, "[Menus]\nFile=&Archivo\n"
                                     "[OptionMenus]\nOpen=&Abrir\nExit=&Salir (compartido)\nWebStyle=Estilo web\n"
                                     "[Reportscope]\nExit=&Salir\nCreateTagsFromName=Crear etiquetas\n"
                                     "[ControlsCaptions]\nAddressBar=Dirección\n");
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, u"Español.wlg"_s);
    testing_support::ScriptedDialogs dialogs;
    testing_support::RecordingShell shell;
    ReportscopeProgram program;
    ASSERT_EQ(program.Main({}), ReportscopeProgram::kRunning);
    frmMain &w = *program.MainWindow();
    EXPECT_EQ(w.mnuFile->title(), u"&Archivo"_s);
    EXPECT_EQ(w.mnuTools->title(), u"&Tools"_s);
    EXPECT_EQ(w.submnuOpen->text(), u"&Abrir"_s);
    EXPECT_EQ(w.submnuExit->text(), u"&Salir"_s);
    EXPECT_EQ(w.submnuCreateTagsFromName->text(), u"Crear etiquetas"_s);
    EXPECT_EQ(w.submnuWebStyle->text(), u"Estilo web"_s);
    EXPECT_EQ(w.submnuSelectAll->text(), u"Select  &All"_s);
    EXPECT_EQ(w.lblAddress->text(), u"Dirección"_s);
    // The address shows a path as it is, "&" included.
    EXPECT_EQ(w.WEPath->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w.WEPath->text().isEmpty());
    EXPECT_FALSE(w.submnuOpen->icon().isNull());
    EXPECT_FALSE(w.submnuExit->icon().isNull());
    EXPECT_FALSE(w.submnuShowHelp->icon().isNull());
    EXPECT_TRUE(w.ReportFile.isEmpty());
    EXPECT_EQ(w.TV->nodes().count(), 4); // the empty report tree

    // File > Open: the dialog as the program always asked, the program folder first.
    const QString report = home.write(u"app/Tunedeck - MP3s' Intregity Report.xkp"_s,
                                      scanReport(reportRecord("/m/a.mp3", kNoV2)));
    dialogs.choose({report});
    w.submnuOpen->trigger();
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    const platform::FileRequest &asked = dialogs.prompts()[0].request;
    EXPECT_EQ(asked.title, u"Select the file to view"_s);
    EXPECT_EQ(asked.filter, u"Tunedeck Integrity Report (*.xkp)|*.xkp|"
                            "Tunedeck Integrity Report (prev. versions) (*.txt)|*.txt"_s);
    EXPECT_EQ(asked.initialDir, home.appFolder());
    EXPECT_EQ(w.ReportFile, report);
    dialogs.choose({});
    w.submnuOpen->trigger();
    EXPECT_EQ(w.ReportFile, report);

    // Help > Contents opens the shipped help.
    w.submnuShowHelp->trigger();
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl::fromLocalFile(home.appFolder() + u"/help/index.html"_s));
    program.Splash()->close();
    SetLanguageFilePath(QString());
    ado::closeIdleDatabases();
}

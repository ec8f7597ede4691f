// Every window of the translated programs in English and under the shipped
// Spanish file: each shown control's caption fits the control (its text as
// the font measures it, plus what the style draws around it), and a change of
// language retexts what the windows show at once.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <memory>

#include "catalogue/node_keys.h"
#include "catalogue/ui/activation.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/catalogue_tag_editor.h"
#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmSearchOptions.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/web_pane.h"
#include "db/adoclass.h"
#include "platform/player/player.h"
#include "platform/settings.h"
#include "platform/ui/keyed_list.h"
#include "reportscope/frmmain.h"
#include "reportscope/reportscope_program.h"
#include "shell/app_settings.h"
#include "shell/playing_time.h"
#include "shell/translation.h"
#include "shell/ui/frmControls.h"
#include "shell/ui/frmExportFile.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmLists.h"
#include "shell/ui/frmTechSupport.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/frmVersionInfo.h"
#include "shell/ui/frmsplash.h"
#include "shipped/caption_widths.h"
#include "shipped/shipped_fixture.h"
#include "shipped/shown_texts.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "tags/tag_writing.h"
#include "tags/ui/frmEditTag.h"
#include "tags/ui/frmLyrics.h"
#include "tunedeck/tunedeck_program.h"

using namespace shipped_testing;
using testing_support::TempHome;
using namespace Qt::StringLiterals;

namespace {

void process()
{
    // Deferred deletions are asked for by name because processEvents() alone does not carry them
    // out when no event loop is running. It goes round three times because handling one event can
    // post another.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Gives the tests the two language runs, a started Tunedeck and the check for cut captions. Most
// tests build their windows anew inside each run, so each window is created under the language it
// is measured in.
class WindowCaptions : public ShippedSpanishTest {
protected:

    // `look` once in English and once with the shipped Spanish file chosen, as
    // a program finds the choice when it starts.
    void inBothLanguages(const std::function<void()> &look)
    {
        // English always comes first; ThePreferences relies on that order when it compares its
        // first and second widths.
        for (const bool spanish : {false, true}) {
            SCOPED_TRACE(spanish ? "in Spanish" : "in English");
            if (spanish)
                platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, kSpanish);
            else
                platform::settings::remove(prefs::kProgram, prefs::kPreferences, prefs::kLanguage);
            // Set directly as well as through the setting, since some tests, such as TheHistory,
            // show a window without starting a program.
            SetLanguageFilePath(spanish ? home.appFolder() + u'/' + kSpanish : QString());
            look();
            // A failed ASSERT inside `look` leaves only the lambda, so the second language has to
            // be stopped here.
            if (HasFatalFailure())
                return;
        }
    }

    // Waits for the window to be exposed and lets pending events run before it measures, so that
    // the layout has settled. Cut captions are reported with EXPECT, so the caller goes on to its
    // closing steps.
    static void expectWhole(QWidget &window)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.objectName().toStdString();
        process();
        const QStringList cut = CutCaptions(window);
        EXPECT_TRUE(cut.isEmpty()) << window.objectName().toStdString() << ":\n" << cut.join(u'\n').toStdString();
    }

    // Tunedeck started on the catalogue, its window shown.
    frmMain *startTunedeck(TunedeckProgram &program)
    {
        // Replaced before Main runs, so that no tip window comes up over the one being tested.
        program.ShowTips = [] {};
        if (program.Main({}) != TunedeckProgram::kRunning)
            return nullptr;
        frmMain *window = program.MainWindow();
        // Null stands for a start that failed as well as for a window not visible within five
        // seconds, so callers assert on the result. They also keep `program` alive for as long as
        // they use the window.
        return window && QTest::qWaitFor([&] { return window->isVisible(); }, 5000) ? window : nullptr;
    }

    QString song()
    {
        // The ID3v1 tag belongs at the very end of an MP3 file, so the frames are put in front of
        // it.
        return home.write(QStringLiteral("music/Song.mp3"),
                          testing_support::id3v1Block({.title = "Song", .artist = "Artist"})
                              .prepend(testing_support::mpegFrames(testing_support::mpegHeader(), 417, 8)));
    }

    // For windows opened by a menu command, which hands back no pointer. Hidden windows are passed
    // over, so one closed in an earlier run but not yet destroyed is not returned; null when none
    // is visible.
    template <class Window>
    static Window *openWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<Window *>(w); found && found->isVisible())
                return found;
        return nullptr;
    }

};

// A listing of files opened from the tree: the first artist with two rows or more.
bool openFileListing(frmMain &window)
{
    // Walks the tree depth first with its own stack. The children pushed last are taken first, so
    // "first" means first in this walk, not topmost in the tree. The size limit stops a walk whose
    // stack keeps growing.
    std::vector<const platform::TreeNode *> todo{window.TV->nodes().node(kRootKey)};
    while (!todo.empty() && todo.size() < 10000) {
        const platform::TreeNode *n = todo.back();
        todo.pop_back();
        if (!n)
            continue;
        if (n->key.startsWith(kArtistPrefix)) {
            window.TV->selectNode(n->key);
            // Selecting and clicking are separate calls, and both are made before the rows are
            // read. The listing that fits is left open for the caller.
            window.Browse().activation.TV_NodeClick(n->key);
            if (window.LV->rows().count() > 1 && window.LV->rows().rowKey(0).startsWith(kFileRowPrefix))
                return true;
        }
        // Read after the click above, so children that the click may have added are walked too.
        for (const platform::TreeNode *child : n->children)
            todo.push_back(child);
    }
    return false;
}

// Finds the column by its key, which stays the same while the caption changes with the language.
// An unknown key gives an empty text, so the comparison fails instead of the test crashing.
QString header(const platform::KeyedListView &list, const QString &key)
{
    const int c = list.rows().columnIndex(key);
    return c < 0 ? QString() : list.rows().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Finds the menu by its object name but the item by its exact caption, so the caller must pass the
// caption as the language in force shows it.
QAction *languageItem(frmMain &window, const QString &caption)
{
    auto *languages = window.menuBar()->findChild<QMenu *>(u"submnuSetLanguage"_s);
    if (!languages)
        return nullptr;
    for (QAction *a : languages->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

// Measures the window twice: as it starts, and with a listing open and all its rows selected, when
// the pane and the status panels hold other texts.
TEST_F(WindowCaptions, TheCatalogueWindow)
{
    inBothLanguages([&] {
        TunedeckProgram program;
        frmMain *window = startTunedeck(program);
        ASSERT_NE(window, nullptr);
        // The group nodes at the tree's default width, the address, the status panels.
        expectWhole(*window);
        ASSERT_TRUE(openFileListing(*window));
        window->LV->selectAllRows();
        QTest::qWait(300); // the pane's summary of the rows
        expectWhole(*window);
        // Closes the window and lets its events run while `program` still exists; the next run
        // then starts a new program with nothing pending from this one.
        window->close();
        process();
    });
}

TEST_F(WindowCaptions, TheSearchWindow)
{
    inBothLanguages([&] {
        TunedeckProgram program;
        frmMain *window = startTunedeck(program);
        ASSERT_NE(window, nullptr);
        // Opened through the menu's own action, as a user does, and then looked up by its class.
        window->Commands().action(u"submnuSearch"_s)->trigger();
        process();
        frmSearch *search = openWindow<frmSearch>();
        ASSERT_NE(search, nullptr);
        expectWhole(*search);
        // The search window is closed before the main window it was opened from.
        search->close();
        window->close();
        process();
    });
}

// The options take the width their English captions need, so the folder tree
// and its files are as wide in Spanish as in English.
TEST_F(WindowCaptions, ThePreferences)
{
    // One entry for each language, English at 0 and Spanish at 1.
    std::vector<int> treeWidths, fileWidths;
    inBothLanguages([&] {
        TunedeckProgram program;
        frmMain *window = startTunedeck(program);
        ASSERT_NE(window, nullptr);
        // Registered before the action is triggered, since a modal dialog holds up trigger() until
        // it is closed. The callback measures the dialog while it is open and then dismisses it.
        dialogs.modal([&](QDialog &preferences) {
            expectWhole(preferences);
            const auto *tree = preferences.findChild<QTreeWidget *>(u"tvwDirTree"_s);
            const auto *files = preferences.findChild<QTreeWidget *>(u"LV"_s);
            // A tree that is not found counts as width 0, which the check on the English width
            // then reports.
            treeWidths.push_back(tree ? tree->width() : 0);
            fileWidths.push_back(files ? files->width() : 0);
            return int(QDialog::Rejected);
        });
        window->Commands().action(u"submnuPreferences"_s)->trigger();
        process();
        window->close();
        process();
    });
    // Makes sure that the dialog came up in both runs before the entries are indexed.
    ASSERT_EQ(treeWidths.size(), 2u);
    ASSERT_EQ(fileWidths.size(), 2u);
    EXPECT_GT(treeWidths[0], 0);
    // Wider in Spanish is fine; narrower would mean that longer captions had taken room from the
    // tree.
    EXPECT_GE(treeWidths[1], treeWidths[0]) << "the folder tree";
    EXPECT_GE(fileWidths[1], fileWidths[0]) << "the folder's files";
}

TEST_F(WindowCaptions, TheTagEditor)
{
    // Written once, outside the runs, so both languages show the same file and differ only in
    // their captions.
    const QString file = song();
    inBothLanguages([&] {
        TunedeckProgram program;
        frmMain *window = startTunedeck(program);
        ASSERT_NE(window, nullptr);
        frmEditTag *editor = window->TagEditor().OpenTagEditor(file);
        ASSERT_NE(editor, nullptr);
        expectWhole(*editor);
        editor->close();
        window->close();
        process();
    });
}

TEST_F(WindowCaptions, TheLyricsWindows)
{
    inBothLanguages([&] {
        TunedeckProgram program;
        frmMain *window = startTunedeck(program);
        ASSERT_NE(window, nullptr);
        // Declared ahead of the lyrics window, which is given both and is deleted before they go
        // out of scope.
        PlayerPlayingTime time;
        const TagWriting writing = CatalogueTagWriting(*window);
        auto *lyrics = new frmLyrics(time, writing);
        lyrics->SetLyrics(u"[00:05]Hola\r\n[00:09]Mundo"_s);
        lyrics->show();
        expectWhole(*lyrics);
        // The click handler returns a second frmLyrics for setting the times. The QPointer turns
        // null if that window is destroyed elsewhere, so the delete below cannot hit it twice.
        QPointer<frmLyrics> setter = lyrics->cmdSetTimes_Click();
        ASSERT_FALSE(setter.isNull());
        setter->show();
        expectWhole(*setter);
        // The second window goes first, then the one it was opened from.
        delete setter.data();
        delete lyrics;
        window->close();
        process();
    });
}

TEST_F(WindowCaptions, TheHistory)
{
    inBothLanguages([&] {
        // No program is started here; the language comes from inBothLanguages alone. The window
        // lives on the stack and is gone before the next run.
        frmHistory history(QList<HistoryEntry>{{u"Lists are written as workbooks."_s, 2}});
        history.show();
        expectWhole(history);
    });
}

TEST_F(WindowCaptions, TheAboutBox)
{
    // The programs' names on the splash picture, whole in the box they are drawn in.
    for (const QString name : {u"Tunedeck"_s, u"Reportscope"_s, u"Listwright"_s, u"Shuttlebox"_s}) {
        // 336 pixels. SplashTitleFont is given the name and this width, and the name measured in
        // the font it returns must not be wider. This stands outside the two runs because the
        // names are the same in both languages.
        const int box = 500 - 164;
        EXPECT_LE(QFontMetrics(SplashTitleFont(QApplication::font(), name, box)).horizontalAdvance(name), box)
            << name.toStdString();
    }
    inBothLanguages([&] {
        SplashSetup setup;
        setup.programName = u"Tunedeck"_s;
        setup.version = u"1.6.31"_s;
        frmSplash about(std::move(setup));
        // The window is shown in its About mode, the one the Help menu's box uses, so what is
        // measured is that mode's set of captions.
        about.ShowSplash(frmSplash::Mode::About);
        expectWhole(about);
    });
}

TEST_F(WindowCaptions, TheTips)
{
    inBothLanguages([&] {
        // Built directly, since startTunedeck keeps the tips from showing.
        frmTip tips;
        tips.show();
        expectWhole(tips);
    });
}

// The windows of the Help and Tools menus and the folder picker.
TEST_F(WindowCaptions, TheSmallerWindows)
{
    inBothLanguages([&] {
        // One program serves all the windows below. Each stands in a block of its own, so it is
        // destroyed before the next is shown and before the program closes, and its trace names it
        // in a failure.
        TunedeckProgram program;
        frmMain *window = startTunedeck(program);
        ASSERT_NE(window, nullptr);
        {
            SCOPED_TRACE("technical support");
            frmTechSupport support;
            support.show();
            expectWhole(support);
        }
        {
            SCOPED_TRACE("newer version");
            // Takes the database of the running program, so it has to be gone before the main
            // window closes.
            frmVersionInfo version(*program.ADO());
            version.show();
            expectWhole(version);
        }
        {
            SCOPED_TRACE("song controls");
            // Declared before the controls that are given it, so it is destroyed after them.
            PlayerPlayingTime time;
            frmControls controls(time);
            controls.show();
            expectWhole(controls);
        }
        {
            SCOPED_TRACE("playlists to remove");
            frmLists lists(*program.ADO());
            lists.show();
            expectWhole(lists);
        }
        {
            SCOPED_TRACE("folder picker");
            frmExportFile picker;
            picker.show();
            expectWhole(picker);
        }
        window->close();
        process();
    });
}

TEST_F(WindowCaptions, ReportscopeAndItsMaskEditor)
{
    // A small report with a heading, a ruled line, one file with its message and the closing lines
    // with folder and date, so that the window has something to show.
    const QByteArray report = "   This file was created with Tunedeck\r\n\r\n" + QByteArray(71, '-')
                              + "\r\n\r\n\r\n  /music/a.mp3\r\n  Tunedeck could not get the ID3v1 information\r\n\r\n"
                                "\r\n\r\nDirectory: /music\r\nDate of creation: 07/03/2003 14:05:09\r\n";
    const QString path = home.write(QStringLiteral("reports/Report.xkp"), report);
    inBothLanguages([&] {
        reportscope::ReportscopeProgram program;
        // The report's path is passed as a start argument, so the file is opened in the course of
        // the start.
        ASSERT_EQ(program.Main({path}), reportscope::ReportscopeProgram::kRunning);
        reportscope::frmMain &window = *program.MainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
        expectWhole(window);
        // Set up before the trigger below, which does not return until the modal mask editor is
        // closed.
        dialogs.modal([&](QDialog &mask) {
            expectWhole(mask);
            return int(QDialog::Rejected);
        });
        window.submnuSetTasksMask->trigger();
        process();
        window.close();
        process();
    });
}

// Help > Language with a listing open and a row described in the pane: the
// list's headers and the pane speak the new language at once, with no click
// between; so does the search window's list, whose pane keeps telling of its
// row rather than showing the hint to type a text.
TEST_F(WindowCaptions, AChangeOfLanguageRetextsTheHeadersAndThePaneAtOnce)
{
    TunedeckProgram program;
    frmMain *window = startTunedeck(program);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(openFileListing(*window));
    platform::KeyedListView &list = *window->LV;
    WebPane &pane = *window->Browse().pane;
    list.selectOnly(0);
    QTest::qWait(300);
    // The English texts are asserted first; without them the Spanish checks below could pass on a
    // window that had never shown English.
    ASSERT_EQ(header(list, u"Title"_s), u"Title"_s);
    ASSERT_EQ(pane.WebItemType->text(), u"MP3 File"_s);
    ASSERT_TRUE(pane.lblInfo->text().contains(u"Title: "_s)) << pane.lblInfo->text().toStdString();

    window->Commands().action(u"submnuSearch"_s)->trigger();
    process();
    frmSearch *search = openWindow<frmSearch>();
    ASSERT_NE(search, nullptr);
    search->Options->cmdAll_Click(1);
    search->Options->txtToFind->setText(u"e"_s);
    search->Options->cmdSearch_Click();
    ASSERT_GT(search->ListView->rows().count(), 0);
    search->ListView->selectOnly(0);
    // Called by hand after the row is selected, and followed by a wait, so that the search
    // window's pane describes the row before the language changes.
    search->ListView_ItemClick();
    QTest::qWait(300);
    ASSERT_EQ(search->pctWeb->WebItemType->text(), u"MP3 File"_s);

    QAction *espanol = languageItem(*window, u"Español"_s);
    ASSERT_NE(espanol, nullptr);
    espanol->trigger();
    // No event handled between: what the language change itself left.
    EXPECT_EQ(header(list, u"Title"_s), u"Título"_s);
    EXPECT_EQ(header(list, u"Artist"_s), u"Artista"_s);
    EXPECT_EQ(pane.WebItemType->text(), u"Archivo MP3"_s);
    EXPECT_TRUE(pane.lblInfo->text().contains(u"Título: "_s)) << pane.lblInfo->text().toStdString();
    EXPECT_EQ(header(*search->ListView, u"Title"_s), u"Título"_s);
    EXPECT_EQ(search->pctWeb->WebItemType->text(), u"Archivo MP3"_s);
    // Only the end is compared, as the number in front depends on what the search found.
    EXPECT_TRUE(search->SBarPanel->text().endsWith(u" elemento(s)"_s)) << search->SBarPanel->text().toStdString();

    // Several rows summed up, and back to English.
    list.selectAllRows();
    QTest::qWait(300);
    ASSERT_TRUE(pane.WebItemType->text().contains(u"seleccionados."_s)) << pane.WebItemType->text().toStdString();
    // With the menu now in Spanish the item reads "English (inglés)", so that is the caption to
    // look for.
    QAction *english = languageItem(*window, u"English (inglés)"_s);
    ASSERT_NE(english, nullptr);
    english->trigger();
    EXPECT_EQ(header(list, u"Title"_s), u"Title"_s);
    EXPECT_TRUE(pane.WebItemType->text().contains(u"mp3 files selected."_s)) << pane.WebItemType->text().toStdString();

    // A group's listing: its rows that stand for group nodes, and its count.
    window->TV->selectNode(u"ByArtist"_s);
    window->Browse().activation.TV_NodeClick(u"ByArtist"_s);
    // Found by the row's key, so the same index serves before and after the change of language.
    const int firstLetter = list.rows().findRow(kArtistFirstLetterKey);
    ASSERT_GE(firstLetter, 0);
    ASSERT_EQ(list.rows().cell(firstLetter, u"Title"_s).value_or(QString()), u"First letter"_s);
    espanol->trigger();
    EXPECT_EQ(list.rows().cell(firstLetter, u"Title"_s).value_or(QString()), u"Primera letra"_s);
    // In this listing the column with the key "Title" is headed "Artista", not "Título" as in the
    // file listing: the caption has to follow the listing as well as the language.
    EXPECT_EQ(header(list, u"Title"_s), u"Artista"_s);
    EXPECT_EQ(window->Panel(u"Blank"_s)->text(), QString::number(list.rows().count()) + u" elementos."_s);
    search->close();
    window->close();
    process();
}

// Texts that once stayed English under the Spanish file: the player's panel,
// the count of a listing, the search's count, the header pane's emphasis and
// the frame of the groupings in the preferences.
TEST_F(WindowCaptions, TheStatusTextsAndFramesSpeakTheLanguageChosen)
{
    // Saved before the program starts and without setting the file path here, so the program must
    // find the language by itself.
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, kSpanish);
    TunedeckProgram program;
    frmMain *window = startTunedeck(program);
    ASSERT_NE(window, nullptr);
    QLabel *playing = window->Panel(u"Playing"_s);
    ASSERT_NE(playing, nullptr);
    // Waited for rather than read at once, because the panel gets its text from the player's poll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return playing->text() == u"Sin reproducir..."_s; }, 3000))
        << playing->text().toStdString();
    ASSERT_TRUE(openFileListing(*window));
    EXPECT_EQ(window->Panel(u"Blank"_s)->text(), QString::number(window->LV->rows().count()) + u" elementos."_s);

    frmEditTag *editor = window->TagEditor().OpenTagEditor(song());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->lblMPEGInfo()->text().contains(u"Énfasis: Ninguno"_s))
        << editor->lblMPEGInfo()->text().toStdString();
    editor->close();

    window->Commands().action(u"submnuSearch"_s)->trigger();
    process();
    frmSearch *search = openWindow<frmSearch>();
    ASSERT_NE(search, nullptr);
    // No search has been run yet, so the count is 0 and the text is known in full.
    EXPECT_EQ(search->SBarPanel->text(), u"0 elemento(s)"_s);
    search->close();

    // Gathered while the dialog is open and checked after it has closed.
    QStringList frames;
    dialogs.modal([&](QDialog &preferences) {
        for (const QGroupBox *box : preferences.findChildren<QGroupBox *>())
            frames << box->title();
        return int(QDialog::Rejected);
    });
    window->Commands().action(u"submnuPreferences"_s)->trigger();
    process();
    EXPECT_TRUE(frames.contains(u"Buscar por"_s)) << frames.join(u", "_s).toStdString();
    EXPECT_FALSE(frames.contains(u"Seek By"_s));
    window->close();
    process();
}

// Help > Language back and forth with every window open that stays open
// through a change of language: at each change every control of every window
// shows the language chosen, as a start in that language shows it, never a
// text left from the language before.
TEST_F(WindowCaptions, EveryOpenWindowSpeaksEachLanguageChosenBackAndForth)
{
    const QString file = song();
    // Members are destroyed in reverse order, so after an early return the windows go before
    // `time` and the program they were given.
    struct Open {
        std::unique_ptr<TunedeckProgram> program;
        PlayerPlayingTime time;
        std::unique_ptr<frmTip> tips;
        std::unique_ptr<frmVersionInfo> version;
        std::unique_ptr<frmLyrics> lyrics;
        QPointer<frmLyrics> setter;
        // Each window by a name of its own.
        std::vector<std::pair<QString, QPointer<QWidget>>> windows;
    };
    // Tunedeck started, and each window that can stay open beside it opened.
    const auto openAll = [&](Open &open) {
        open.program = std::make_unique<TunedeckProgram>();
        frmMain *window = startTunedeck(*open.program);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(openFileListing(*window));
        window->Commands().action(u"submnuSearch"_s)->trigger();
        window->Commands().action(u"submnuSongControls"_s)->trigger();
        window->Commands().action(u"submnuAbout"_s)->trigger();
        frmEditTag *editor = window->TagEditor().OpenTagEditor(file);
        ASSERT_NE(editor, nullptr);
        open.tips = std::make_unique<frmTip>();
        open.tips->show();
        open.version = std::make_unique<frmVersionInfo>(*open.program->ADO());
        open.version->show();
        open.lyrics = std::make_unique<frmLyrics>(open.time, CatalogueTagWriting(*window));
        open.lyrics->SetLyrics(u"[00:05]Hola\r\n[00:09]Mundo"_s);
        open.lyrics->show();
        open.setter = open.lyrics->cmdSetTimes_Click();
        ASSERT_FALSE(open.setter.isNull());
        open.setter->show();
        // Lets the windows opened by the commands come up before openWindow looks for them by
        // class.
        process();
        open.windows = {{u"catalogue"_s, window},
                        {u"search"_s, openWindow<frmSearch>()},
                        {u"song controls"_s, openWindow<frmControls>()},
                        {u"about"_s, openWindow<frmSplash>()},
                        {u"tag editor"_s, editor},
                        {u"tips"_s, open.tips.get()},
                        {u"newer version"_s, open.version.get()},
                        {u"lyrics"_s, open.lyrics.get()},
                        {u"setting times"_s, open.setter.data()}};
        // A window that openWindow did not find is null in the list and is reported here by its
        // name.
        for (const auto &[name, w] : open.windows) {
            ASSERT_FALSE(w.isNull()) << name.toStdString();
            ASSERT_TRUE(w->isVisible()) << name.toStdString();
        }
    };
    // Takes the windows down from the most dependent to the least: the time setter, the lyrics it
    // came from, the other windows, then the main window and last the program. Events run before
    // and after the program goes, so nothing pending reaches the next start.
    const auto closeAll = [&](Open &open) {
        delete open.setter.data();
        open.lyrics.reset();
        open.version.reset();
        open.tips.reset();
        if (frmMain *window = open.program->MainWindow())
            window->close();
        process();
        open.program.reset();
        process();
    };
    // The player's panel follows the language at the poll's next tick.
    const auto pollTold = [](const Open &open) {
        QLabel *playing = open.program->MainWindow()->Panel(u"Playing"_s);
        return playing && QTest::qWaitFor([&] {
                   return playing->text() == GetTranslation(u"Status"_s, u"NotPlaying"_s, u"Not Playing..."_s);
               }, 3000);
    };
    // What every window shows, by window.
    const auto look = [](const Open &open) {
        std::map<QString, QString> all;
        for (const auto &[name, w] : open.windows)
            if (w)
                for (const auto &[place, text] : ShownTexts(*w))
                    all[name + u'/' + place] = text;
        return all;
    };

    Open open;
    openAll(open);
    if (HasFatalFailure())
        return;
    frmMain &window = *open.program->MainWindow();
    QAction *espanol = languageItem(window, u"Español"_s);
    // Taken by command name and not by caption, so the pointer can be had now, before the menu's
    // language changes.
    QAction *english = window.Commands().action(u"submnuEnglish"_s);
    ASSERT_NE(espanol, nullptr);
    ASSERT_NE(english, nullptr);
    ASSERT_TRUE(pollTold(open));
    const std::map<QString, QString> inEnglish = look(open);
    espanol->trigger();
    process();
    ASSERT_TRUE(pollTold(open));
    const std::map<QString, QString> inSpanish = look(open);
    // Checks one known text, because the comparisons of the round trip would also pass if the
    // language had never changed.
    const auto checkAll = inSpanish.find(u"search/pctOptions/frmSearchOptions/cmdAll(1)|text"_s);
    ASSERT_NE(checkAll, inSpanish.end());
    EXPECT_EQ(checkAll->second, u"&Marcar todo"_s);
    english->trigger();
    process();
    ASSERT_TRUE(pollTold(open));
    // An empty result means that the two snapshots have the same places with the same texts, so a
    // text left in Spanish is named here with its place.
    EXPECT_EQ(DifferingTexts(look(open), inEnglish), QString()) << "back in English";
    espanol->trigger();
    process();
    ASSERT_TRUE(pollTold(open));
    EXPECT_EQ(DifferingTexts(look(open), inSpanish), QString()) << "in Spanish again";

    // What a start in Spanish shows, the same windows opened.
    closeAll(open);
    Open again;
    // The test chooses no language for this second start; it relies on the last choice from the
    // menu, Spanish, carrying over. That is why the switching above has to end in Spanish.
    openAll(again);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pollTold(again));
    // Catches a text that stays wrong in the same way at every switch, which the round trip alone
    // cannot tell.
    EXPECT_EQ(DifferingTexts(inSpanish, look(again)), QString()) << "Spanish chosen, against a start in Spanish";
    closeAll(again);
}

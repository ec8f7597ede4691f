/*
 * Drives the main window's menus and toolbar through clicks, key presses and the command registry,
 * then checks what reached the shell, the player, the dialogs, the stored settings and the
 * window's own signals. Each test starts from a new catalogue and its own set of recorders. A
 * command that opens a dialog runs it inside the call, so a test puts its answers or dialog
 * scripts in place before it runs the command. Several tests reuse one window for a number of
 * cases, and those either reset the shared state at the start of a case or compare only what that
 * case added.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/frmmain_commands.h"
#include "catalogue/ui/main_menus.h"
#include "db/adoclass.h"
#include "platform/player/player.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/frmLists.h"
#include "shell/ui/frmPref.h"
#include "shell/ui/frmTechSupport.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/link_label.h"
#include "shell/winamp.h"
#include "support/catalogue_fixture.h"
#include "support/fake_player.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "window_fixture.h"

using testing_support::FakePlayer;
using testing_support::RecordingShell;
using testing_support::ScriptedDialogs;

namespace {

// GoogleTest builds a new fixture object for each test, so no scripted answer and no recorded
// shell call carries over from one test to the next.
class Menus : public WindowFixture {
protected:
    void SetUp() override
    {
        // The catalogue is made before the base sets up the window. A failed assertion here leaves
        // SetUp() early, and GoogleTest then skips the test body.
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        WindowFixture::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, since a database that it still has in use would not count as idle
        // in the next call.
        WindowFixture::TearDown();
        ado::closeIdleDatabases();
    }
    // False means that the registry refused the command, as it does for one that is off. True says
    // only that the command ran: Forums returns true even when its address is turned down and
    // nothing opens.
    bool run(const char *key) { return window->Commands().run(QString::fromLatin1(key)); }
    // Gives the addresses in the order they were opened, since the start of the test. They are in
    // encoded form, so a space in a page's name reads %20.
    QStringList openedUrls() const
    {
        QStringList out;
        for (const auto &call : shell.calls())
            out << QString::fromUtf8(call.url.toEncoded());
        return out;
    }

    QString catalogue;
    ScriptedDialogs dialogs;
    RecordingShell shell;
};

// What reaches the catalogue window, in order: its rescan and tree rebuilds
// as signals, the tree taking input again as the tree's own change.
class WindowRequests : public QObject {
public:
    // The recorder is the context of both connections, so they end with it, and Qt drops its event
    // filter then too. It keeps a reference to the window and must not outlive it.
    explicit WindowRequests(frmMain &window) : window_(window)
    {
        connect(&window, &frmMain::regenerateRequested, this, [this](bool progress) {
            asked << QStringLiteral("ListRefresh(%1)").arg(progress ? QStringLiteral("true") : QStringLiteral("false"));
        });
        connect(&window, &frmMain::treeLoadRequested, this,
                [this](const QString &key) { asked << QStringLiteral("LoadTreeView(%1)").arg(key); });
        // QWidget has no signal for a change of its enabled state, so the tree is watched through
        // its events.
        window.TV->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends EnabledChange both when a widget goes off and when it comes on, after the state
        // has changed; asking isEnabled() keeps only the second. Enabling a tree that is already
        // on sends no event and adds no entry.
        if (watched == window_.TV && event->type() == QEvent::EnabledChange && window_.TV->isEnabled())
            asked << QStringLiteral("Enable");
        // False passes the event on, so the tree still handles it as usual.
        return false;
    }
    // One list for signals, tree events and the marks that tests add themselves, so that the order
    // between these sources can be compared.
    QStringList asked;

private:
    frmMain &window_;
};

TEST_F(Menus, EveryToolbarButtonReachesTheHandlerOfItsKey)
{
    // The clicks below need a visible toolbar with its buttons laid out.
    showAt(800, 490);
    FakePlayer player;
    platform::player::PlayerScope scope(player);
    // The lookup comes after the scope has put the fake in the player's place, so it is the fake
    // that is found.
    ASSERT_TRUE(FindWinamp());

    QStringList keys;
    int separators = 0;
    // Both branches are cast to void because a conditional needs one common type, and a counter
    // and a string list have none.
    for (QAction *a : window->TB->actions())
        a->isSeparator() ? void(++separators) : void(keys << a->objectName());
    // Kept in toolbar order with Exit last: the first eight, then the five player buttons, then
    // Exit make the fourteen expected keys.
    const QStringList commands = {QStringLiteral("submnuAddFile"), QStringLiteral("submnuFileInfo"),
                                  QStringLiteral("submnuDuplicateEntry"), QStringLiteral("submnuRename"),
                                  QStringLiteral("submnuExport"), QStringLiteral("submnuShowLyricsCurrentSong"),
                                  QStringLiteral("submnuSongControls"), QStringLiteral("submnuSearch"),
                                  QStringLiteral("submnuExit")};
    const QStringList players = {QStringLiteral("Prev"), QStringLiteral("Play"), QStringLiteral("Pause"),
                                 QStringLiteral("Stop"), QStringLiteral("Next")};
    EXPECT_EQ(keys, commands.mid(0, 8) + players + QStringList{QStringLiteral("submnuExit")});
    EXPECT_EQ(separators, 4);

    // A command's button is its menu item (Duplicate entry's item is hidden):
    // whatever handler the command's owner registers, both reach it.
    QList<QAction *> inMenus;
    // The search goes down into submenus as well, so an item counts as being in the menus at
    // whatever depth it sits.
    for (QMenu *m : window->menuBar()->findChildren<QMenu *>())
        inMenus += m->actions();
    QStringList ran;
    for (const QString &key : commands) {
        SCOPED_TRACE(key.toStdString());
        QAction *a = window->Commands().action(key);
        EXPECT_EQ(inMenus.contains(a), key != QLatin1String("submnuDuplicateEntry"));
        // Replaces the handler already there, so clicking Exit here adds a key to the list and
        // does not close the window. The key is captured by value because the handler outlives
        // this round of the loop.
        window->Commands().setHandler(key, [&ran, key] { ran << key; });
        // A button shares the enabled state of its action, and a click on a disabled one does
        // nothing, so the command is asked for first.
        window->Commands().setWanted(key, true);
        QTest::mouseClick(window->TB->widgetForAction(a), Qt::LeftButton);
    }
    // Equality of the whole lists also proves that each click ran its handler exactly once.
    EXPECT_EQ(ran, commands);

    // The player buttons call the player, when its state enables them.
    const auto click = [&](const QStringList &buttons) {
        for (const QString &key : buttons)
            QTest::mouseClick(window->TB->widgetForAction(window->Commands().action(key)), Qt::LeftButton);
    };
    // All five buttons are clicked in each state, and the order of the commands shows which got
    // through. State 2 passes Prev, Pause, Stop and Next but not Play, which would otherwise stand
    // second; state 1 then passes Play alone, which gives five commands.
    window->SetTransportButtons(2);
    click(players);
    window->SetTransportButtons(1);
    click(players);
    EXPECT_EQ(player.commands, (QStringList{QStringLiteral("previous"), QStringLiteral("pause"), QStringLiteral("stop"),
                                            QStringLiteral("next"), QStringLiteral("play")}));
    // A player that has gone is not started by them.
    player.quit();
    window->SetTransportButtons(4);
    click(players);
    EXPECT_EQ(player.commands.size(), 5);
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_FALSE(player.running);
}

TEST_F(Menus, ShortcutsAndSeparatorsOfTheMenuBar)
{
    struct Case { const char *key; QKeySequence shortcut; };
    const Case cases[] = {{"submnuExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                          {"submnuShowHelp", QKeySequence(Qt::Key_F1)},
                          {"submnuFileInfo", QKeySequence(Qt::ALT | Qt::Key_3)}};
    for (const Case &c : cases)
        EXPECT_EQ(command(c.key)->shortcut(), c.shortcut) << c.key;
    // Counts over all registered commands, so a shortcut added to a fourth one fails here even
    // though the table above does not name it.
    int withShortcut = 0;
    for (const QString &key : window->Commands().keys())
        withShortcut += !window->Commands().action(key)->shortcut().isEmpty();
    EXPECT_EQ(withShortcut, 3);

    // Each menu's items, "-" for a separator, as the user sees them.
    const auto items = [&](const char *menu) {
        QStringList out;
        // The menu is found by object name and has to exist, as the result is used at once. An
        // action's visibility is its own property, so the window need not be shown for this.
        for (QAction *a : window->menuBar()->findChild<QMenu *>(QString::fromLatin1(menu))->actions())
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return out.join(u' ');
    };
    EXPECT_EQ(items("mnuFile"), QStringLiteral("submnuAddFile submnuAddFolder submnuTagEditor - submnuFileInfo "
                                               "submnuRename submnuExport - submnuPlayList - submnuExit"));
    EXPECT_EQ(items("mnuTools"),
              QStringLiteral("submnuShowLyricsCurrentSong submnuSongControls - submnuGenerateLists "
                             "submnuRegenerateDatabase submnuRefreshTree - submnuSearch - submnuSelectAll "
                             "submnuInvertSelection - submnuWebStyle submnuPreferences - submnuNewerVersion"));
    EXPECT_EQ(items("mnuHelp"), QStringLiteral("submnuShowHelp - submnuTechSupport submnuForums submnuTutorials - "
                                               "submnuTips submnuSetLanguage - submnuAbout"));
    // This name belongs both to the entry in the File menu, as listed above, and to the submenu
    // behind it, which is why the same helper can look inside.
    EXPECT_EQ(items("submnuPlayList"), QStringLiteral("submnuAddPlayList submnuRemovePlayList"));
}

TEST_F(Menus, NothingComesBackToLifeWhileAScanRuns)
{
    CommandRegistry &commands = window->Commands();
    // Handlers that do nothing are enough, as only the enabled state and the refusal by run() are
    // checked.
    for (const char *key : {"submnuAddFile", "submnuAddFolder", "submnuRegenerateDatabase"})
        commands.setHandler(QString::fromLatin1(key), [] {});
    // Both views start switched off, so if one is found on later, EnableTreeAndList() is what did
    // it.
    window->TV->setEnabled(false);
    window->LV->setEnabled(false);
    commands.setScanRunning(true);
    // What starts a scan, writes what it writes or rebuilds the tree it
    // rebuilds at its end is off; the rest stays.
    for (const char *key : {"submnuAddFile", "submnuAddFolder", "submnuRegenerateDatabase", "submnuPreferences",
                            "submnuRefreshTree", "submnuAddPlayList", "submnuRemovePlayList"}) {
        // Asking for a command during a scan must not switch it on: the scan outranks the request.
        // Once the scan is over the commands are on without being asked for again.
        commands.setWanted(QString::fromLatin1(key), true);
        EXPECT_FALSE(command(key)->isEnabled()) << key;
        EXPECT_FALSE(run(key)) << key;
    }
    EXPECT_TRUE(command("submnuTips")->isEnabled());
    // The call has no effect while the scan flag is set; the same call after the flag is cleared
    // switches both views on.
    window->EnableTreeAndList();
    EXPECT_FALSE(window->TV->isEnabled());
    EXPECT_FALSE(window->LV->isEnabled());

    commands.setScanRunning(false);
    for (const char *key : {"submnuAddFile", "submnuAddFolder", "submnuRegenerateDatabase", "submnuPreferences",
                            "submnuRefreshTree", "submnuAddPlayList", "submnuRemovePlayList"})
        EXPECT_TRUE(command(key)->isEnabled()) << key;
    window->EnableTreeAndList();
    EXPECT_TRUE(window->TV->isEnabled() && window->LV->isEnabled());
    // A command refused during the scan is refused silently, without a message to the user.
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(Menus, ForumsAndTutorialsOpenOnlyWebPagesOfTheSite)
{
    struct Case { const char *name; QVariant base; QStringList opened; };
    const Case cases[] = {
        {"https", QStringLiteral("https://tunekit.example.org/"),
         {QStringLiteral("https://tunekit.example.org/Forums/default.asp"),
          QStringLiteral("https://tunekit.example.org/Tutorial%20Index.asp")}},
        {"http", QStringLiteral("http://tunekit.example.org/site/"),
         {QStringLiteral("http://tunekit.example.org/site/Forums/default.asp"),
          QStringLiteral("http://tunekit.example.org/site/Tutorial%20Index.asp")}},
        {"a file", QStringLiteral("file:///etc/"), {}},
        {"a program", QStringLiteral("/usr/bin/"), {}},
        {"a script", QStringLiteral("javascript:alert(1)//"), {}},
        {"empty", QStringLiteral(""), {}},
        {"none", QVariant::fromValue(nullptr), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The address is changed under a window that is already open, so the commands have to read
        // it anew at each run. The null case stores an SQL NULL, as distinct from the empty text.
        ado.ExecuteSQL(QStringLiteral("UPDATE Validations SET URL2Check = ?"), SQLUpdate, c.base, QStringLiteral("?"));
        ASSERT_TRUE(ado.SQLSucceded) << qPrintable(ado.Reason);
        const size_t before = shell.calls().size();
        EXPECT_TRUE(run("submnuForums"));
        EXPECT_TRUE(run("submnuTutorials"));
        // Skips what earlier cases opened: the second case starts with two calls recorded, so only
        // entries from index 2 on are compared.
        EXPECT_EQ(openedUrls().mid(qsizetype(before)), c.opened);
    }
    // No Validations row: nothing to open.
    ado.ExecuteSQL(QStringLiteral("DELETE FROM Validations"), SQLDelete, {}, QStringLiteral("?"));
    const size_t before = shell.calls().size();
    run("submnuForums");
    EXPECT_EQ(shell.calls().size(), before);
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(Menus, RefreshTreeCollapsesTheRootAndRebuildsEveryGroupingWithoutAScan)
{
    QStandardItemModel model;
    auto *root = new QStandardItem(QStringLiteral("MP3s"));
    root->appendRow(new QStandardItem(QStringLiteral("By Artist")));
    model.appendRow(root);
    window->TV->setModel(&model);
    // The root is expanded first, as otherwise its being collapsed afterwards would prove nothing.
    window->TV->expand(model.index(0, 0));
    WindowRequests requests(*window);
    EXPECT_TRUE(run("submnuRefreshTree"));
    EXPECT_FALSE(window->TV->isExpanded(model.index(0, 0)));
    // The empty key asks for every grouping at once. A rescan would have left a ListRefresh entry
    // in the same list.
    EXPECT_EQ(requests.asked, QStringList{QStringLiteral("LoadTreeView()")});
    window->TV->setModel(nullptr);
    // An empty tree is rebuilt all the same.
    EXPECT_TRUE(run("submnuRefreshTree"));
    EXPECT_EQ(requests.asked.size(), 2);
}

TEST_F(Menus, PreferencesReachTheWindowInApplysOrder)
{
    const QString music = home.home() + QStringLiteral("/Music");
    for (const char *folder : {"/Music/Rock", "/Elsewhere"})
        QDir().mkpath(home.home() + QString::fromLatin1(folder));
    struct Case {
        const char *name;
        // An assertion that fails in here leaves only this function. The dialog script around it
        // goes on and returns a result.
        std::function<void(frmPref &)> use; // what the user does, ending with a button
        QStringList asked;
        QString folderAfter;
    };
    const auto typed = [](frmPref &w, const QString &path) {
        // Setting the text alone is not what a user does; the Return key hands the typed path
        // over.
        w.txtPath->setText(path);
        QTest::keyClick(w.txtPath, Qt::Key_Return);
    };
    const QString rock = music + QStringLiteral("/Rock");
    const QString elsewhere = home.home() + QStringLiteral("/Elsewhere");
    const Case cases[] = {
        {"unchanged", [](frmPref &w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); },
         {QStringLiteral("Enable"), QStringLiteral("closed")}, music},
        {"one grouping",
         [](frmPref &w) {
             // The box is flipped and not set to a fixed value, so it is a change whatever an
             // earlier case has stored. Only the music folder is put back between cases.
             w.LoadTreeOpt[2]->setChecked(!w.LoadTreeOpt[2]->isChecked());
             QTest::mouseClick(w.cmdOK, Qt::LeftButton);
         },
         {QStringLiteral("LoadTreeView(Album)"), QStringLiteral("Enable"), QStringLiteral("closed")}, music},
        {"folder with a grouping",
         [&](frmPref &w) {
             QTreeWidgetItem *node = w.DirTree().Nodes(rock);
             ASSERT_NE(node, nullptr);
             // A node outside the visible part of the tree could not be clicked.
             w.tvwDirTree->scrollToItem(node);
             // The name's start: a long name reaches beyond the tree's right edge.
             const QRect at = w.tvwDirTree->visualItemRect(node);
             // The item's rectangle is in viewport coordinates, and the viewport is what receives
             // the mouse, so the click goes there and not to the tree widget itself.
             QTest::mouseClick(w.tvwDirTree->viewport(), Qt::LeftButton, {}, QPoint(at.left() + 8, at.center().y()));
             w.LoadTreeOpt[7]->setChecked(!w.LoadTreeOpt[7]->isChecked());
             // Apply does the whole work while the dialog stays open. Cancel afterwards only
             // closes it and takes nothing back, so the folder remains the one that was clicked.
             QTest::mouseClick(w.cmdApply, Qt::LeftButton);
             QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
         },
         {QStringLiteral("ListRefresh(false)"), QStringLiteral("LoadTreeView()"),
          QStringLiteral("LoadTreeView(ArtistAndAlbum)"), QStringLiteral("Enable"), QStringLiteral("closed")},
         rock},
        {"typed folder",
         [&](frmPref &w) {
             // The slash at the end is dropped on the way: the folder expected afterwards has
             // none.
             typed(w, elsewhere + u'/');
             QTest::mouseClick(w.cmdOK, Qt::LeftButton);
         },
         {QStringLiteral("ListRefresh(false)"), QStringLiteral("LoadTreeView()"), QStringLiteral("Enable"),
          QStringLiteral("closed")},
         elsewhere},
        {"cancel",
         [&](frmPref &w) {
             // Both a new folder and a flipped grouping are given up here, and neither a rescan
             // nor a tree rebuild may follow. The tree comes back on only after the dialog has
             // closed, whereas OK and Apply switch it on before.
             typed(w, elsewhere);
             w.LoadTreeOpt[0]->setChecked(!w.LoadTreeOpt[0]->isChecked());
             QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
         },
         {QStringLiteral("closed"), QStringLiteral("Enable")}, music},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same stored folder, whatever the one before it saved.
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, music);
        settings = ReadAppSettings();
        // The window's copy is stale until the preferences close.
        settings.MP3Directory = music;
        // The tree has to be off, or switching it on would send no event and "Enable" would be
        // absent from the list.
        window->TV->setEnabled(false);
        window->LV->setEnabled(false);
        WindowRequests requests(*window);
        QString shown;
        // This is only queued here; it runs in place of the modal loop when the command opens its
        // dialog.
        dialogs.modal([&](QDialog &d) {
            shown = d.objectName();
            auto &pref = static_cast<frmPref &>(d);
            c.use(pref);
            // Marks the point where the user is done with the dialog. Entries before it were
            // caused by its buttons, entries after it by the command once the dialog has returned.
            requests.asked << QStringLiteral("closed");
            return d.result();
        });
        // Tied to this round's recorder, so the connection ends with the round. Tied to the window
        // it would pile up, and later cases would be checked against an earlier case's folder.
        QObject::connect(window.get(), &frmMain::regenerateRequested, &requests, [&] {
            // The rescan sees the new folder already.
            EXPECT_EQ(settings.MP3Directory, c.folderAfter);
        });
        // Cancel saves nothing, yet the window must still end with the stored folder. The false
        // value put in here shows that the settings are read again after the dialog closes.
        if (QString::fromLatin1(c.name) == QLatin1String("cancel"))
            settings.MP3Directory = QStringLiteral("/stale");
        EXPECT_TRUE(run("submnuPreferences"));
        EXPECT_EQ(shown, QStringLiteral("frmPref"));
        EXPECT_EQ(requests.asked.join(u' ').toStdString(), c.asked.join(u' ').toStdString());
        EXPECT_EQ(settings.MP3Directory.toStdString(), c.folderAfter.toStdString());
        EXPECT_TRUE(window->TV->isEnabled() && window->LV->isEnabled());
        EXPECT_TRUE(dialogs.scriptUsedUp());
    }
    EXPECT_EQ(dialogs.messages(), QStringList());
}

TEST_F(Menus, HelpContentsOpenThePagesOrSayTheyAreMissing)
{
    const QString page = home.appFolder() + QStringLiteral("/help/index.html");
    // Missing first.
    dialogs.answer(platform::vbOK);
    EXPECT_TRUE(run("submnuShowHelp"));
    // Stops the test on a wrong count, since the next line reads the first message.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("The help pages could not be found:\n") + page);
    EXPECT_TRUE(shell.calls().empty());

    home.write(QStringLiteral("app/help/index.html"), "<html><body>Tunekit</body></html>");
    showAt(800, 490);
    window->activateWindow();
    // Qt matches a shortcut only in the active window, so F1 would be lost without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl::fromLocalFile(page));
    // Still the one message from before: opening the page tells the user nothing.
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(Menus, APageTheDesktopCannotOpenIsToldWithWhereItIs)
{
    ado.ExecuteSQL(QStringLiteral("UPDATE Validations SET URL2Check = ?"), SQLUpdate,
                   QVariant(QStringLiteral("https://tunekit.example.org/")), QStringLiteral("?"));
    ASSERT_TRUE(ado.SQLSucceded) << qPrintable(ado.Reason);
    const QString help = home.appFolder() + QStringLiteral("/help/index.html");
    home.write(QStringLiteral("app/help/index.html"), "<html><body>Tunekit</body></html>");
    // From here on the shell reports failure for each page, though it still records the call.
    shell.setResult(false); // no web browser on this desktop
    // One answer for each of the three messages to come; the check at the end of the test fails if
    // one of them was never shown.
    for (int i = 0; i < 3; ++i)
        dialogs.answer(platform::vbOK);
    EXPECT_TRUE(run("submnuShowHelp"));
    EXPECT_TRUE(run("submnuForums"));
    EXPECT_TRUE(run("submnuTutorials"));
    EXPECT_EQ(shell.calls().size(), 3u);
    const QString told = QStringLiteral("The page could not be opened. It is at:\n");
    // The user is given a form they can use by hand: the plain path for the local help page, the
    // encoded address for the web pages.
    EXPECT_EQ(dialogs.messages(), (QStringList{told + help, told + QStringLiteral("https://tunekit.example.org/Forums/default.asp"),
                                               told + QStringLiteral("https://tunekit.example.org/Tutorial%20Index.asp")}));
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

TEST_F(Menus, SupportAndTipsWindowsOpenModal)
{
    home.write(QStringLiteral("app/TIPOFDAY.TXT"), "Only one tip.\r\n");
    QStringList shown;
    // Scripts are used up in the order they were queued, so this one serves the support window and
    // the next one the tips.
    dialogs.modal([&](QDialog &d) {
        shown << d.objectName();
        auto &support = static_cast<frmTechSupport &>(d);
        QTest::mouseClick(support.lblVisitForums, Qt::LeftButton);
        QTest::mouseClick(support.lblVisitTutorials, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    dialogs.modal([&](QDialog &d) {
        shown << d.objectName();
        // The line end in the file, carriage return included, is not part of the tip.
        EXPECT_EQ(static_cast<frmTip &>(d).lblTipText->text(), QStringLiteral("Only one tip."));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(run("submnuTechSupport"));
    EXPECT_TRUE(run("submnuTips"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("frmTechSupport"), QStringLiteral("frmTip")}));
    // The support window's links are the Help menu's own.
    EXPECT_EQ(openedUrls(), (QStringList{QStringLiteral("https://tunekit.example.org/Forums/default.asp"),
                                         QStringLiteral("https://tunekit.example.org/Tutorial%20Index.asp")}));
}

TEST_F(Menus, RemovePlayListWaitsForTheCataloguesRemover)
{
    ado.ExecuteSQL(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"), SQLInsert,
                   QVariantList{QStringLiteral("Road"), QStringLiteral("/music/road.m3u")}, QStringLiteral("?"));
    ASSERT_TRUE(ado.SQLSucceded);
    // The window hands in its own remover; without one the command is off.
    EXPECT_TRUE(command("submnuRemovePlayList")->isEnabled());
    // An empty function counts as no remover, and the command goes off at once, not at its next
    // use.
    window->Menus().setPlayListRemover({});
    EXPECT_FALSE(command("submnuRemovePlayList")->isEnabled());
    EXPECT_FALSE(run("submnuRemovePlayList"));

    QStringList removed;
    // Returning true reports the playlist as removed, and the dialog then takes its row out of the
    // list.
    window->Menus().setPlayListRemover([&](const QString &name) {
        removed << name;
        return true;
    });
    ASSERT_TRUE(command("submnuRemovePlayList")->isEnabled());
    QStringList left;
    dialogs.modal([&](QDialog &d) {
        auto &lists = static_cast<frmLists &>(d);
        // The remove button works on the current row, so one is chosen first. The new catalogue
        // has no other playlist, hence the count of 0 afterwards.
        lists.LV->setCurrentItem(lists.LV->topLevelItem(0));
        QTest::mouseClick(lists.cmdRemove, Qt::LeftButton);
        left << QString::number(lists.LV->topLevelItemCount());
        return int(QDialog::Accepted);
    });
    // Goes through the action itself, the way a click in the menu does, and not through the
    // registry.
    command("submnuRemovePlayList")->trigger();
    EXPECT_EQ(removed, QStringList{QStringLiteral("Road")});
    EXPECT_EQ(left, QStringList{QStringLiteral("0")});

    // The remover writes to a local of this test, so it is also taken back before that local goes.
    window->Menus().setPlayListRemover({});
    EXPECT_FALSE(command("submnuRemovePlayList")->isEnabled());
}

TEST_F(Menus, LanguageSwitchReachesEveryWindowThatTranslatesItself)
{
    home.write(QStringLiteral("app/Español.wlg"),
               "[Menus]\nFile=&Archivo\n[TipsOfTheDay]\nNextTip=&Siguiente\n[Messages]\nHelpNotFound=No hay ayuda\n");
    // The language file was written after the window was built, so the menu has to be filled again
    // to offer it.
    window->BuildLanguageMenu(LanguageFiles(home.appFolder()));
    const auto language = [&]() {
        // The default stands for "nothing stored", which keeps that apart from a stored empty
        // text.
        return platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, QStringLiteral("<none>"));
    };
    QAction *spanish = nullptr;
    for (QAction *a : window->menuBar()->findChild<QMenu *>(QStringLiteral("submnuSetLanguage"))->actions())
        if (a->text() == QStringLiteral("Español"))
            spanish = a;
    ASSERT_NE(spanish, nullptr);
    // English with nothing stored is no failure.
    command("submnuEnglish")->trigger();
    EXPECT_EQ(language(), QStringLiteral("<none>"));
    EXPECT_TRUE(dialogs.prompts().empty());

    // Open beside the window: the tips (which translate themselves) and the
    // playlists (which do not).
    frmTip tips(window.get());
    frmLists lists(ado, window.get());
    tips.show();
    lists.show();
    // Taken before the switch, so the check does not depend on what the caption says.
    const QString listsCaption = lists.windowTitle();
    spanish->trigger();
    EXPECT_EQ(language(), QStringLiteral("Español.wlg"));
    EXPECT_EQ(window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"))->title(), QStringLiteral("&Archivo"));
    EXPECT_EQ(tips.cmdNextTip->text(), QStringLiteral("&Siguiente"));
    EXPECT_EQ(lists.windowTitle(), listsCaption);

    // The file goes while the program runs: its name is stored all the same,
    // and every text falls back to English.
    command("submnuEnglish")->trigger();
    // Choosing English removes the stored name and does not store one of its own.
    EXPECT_EQ(language(), QStringLiteral("<none>"));
    QFile::remove(home.appFolder() + QStringLiteral("/Español.wlg"));
    // The menu was not rebuilt after the file went, so its entry is still there to be chosen.
    spanish->trigger();
    EXPECT_EQ(language(), QStringLiteral("Español.wlg"));
    EXPECT_EQ(settings.LanguageFilePath, home.appFolder() + QStringLiteral("/Español.wlg"));
    EXPECT_EQ(window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"))->title(), QStringLiteral("&File"));
    // The open tips window falls back too, and the missing file brings up no message.
    EXPECT_EQ(tips.cmdNextTip->text(), QStringLiteral("&Next Tip"));
    EXPECT_TRUE(dialogs.prompts().empty());
}

} // namespace

// The file and CD popups' click, the File Info and Tag Editor commands, the
// song commands reaching the window's player and tag editor, and the lists
// hand-over of the catalogue window.
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/search_command.h"
#include "catalogue/ui/web_pane.h"
#include "file_commands_fixture.h"
#include "platform/player/player.h"
#include "shell/ui/icon_popup_menu.h"
#include "shell/winamp.h"
#include "support/fake_player.h"
#include "support/printers.h"
#include "tags/ui/frmEditTag.h"

using namespace file_commands_fixture;
using platform::player::PlayState;

namespace {

// The number of the item keyed `key` in the stored popup `menu`.
int itemNumber(IconPopupMenu &cp, const QString &menu, const QString &key)
{
    // The items can be read only once the stored menu is back in `cp`. A menu that cannot be
    // restored gives 0, just as an unknown key does.
    if (!cp.Restore(menu))
        return 0;
    // Items are numbered from 1, which leaves 0 free to mean that there is none.
    for (int i = 1; i <= cp.ItemCount(); ++i) {
        if (cp.ItemKey(i) == key)
            return i;
    }
    return 0;
}

} // namespace

// Keeps two lists with different rows selected, Yellow in the catalogue list and Waterloo in the
// search list, so the file a command reaches tells which list it read. `PopupFromSearch` is what
// the tests switch between the two.
class FilePopup : public FileCommandsWindow {
protected:
    void SetUp() override
    {
        FileCommandsWindow::SetUp();
        if (HasFatalFailure())
            return;
        listAll(&search);
        files().searchList = [this] { return &search; };
        selectFile(yellow);          // the catalogue list's row
        selectFile(waterloo, &search); // the search list's row
    }
    // Takes the way of a real click: the key is looked up in the stored menu and its number goes
    // to `cp_Click`. When the key is missing, the assertion leaves only this helper and the
    // calling test runs on.
    void click(const char *key)
    {
        const int item = itemNumber(window->cp(), QStringLiteral("Pop"), QString::fromLatin1(key));
        ASSERT_GT(item, 0) << key;
        window->Files().cp_Click(item);
    }
    platform::KeyedListView search;
};

TEST_F(FilePopup, EachFileItemActsOnThePopupListsSelectedRow)
{
    // The third value of an expected call is the list the song came from. Editing is recorded
    // without one, so Info expects a null there, while Play and AddToPlayList must name the list
    // the popup was opened on.
    const struct {
        const char *key;
        bool fromSearch;
        std::vector<SongCall> calls;
    } cases[] = {
        {"Info", false, {{"Edit", yellow, nullptr}}},
        {"Info", true, {{"Edit", waterloo, nullptr}}},
        {"Play", false, {{"Play", yellow, &LV()}}},
        {"Play", true, {{"Play", waterloo, &search}}},
        {"AddToPlayList", false, {{"Add", yellow, &LV()}}},
        {"AddToPlayList", true, {{"Add", waterloo, &search}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.fromSearch ? " from the search list" : " from the catalogue list"));
        // The recorder is shared by all the cases, so without this the calls of the earlier ones
        // would be compared again.
        songs.calls.clear();
        window->Browse().state.PopupFromSearch = c.fromSearch;
        click(c.key);
        EXPECT_EQ(songs.calls, c.calls);
        EXPECT_TRUE(dialogs.prompts().empty());
    }
}

TEST_F(FilePopup, RenameAndExportAskAboutThePopupListsRow)
{
    for (const bool fromSearch : {false, true}) {
        SCOPED_TRACE(fromSearch ? "from the search list" : "from the catalogue list");
        window->Browse().state.PopupFromSearch = fromSearch;
        // The prompts pile up over both rounds, so the check counts from here and not from zero.
        const size_t before = dialogs.prompts().size();
        // Cancelling the rename leaves the file under its old name, which the export further down
        // relies on.
        dialogs.cancelInput();
        click("Rename");
        ASSERT_EQ(dialogs.prompts().size(), before + 1);
        EXPECT_EQ(dialogs.prompts().back().defaultText, fromSearch ? QStringLiteral("Waterloo.mp3") : QStringLiteral("Yellow.mp3"));

        // A folder for each round: in a shared one the second listing would also show the file of
        // the first.
        const QString out = home.path() + (fromSearch ? QStringLiteral("/out-search") : QStringLiteral("/out-list"));
        QDir().mkpath(out);
        dialogs.chooseFolder(out);
        click("Export");
        EXPECT_EQ(entries(out), QStringList{fromSearch ? QStringLiteral("Waterloo.mp3") : QStringLiteral("Yellow.mp3")});
    }
}

TEST_F(FilePopup, PauseAndStopGoToThePlayerAndUnknownKeysDoNothing)
{
    testing_support::FakePlayer player;
    player.playState = platform::player::PlayState::Playing;
    platform::player::PlayerScope scope(player);
    // The fake has to be found as the running player before Pause and Stop have anything to go to.
    ASSERT_TRUE(FindWinamp());
    click("Pause");
    click("Stop");
    EXPECT_EQ(player.commands, (QStringList{QStringLiteral("pause"), QStringLiteral("stop")}));

    // Keys compare with letter case; headings and strangers do nothing.
    for (const char *key : {"play", "INFO", "fOptions", "Remove", ""})
        window->Files().RunPopupItem(QString::fromLatin1(key));
    // 0 lies below the first item and is also what a failed lookup gives; 999 lies past the last
    // one. Both must be ignored and not used as an index.
    window->Files().cp_Click(0);
    window->Files().cp_Click(999);
    EXPECT_TRUE(songs.calls.empty());
    EXPECT_TRUE(dialogs.prompts().empty());
    // Still the two commands from Pause and Stop, so none of the unknown keys or numbers reached
    // the player.
    EXPECT_EQ(player.commands.size(), 2);
}

TEST_F(FilePopup, ARowWithoutAPathDoesNothing)
{
    // A search that found nothing shows the warning row alone.
    qint32 fills = 0;
    // The condition is never true, so the record set is empty and the list gets its warning row in
    // place of songs.
    FillListView(search, ado.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s WHERE 0"), SQLSelect).recordset().get(), fills);
    ASSERT_EQ(search.rows().count(), 1);
    // The warning row is really selected, so the commands meet a row that has no path, which is a
    // different case from having no selection.
    search.selectOnly(0);
    window->Browse().state.PopupFromSearch = true;
    for (const char *key : {"Info", "Play", "AddToPlayList", "Rename"})
        click(key);
    EXPECT_TRUE(songs.calls.empty());
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(FilePopup, FileInfoWithoutAFileRowAndACancelledTagEditorDoNothing)
{
    LV().clearSelection();
    ASSERT_FALSE(window->Commands().enabled(QStringLiteral("submnuFileInfo")));
    files().submnuFileInfo_Click(); // Alt+3 reaches the handler while the item is off
    EXPECT_TRUE(songs.calls.empty());

    dialogs.choose({});
    window->Commands().run(QStringLiteral("submnuTagEditor"));
    // One prompt in all, the file dialog: File Info without a row asked nothing before it.
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].request.title, QStringLiteral("Select the MP3 file"));
    EXPECT_EQ(dialogs.prompts()[0].request.filter, QStringLiteral("MP3 Files (*.mp3)|*.mp3"));
    EXPECT_TRUE(songs.calls.empty());

    // With a file row, File Info opens the editor on the catalogue list's row
    // even after a search popup; the Tag Editor on the chosen file.
    window->Browse().state.PopupFromSearch = true;
    selectFile(clocks);
    window->Commands().run(QStringLiteral("submnuFileInfo"));
    // No file of this name is written here; the expected call shows that the chosen path is handed
    // on as it stands.
    dialogs.choose({home.path() + QStringLiteral("/anywhere.mp3")});
    window->Commands().run(QStringLiteral("submnuTagEditor"));
    EXPECT_EQ(songs.calls, (std::vector<SongCall>{{"Edit", clocks, nullptr},
                                                  {"Edit", home.path() + QStringLiteral("/anywhere.mp3"), nullptr}}));
}

// The popup's and the File menu's song commands through the window's own
// player (over the scripted one) and tag editor.
class FileSongActions : public FilePopup {
protected:
    void SetUp() override
    {
        // The base part comes first, since it puts the recorder in place that is swapped for the
        // window's own actions afterwards.
        FilePopup::SetUp();
        if (!HasFatalFailure())
            files().setSongActions(&window->Files().songs); // the window's own, not the recorder
    }
    // The tag editors open, by file.
    QStringList editors() const
    {
        QStringList out;
        // The editors are direct children of the window. Children are listed in the order they
        // were added, so two open editors come in the order of their opening.
        for (const frmEditTag *editor : window->findChildren<frmEditTag *>(Qt::FindDirectChildrenOnly))
            out << editor->File();
        return out;
    }
    QStringList playlist() const
    {
        QStringList out;
        for (const auto &entry : fake.list)
            out << entry.path;
        return out;
    }
    QString paneName() const { return window->Browse().pane->WebItemName->text(); }

    // Must stay declared before `scope`: members are built in this order and destroyed in reverse,
    // so the scope is gone before the player it refers to.
    testing_support::FakePlayer fake;
    platform::player::PlayerScope scope{fake};
};

TEST_F(FileSongActions, ThePopupsSongItemsReachThePlayerAndTheTagEditorWithThePopupListsRow)
{
    // Play and AddToPlayList both put the song into the playlist and show it in the pane; Play
    // alone also sends a command and selects the entry. Info touches neither player nor pane and
    // opens an editor.
    const struct {
        const char *key;
        bool fromSearch;
        QString file;      // the popup list's row
        QString paneShows; // the pane shows the row played or added
        QStringList commands;
        PlayState state;
        bool editor;
    } cases[] = {
        {"Play", false, yellow, QStringLiteral("Yellow"), {QStringLiteral("play")}, PlayState::Playing, false},
        {"Play", true, waterloo, QStringLiteral("Waterloo"), {QStringLiteral("play")}, PlayState::Playing, false},
        {"AddToPlayList", false, yellow, QStringLiteral("Yellow"), {}, PlayState::Stopped, false},
        {"AddToPlayList", true, waterloo, QStringLiteral("Waterloo"), {}, PlayState::Stopped, false},
        {"Info", false, yellow, QString(), {}, PlayState::Stopped, true},
        {"Info", true, waterloo, QString(), {}, PlayState::Stopped, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.fromSearch ? " from the search list" : " from the catalogue list"));
        // One window and one player serve all six cases, so everything checked below is put back
        // first; otherwise the entry added by the first case would still be in the playlist of the
        // second.
        fake.list.clear();
        fake.current = -1;
        fake.playState = PlayState::Stopped;
        fake.commands.clear();
        // Stopped before the label is cleared, so that the name read after the click comes from
        // the click and not from an earlier selection.
        window->Browse().pane->ShowSelectedItems.stop();
        window->Browse().pane->WebItemName->clear();
        window->Browse().state.PopupFromSearch = c.fromSearch;

        click(c.key);

        EXPECT_EQ(playlist(), c.editor ? QStringList{} : QStringList{c.file});
        // The playlist was emptied before the click, so the song played is entry 0; -1 means that
        // no entry is selected.
        EXPECT_EQ(fake.current, c.state == PlayState::Playing ? 0 : -1) << "only playing selects the entry";
        EXPECT_EQ(fake.commands, c.commands);
        EXPECT_EQ(fake.playState, c.state);
        EXPECT_EQ(paneName(), c.paneShows);
        EXPECT_EQ(editors(), c.editor ? QStringList{c.file} : QStringList{});
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        // Deleted at once and not with `deleteLater`, as no event loop runs between the cases and
        // the next one expects to find no editor.
        qDeleteAll(window->findChildren<frmEditTag *>(Qt::FindDirectChildrenOnly));
    }
}

TEST_F(FileSongActions, TheFileMenusFileInfoAndTagEditorOpenTheEditorOnlyOnAFile)
{
    // No file row: File Info does nothing, even reached by its key while off.
    LV().clearSelection();
    ASSERT_FALSE(window->Commands().enabled(QStringLiteral("submnuFileInfo")));
    files().submnuFileInfo_Click();
    // The Tag Editor's file dialog cancelled.
    dialogs.choose({});
    window->Commands().run(QStringLiteral("submnuTagEditor"));
    // The only prompt is the Tag Editor's file dialog, so File Info stayed silent.
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_TRUE(fake.commands.isEmpty());
    EXPECT_TRUE(playlist().isEmpty());

    // A file row: File Info on the catalogue list's row, the Tag Editor on
    // the chosen file, catalogued or not.
    const QString loose = home.write(QStringLiteral("loose/Song.mp3"), v1Song("Loose", "Nobody"));
    selectFile(clocks);
    window->Commands().run(QStringLiteral("submnuFileInfo"));
    dialogs.choose({loose});
    window->Commands().run(QStringLiteral("submnuTagEditor"));
    EXPECT_EQ(editors(), (QStringList{clocks, loose}));
    const QList<frmEditTag *> open = window->findChildren<frmEditTag *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(open.size(), 2);
    // The second editor is the one for the loose file. The title can only have been read from that
    // file, as no catalogue row was added for it.
    EXPECT_EQ(open[1]->pane(1).txtTitle->text(), QStringLiteral("Loose"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// A song whose file is gone: File Info says that the file could not be
// found and where it was looked for, and opens no editor (which would show
// made-up facts: "Size: 0 bytes", "MPEG-2.5"), from the File menu and from
// the popup of either list.
TEST_F(FileSongActions, FileInfoOnASongWhoseFileIsGoneSaysSoAndOpensNothing)
{
    ASSERT_TRUE(QFile::remove(yellow));
    ASSERT_TRUE(QFile::remove(waterloo));
    // `how` is both the label in a failure's trace and the switch between the File menu and the
    // popup. The search list holds Waterloo as its selected row, hence the other file in the last
    // case.
    const struct {
        const char *how;
        bool fromSearch;
        QString file;
    } cases[] = {
        {"the File menu", false, yellow},
        {"the catalogue list's popup", false, yellow},
        {"the search list's popup", true, waterloo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // A new set of answers for each case, so that its prompts begin at zero and the first one
        // is this case's message.
        testing_support::ScriptedDialogs answers;
        answers.answer(platform::vbOK);
        window->Browse().state.PopupFromSearch = c.fromSearch;
        // `how` is a plain C string, so it needs a comparison by content; `==` would compare the
        // addresses.
        if (qstrcmp(c.how, "the File menu") == 0)
            window->Commands().run(QStringLiteral("submnuFileInfo"));
        else
            click("Info");
        EXPECT_TRUE(editors().isEmpty());
        ASSERT_EQ(answers.prompts().size(), 1u);
        EXPECT_EQ(answers.prompts()[0].text, QStringLiteral("The file '%1' could not be found in the folder '%2'.")
                                                 .arg(QFileInfo(c.file).fileName(), QFileInfo(c.file).path()));
        EXPECT_EQ(answers.prompts()[0].style, platform::vbOKOnly | platform::vbExclamation);
    }
}

TEST_F(FileCommandsWindow, TheFilePopupOfTheOpenSearchWindowActsOnItsList)
{
    // Opens the real search window, so the list comes from the window's own link to it and not
    // from a list set by the test.
    window->Commands().run(QStringLiteral("submnuSearch"));
    auto *command = window->findChild<SearchCommand *>(QStringLiteral("SearchCommand"));
    ASSERT_TRUE(command && command->Window());
    platform::KeyedListView &results = *command->Window()->ListView;
    listAll(&results);
    selectFile(clocks, &results);
    // Another file is selected in the catalogue list, so the second Play shows whether the command
    // fell back to that list.
    selectFile(yellow);
    window->Browse().state.PopupFromSearch = true;
    window->Files().RunPopupItem(QStringLiteral("Play"));
    command->Window()->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out. Without this
    // call the search window could still exist at the next Play.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->Files().RunPopupItem(QStringLiteral("Play")); // the search window is gone: the catalogue list's row
    EXPECT_EQ(songs.calls, (std::vector<SongCall>{{"Play", clocks, &results}, {"Play", yellow, &LV()}}));
}

TEST_F(FileCommandsWindow, TheListsHandOverTakesTheArtistListingWithQuotesAndPercent)
{
    std::vector<testing_support::Mp3Row> rows(3);
    rows[0].Artist = QStringLiteral("Guns 'n' 100% Roses");
    rows[0].Path = QStringLiteral("/music/g/one.mp3");
    rows[1].Artist = QStringLiteral("Guns 'n' 100% Roses");
    rows[1].Path = QStringLiteral("/music/g/two.mp3");
    // As a LIKE pattern the other name would match this one too, with "%" standing for nothing
    // between "100" and " Roses". Only a comparison of the exact text leaves this row out.
    rows[2].Artist = QStringLiteral("Guns 'n' 100 Roses"); // "%" is no wildcard
    rows[2].Path = QStringLiteral("/music/g/three.mp3");
    ASSERT_TRUE(testing_support::addRows(catalogue, rows));
    window->LoadTreeView(QString());
    // The node's key is "#" followed by the artist's name in capitals, quotes and percent sign
    // included as they are.
    const QString key = QStringLiteral("#GUNS 'N' 100% ROSES");
    ASSERT_TRUE(window->TV->selectNode(key));
    // The handler is called by the test itself; the listing it makes is what the command hands
    // over, and the command must be enabled by then.
    window->Browse().activation.TV_NodeClick(key);
    ASSERT_TRUE(window->Commands().enabled(QStringLiteral("submnuGenerateLists")));

    window->Commands().run(QStringLiteral("submnuGenerateLists"));

    // Two rows in all and two among the expected paths: together the counts rule out that
    // three.mp3 was handed over.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Lists To Print]")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Lists To Print] WHERE Path IN ('/music/g/one.mp3', '/music/g/two.mp3')")), 2);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].arguments, QStringList{QStringLiteral("ListsToPrint")});
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

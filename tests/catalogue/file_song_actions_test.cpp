// The file popup's and the File menu's song commands through the window's own
// player and tag editor: the song played or added with the rows of the list
// it was chosen in, the tag editor opened on the row's or the chosen file.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "catalogue/web_pane.h"
#include "file_commands_fixture.h"
#include "platform/player/player.h"
#include "support/fake_player.h"
#include "support/printers.h"
#include "tags/ui/frmEditTag.h"

using namespace file_commands_fixture;
using platform::player::PlayState;

namespace {

class FileSongActions : public FileCommandsWindow {
protected:
    void SetUp() override
    {
        FileCommandsWindow::SetUp();
        if (HasFatalFailure())
            return;
        files().setSongActions(&window->Files().songs); // the window's own, not the recorder
        listAll(&search);
        files().searchList = [this] { return &search; };
        selectFile(yellow);
        selectFile(waterloo, &search);
    }
    // The tag editors open, by file.
    QStringList editors() const
    {
        QStringList out;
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

    testing_support::FakePlayer fake;
    platform::player::PlayerScope scope{fake};
    platform::KeyedListView search;
};

} // namespace

TEST_F(FileSongActions, ThePopupsSongItemsReachThePlayerAndTheTagEditorWithThePopupListsRow)
{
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
        fake.list.clear();
        fake.current = -1;
        fake.playState = PlayState::Stopped;
        fake.commands.clear();
        window->Browse().pane->ShowSelectedItems.stop();
        window->Browse().pane->WebItemName->clear();
        window->Browse().state.PopupFromSearch = c.fromSearch;

        window->Files().RunPopupItem(QString::fromLatin1(c.key));

        EXPECT_EQ(playlist(), c.editor ? QStringList{} : QStringList{c.file});
        EXPECT_EQ(fake.current, c.state == PlayState::Playing ? 0 : -1) << "only playing selects the entry";
        EXPECT_EQ(fake.commands, c.commands);
        EXPECT_EQ(fake.playState, c.state);
        EXPECT_EQ(paneName(), c.paneShows);
        EXPECT_EQ(editors(), c.editor ? QStringList{c.file} : QStringList{});
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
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
    EXPECT_EQ(open[1]->pane(1).txtTitle->text(), QStringLiteral("Loose"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// The catalogue window's own player and tag editor over its list: a double
// click on a listed song plays it, and the tag editor's write shows in the
// song's row and in the pane beside the list; the song controls and the
// lyrics open over the window.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include "catalogue/ui/catalogue_tag_editor.h"
#include "catalogue/ui/web_pane.h"
#include "player_fixture.h"
#include "shell/ui/frmControls.h"
#include "tags/mp3info.h"
#include "tags/ui/frmEditTag.h"
#include "tags/ui/frmLyrics.h"

using PlayerWindow = player_fixture::PlayerFixture;

TEST_F(PlayerWindow, ADoubleClickOnAListedSongPlaysItInThePlayer)
{
    const QString first = song(QStringLiteral("a first.mp3"), QStringLiteral("W"), QStringLiteral("a first"));
    const QString second = song(QStringLiteral("b second.mp3"), QStringLiteral("W"), QStringLiteral("b second"));
    fake.setPaths({first});
    fake.current = 0;
    fake.playState = platform::player::PlayState::Playing;
    platform::KeyedListView &lv = listed({first, second});
    ASSERT_EQ(lv.rows().count(), 2);
    doubleClick(lv, second);
    ASSERT_EQ(fake.list.size(), 2);
    EXPECT_EQ(fake.list[1].path, second) << "appended";
    EXPECT_EQ(fake.current, 1);
    EXPECT_EQ(fake.commands, QStringList({QStringLiteral("stop"), QStringLiteral("play")}));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

TEST_F(PlayerWindow, TheTagEditorsWriteShowsInTheSelectedRowOfItsFile)
{
    const QString file = song(QStringLiteral("old.mp3"), QStringLiteral("W"), QStringLiteral("old"));
    settings.BackUpFiles = false;
    platform::KeyedListView &lv = listed({file});
    ASSERT_EQ(lv.rows().count(), 1);
    lv.selectOnly(0);
    WebPane &pane = *window->Browse().pane;
    pane.ShowSelectionInfo(lv); // the selection's refresh
    ASSERT_EQ(pane.WebItemName->text(), QStringLiteral("old"));
    QPointer<frmEditTag> editor = window->TagEditor().OpenTagEditor(file);
    ASSERT_TRUE(editor);
    editor->pane(2).txtTitle->setText(QStringLiteral("New"));
    editor->cmdOk_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(ReadMP3Info(file, true).V2.Title, QStringLiteral("New"));
    EXPECT_EQ(lv.rows().cell(0, QStringLiteral("Title")), QStringLiteral("New"));
    // The pane beside the list shows the row as it is now.
    EXPECT_EQ(pane.WebItemName->text(), QStringLiteral("New"));
    EXPECT_TRUE(pane.lblInfo->text().startsWith(QStringLiteral("Title: New\n\n"))) << pane.lblInfo->text().toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// The song controls and the lyrics window open over the catalogue window, on
// its screen, wherever that window stands, not in the screen's corner.
TEST_F(PlayerWindow, SongControlsAndLyricsOpenOverTheCatalogueWindow)
{
    const QString withWords = song(QStringLiteral("w.mp3"), QStringLiteral("A"), QStringLiteral("W"),
                                   QStringLiteral("[00:02]sing"));
    fake.setPaths({withWords});
    fake.current = 0;
    fake.playState = platform::player::PlayState::Playing;
    const QRect screen = window->screen()->availableGeometry();
    window->resize(std::min(640, screen.width() - 100), std::min(440, screen.height() - 100));
    window->move(screen.right() - window->width() - 40, screen.bottom() - window->height() - 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto over = [&](QWidget *opened) {
        ASSERT_TRUE(opened);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        const QRect owner = window->frameGeometry();
        const QRect frame = opened->frameGeometry();
        EXPECT_TRUE(owner.contains(frame.center())) << opened->objectName().toStdString();
        EXPECT_LE((frame.center() - owner.center()).manhattanLength(), 60) << opened->objectName().toStdString();
        EXPECT_TRUE(screen.contains(frame.topLeft())) << opened->objectName().toStdString();
    };
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuSongControls")));
    over(player->Controls());
    ASSERT_TRUE(window->Commands().run(QStringLiteral("submnuShowLyricsCurrentSong")));
    over(LoadedLyricsWindow());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// The catalogue window's own player and tag editor over its list: a double
// click on a listed song plays it, and the tag editor's write shows in the
// song's row and in the pane beside the list.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include "catalogue/catalogue_tag_editor.h"
#include "catalogue/web_pane.h"
#include "player_fixture.h"
#include "tags/mp3info.h"
#include "tags/ui/frmEditTag.h"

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

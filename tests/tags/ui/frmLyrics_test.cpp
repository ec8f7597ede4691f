// The lyrics window and the time-setting window on a scripted player: the
// highlight of the sung line, "Set", "Test", "Pause" and "Save" (files read
// back), and which window counts as the loaded lyrics window.
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shell/playing_time.h"
#include "support/rich_tag.h"
#include "tags/rows_fixture.h"
#include "tags/ui/frmLyrics.h"
#include "tags/ui/lyrics_box.h"

using namespace Qt::StringLiterals;
using platform::player::PlayState;
using testing_support::ID3v2TagBuilder;

namespace {

// The tests join it directly to an ID3v2 tag and no ID3v1 tag, so a save that adds one can be told
// from the file as it was.
const QByteArray kAudio = testing_support::mpegFrames(testing_support::mpegHeader(), 417, 8);

// A test usually calls playing() to write a song and make it the player's current entry, opens a
// lyrics window and gets the time-setting window from it. It then moves the player's position with
// at() and calls the handlers directly, so no test waits for real time to pass.
class LyricsTest : public testing_support::RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        player.running = true;
        // The player has to be running before it can be found. Without it the time-setting window
        // has no current song to work on, so the set-up stops here.
        ASSERT_TRUE(player.find());
    }
    void TearDown() override
    {
        // Windows that a test has closed are null here and deleting them does nothing; those still
        // open go before the base fixture does.
        for (QPointer<frmLyrics> &w : windows)
            delete w.data();
        RowsTest::TearDown();
    }

    frmLyrics *lyricsWindow(const QString &lyrics)
    {
        auto *w = new frmLyrics(time, writing);
        windows.append(w);
        // The lyrics are set before the window is shown. Each window is also recorded, because it
        // has no parent that would delete it.
        w->SetLyrics(lyrics);
        w->show();
        return w;
    }
    // A song with these ID3v2 lyrics, playing as the player's current entry.
    QString playing(const QString &name, const QString &lyrics)
    {
        // The file name doubles as the title, so a test can check that saving lyrics leaves the
        // title alone without naming another text.
        const QString path = music(name, ID3v2TagBuilder(3).text("TIT2", name).lyrics({}, lyrics).bytes() + kAudio);
        player.setPaths({u"/music/before.mp3"_s, path});
        // The song is the second entry, so code that took the first one instead of the current one
        // would open the wrong path.
        player.current = 1;
        player.playState = PlayState::Playing;
        return path;
    }
    // The new window takes its song and lyrics from the player's current entry, not from the
    // window it is opened from. That is why most tests hand in a lyrics window with no text, and
    // why the player must be set up first.
    frmLyrics *timeSetter(frmLyrics *from)
    {
        frmLyrics *w = from->cmdSetTimes_Click();
        windows.append(w);
        return w;
    }
    // The player counts in milliseconds: at(5.4) sets 5400.
    void at(double seconds) { player.position = qint64(seconds * 1000); }
    // The highlight of the sung line is the selection in the box, so an empty string means that no
    // line is highlighted.
    static QString selected(frmLyrics *w) { return w->Lyrics()->textCursor().selectedText(); }
    // Closing alone leaves the deletion pending, as no event loop runs here. It is delivered at
    // once so that the window no longer counts as loaded in the next check.
    static void close(frmLyrics *w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PlayerPlayingTime time;
    TagWriting writing{ADO, [this] { return setup; }};
    QList<QPointer<frmLyrics>> windows;
};

} // namespace

TEST_F(LyricsTest, TheSungLineIsHighlighted)
{
    // Two lines carry stamps, for seconds 5 and 9. "[Chorus: x2]" has brackets but no time, so it
    // must stay in the text.
    frmLyrics *w = lyricsWindow(u"[00:05]Hello\r\n[00:09]World\r\n[Chorus: x2]"_s);
    EXPECT_EQ(w->Lyrics()->Text(), u"Hello\nWorld\n[Chorus: x2]"_s);
    EXPECT_TRUE(w->Highlighting());
    EXPECT_FALSE(w->cmdSetIt()->isVisibleTo(w));
    EXPECT_TRUE(w->cmdSetTimes()->isEnabled());

    const struct {
        double seconds;
        const char *selected;
    } ticks[] = {{4.0, ""}, {5.2, "Hello"}, {7.0, "Hello"}, {8.5, "Hello"}, {9.4, "World"}, {9.5, "World"},
                 {5.0, "Hello"}};
    for (const auto &t : ticks) {
        at(t.seconds);
        w->showTimes_Timer();
        EXPECT_EQ(selected(w), QLatin1String(t.selected)) << t.seconds;
    }

    // New lyrics start from no timed lines.
    w->SetLyrics(u"No stamps here"_s);
    EXPECT_TRUE(w->TimedLines().isEmpty());
    EXPECT_FALSE(w->Highlighting());
    // Second 5 had a line in the lyrics before, so one left over from them would be highlighted
    // now.
    at(5);
    w->showTimes_Timer();
    EXPECT_EQ(selected(w), QString());
    w->SetLyrics(u"[00:07]Seven"_s);
    EXPECT_EQ(w->TimedLines().keys(), QList<qint32>({7}));
}

TEST_F(LyricsTest, OnlyTheLyricsWindowCountsAsLoaded)
{
    const QString path = playing(u"song.mp3"_s, u"[00:05]one\r\ntwo"_s);
    EXPECT_FALSE(LyricsWindowLoaded());
    frmLyrics *w = lyricsWindow(u"[00:05]one\r\ntwo"_s);
    EXPECT_TRUE(LyricsWindowLoaded());
    EXPECT_EQ(LoadedLyricsWindow(), w);

    // Drops the commands recorded so far, so that the check below sees just those that opening the
    // time-setting window causes.
    player.commands.clear();
    frmLyrics *setter = timeSetter(w);
    EXPECT_EQ(setter->Path, path);
    EXPECT_TRUE(setter->SettingTimes);
    EXPECT_TRUE(setter->isVisible());
    EXPECT_EQ(setter->windowTitle(), u"Setting Times"_s);
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:05]one\ntwo"_s) << "stamps stay visible and editable";
    // The stamps are still plain text at this stage. They are turned into timed lines when a test
    // run starts.
    EXPECT_TRUE(setter->TimedLines().isEmpty());
    EXPECT_FALSE(setter->cmdSetTimes()->isEnabled());
    for (QPushButton *b : {setter->cmdSetIt(), setter->cmdTest(), setter->cmdPause(), setter->cmdSave()})
        EXPECT_TRUE(b->isVisibleTo(setter)) << b->objectName().toStdString();
    EXPECT_FALSE(setter->cmdPause()->isEnabled());
    EXPECT_EQ(player.commands, QStringList({u"stop"_s, u"play"_s}));
    // Two entries from playing() and the song once more, added so that it can be played from its
    // start.
    EXPECT_EQ(player.list.size(), 3);
    EXPECT_EQ(player.list.last().path, path) << "the song is put at the end of the playlist";
    // The time-setting window is of the same class, so the lookup must tell the two apart and
    // still find the first one.
    EXPECT_EQ(LoadedLyricsWindow(), w);

    close(setter);
    EXPECT_TRUE(LyricsWindowLoaded());
    close(w);
    EXPECT_FALSE(LyricsWindowLoaded());
    EXPECT_EQ(LoadedLyricsWindow(), nullptr);

    // Filled but not shown yet, it is loaded all the same.
    auto *hidden = new frmLyrics(time, writing);
    windows.append(hidden);
    hidden->SetLyrics(u"la"_s);
    EXPECT_TRUE(LyricsWindowLoaded());
    // This window was never shown. Closing it must delete it just the same, or it would go on
    // counting as loaded.
    close(hidden);
    EXPECT_FALSE(LyricsWindowLoaded());
    EXPECT_TRUE(windows.last().isNull()) << "unloaded";
}

TEST_F(LyricsTest, SetStampsTheCaretsLineWithThePlayingTime)
{
    playing(u"song.mp3"_s, u"one\r\ntwo\r\nthree"_s);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));
    setter->Lyrics()->SetCaret(0);
    at(5.4);
    QTest::mouseClick(setter->cmdSetIt(), Qt::LeftButton);
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:05]one\ntwo\nthree"_s);
    // The stamp has 7 characters and "one" has 3, and the line break makes it 11, which is where
    // "two" begins.
    EXPECT_EQ(setter->Lyrics()->Caret(), 11) << "on to the next line";
    // The caret is not moved between the next clicks, since each one leaves it on the following
    // line. The time is rounded: 65.5 becomes 66 seconds, written as 01:06, while 5.4 gave 00:05.
    at(65.5);
    setter->cmdSetIt_Click();
    at(130.0);
    setter->cmdSetIt_Click();
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:05]one\n[01:06]two\n[02:10]three"_s);
    // There is no line after the last one, so the caret goes to the end of the text.
    EXPECT_EQ(setter->Lyrics()->Caret(), setter->Lyrics()->Text().size());
}

// The box shows stamped text while editing and paused, and bare lines while testing. Each change
// of state has to carry the stamps over, including those added during a pause.
TEST_F(LyricsTest, TestPauseAndStopMoveBetweenTheThreeStates)
{
    const QString path = playing(u"song.mp3"_s, u"[00:05]one\r\n[00:09]two\r\nthree"_s);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));
    ASSERT_EQ(setter->State(), TimesState::Editing);
    player.commands.clear();
    // Remembered because opening the window has already added the song once, and the test run adds
    // it again.
    const qsizetype listed = player.list.size();

    QTest::mouseClick(setter->cmdTest(), Qt::LeftButton);
    EXPECT_EQ(setter->State(), TimesState::Testing);
    EXPECT_EQ(setter->Lyrics()->Text(), u"one\ntwo\nthree"_s);
    EXPECT_TRUE(setter->Highlighting());
    EXPECT_TRUE(setter->cmdPause()->isEnabled());
    EXPECT_EQ(setter->cmdTest()->toolTip(), u"Stop the test"_s);
    EXPECT_EQ(player.commands, QStringList({u"stop"_s, u"play"_s}));
    EXPECT_EQ(player.list.size(), listed + 1) << "each test puts the song into the playlist again";
    EXPECT_EQ(player.list.last().path, path);
    at(9);
    setter->showTimes_Timer();
    EXPECT_EQ(selected(setter), u"two"_s);

    // Paused: the stamped text is back for more stamps.
    player.commands.clear();
    setter->cmdPause_Click();
    EXPECT_EQ(setter->State(), TimesState::Paused);
    EXPECT_EQ(player.commands, QStringList({u"pause"_s}));
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:05]one\n[00:09]two\nthree"_s);
    EXPECT_FALSE(setter->Highlighting());
    EXPECT_EQ(setter->cmdPause()->toolTip(), u"Continue with the test"_s);
    // Found by its text, because the stamps in front of the earlier lines shift the positions.
    setter->Lyrics()->SetCaret(setter->Lyrics()->Text().indexOf(u"three"_s));
    at(12);
    setter->cmdSetIt_Click();

    // Going on takes the new stamp in.
    setter->cmdPause_Click();
    EXPECT_EQ(setter->State(), TimesState::Testing);
    EXPECT_EQ(setter->Lyrics()->Text(), u"one\ntwo\nthree"_s);
    EXPECT_EQ(setter->TimedLines().keys(), QList<qint32>({5, 9, 12}));
    // The list was last cleared before the pause. Going on sends "play" without a "stop" before
    // it, so the song continues and does not start over.
    EXPECT_EQ(player.commands, QStringList({u"pause"_s, u"play"_s}));
    // The position is still 12, the second that was just stamped, so the highlight proves that the
    // new stamp is in use.
    setter->showTimes_Timer();
    EXPECT_EQ(selected(setter), u"three"_s);

    // Stopping the test shows the stamped text again.
    setter->cmdTest_Click();
    EXPECT_EQ(setter->State(), TimesState::Editing);
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:05]one\n[00:09]two\n[00:12]three"_s);
    EXPECT_FALSE(setter->Highlighting());
    EXPECT_TRUE(setter->TimedLines().isEmpty());
    EXPECT_FALSE(setter->cmdPause()->isEnabled());
    EXPECT_EQ(setter->cmdTest()->toolTip(), u"Test the times"_s);

    // Stopping from a pause keeps what was stamped during it.
    setter->cmdTest_Click();
    setter->cmdPause_Click();
    setter->Lyrics()->SetCaret(0);
    at(2);
    setter->cmdSetIt_Click();
    setter->cmdTest_Click();
    EXPECT_EQ(setter->State(), TimesState::Editing);
    // A stamp is put in front of the line and does not replace the one already there, so the first
    // line now has two times.
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:02][00:05]one\n[00:09]two\n[00:12]three"_s);
}

// Which text is saved depends on the state. While editing or paused it is the box's text; during a
// test the box has no stamps, so the text kept from the start of the test is used.
TEST_F(LyricsTest, SaveWritesTheStampedTextTheUserWorksOn)
{
    const QString path = playing(u"song.mp3"_s, u"[00:05]one\r\ntwo\r\nthree"_s);
    ASSERT_FALSE(ReadMP3Info(path, false).HasV1);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));

    // Editing, no test run yet: the box's text.
    setter->Lyrics()->SetCaret(setter->Lyrics()->Text().indexOf(u"two"_s));
    at(9);
    setter->cmdSetIt_Click();
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
    TagRead after = ReadMP3Info(path, false);
    EXPECT_EQ(after.V2.Lyrics, u"[00:05]one\r\n[00:09]two\r\nthree"_s) << "CR LF as the lyrics had it";
    EXPECT_TRUE(after.HasV1) << "both tags are written";
    EXPECT_EQ(after.V2.Title, u"song.mp3"_s);

    // Testing: the stamped text kept as the test started, not the box's.
    setter->cmdTest_Click();
    ASSERT_EQ(setter->Lyrics()->Text(), u"one\ntwo\nthree"_s);
    // The kept text equals what the file holds, so there is nothing to do. Saving the box's bare
    // lines would have counted as a change and lost the stamps.
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::NothingToDo);
    EXPECT_EQ(ReadMP3Info(path, false).V2.Lyrics, u"[00:05]one\r\n[00:09]two\r\nthree"_s);

    // Paused: the box's text with what was stamped during the pause.
    setter->cmdPause_Click();
    setter->Lyrics()->SetCaret(setter->Lyrics()->Text().indexOf(u"three"_s));
    at(14);
    setter->cmdSetIt_Click();
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
    after = ReadMP3Info(path, false);
    EXPECT_EQ(after.V2.Lyrics, u"[00:05]one\r\n[00:09]two\r\n[00:14]three"_s);
    EXPECT_EQ(bytesOf(path).mid(after.AudioStart, kAudio.size()), kAudio);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();

    // Emptied lyrics leave the file without any.
    setter->cmdTest_Click();
    setter->Lyrics()->SetText(QString());
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
    EXPECT_EQ(ReadMP3Info(path, false).V2.Lyrics, QString());
}

// "Save" replaces the lyrics the window showed; every other frame comes out
// byte for byte (lyrics and a comment in another language among them), and
// so does the audio.
TEST_F(LyricsTest, SaveKeepsEveryFrameButTheLyricsByteForByte)
{
    for (const bool spanishFirst : {false, true}) {
        SCOPED_TRACE(spanishFirst ? "Spanish frames first" : "the suite's frames first");
        const testing_support::RichTag rich = testing_support::richTag(spanishFirst);
        const QString path = music(u"rich %1.mp3"_s.arg(int(spanishFirst)), rich.tag + kAudio);
        // Set by hand because playing() builds a simple tag of its own, and this test needs the
        // rich one in the file.
        player.setPaths({u"/music/before.mp3"_s, path});
        player.current = 1;
        player.playState = PlayState::Playing;
        frmLyrics *setter = timeSetter(lyricsWindow(QString()));
        // Holds for both orders of the frames: the window has to choose these lyrics over the
        // Spanish ones wherever they stand in the tag.
        ASSERT_EQ(setter->Lyrics()->Text(), u"Our words"_s);
        setter->Lyrics()->SetCaret(0);
        at(7);
        setter->cmdSetIt_Click();
        ASSERT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
        EXPECT_TRUE(testing_support::keptByteForByte(bytesOf(path), rich.framesBut({u"USLT"_s}), kAudio));
        const TagRead after = ReadMP3Info(path, false);
        EXPECT_EQ(after.V2.Lyrics, u"[00:07]Our words"_s);
        EXPECT_EQ(after.V2.Comment, u"English note"_s);
        // Closes just the time-setting window of this round; the lyrics windows stay open until
        // TearDown().
        close(setter);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

// The box uses LF in any case, so the line ends to write must be remembered from the loaded
// lyrics. Here they were LF, and no CR may be added.
TEST_F(LyricsTest, LyricsWithLFLineEndsAreSavedWithLF)
{
    const QString path = playing(u"lf.mp3"_s, u"one\ntwo"_s);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));
    setter->Lyrics()->SetCaret(0);
    at(3);
    setter->cmdSetIt_Click();
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
    EXPECT_EQ(ReadMP3Info(path, false).V2.Lyrics, u"[00:03]one\ntwo"_s);
}

TEST_F(LyricsTest, AWindowClosedWhileSavingStaysUntilTheWriterIsDone)
{
    const QString path = playing(u"song.mp3"_s, u"one"_s);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));
    setter->Lyrics()->SetText(u"[00:01]one"_s);
    bool refused = false;
    // Fires while the writer lets events run. The refused close is not made up for later: unlike
    // the tag editor, this window stays open after a save.
    QTimer::singleShot(0, setter, [setter, &refused] { refused = !setter->close(); });
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(setter->isVisible());
    EXPECT_EQ(ReadMP3Info(path, false).V2.Lyrics, u"[00:01]one"_s);
}

TEST_F(LyricsTest, AFailedSaveIsToldAndKeepsTheWindowAndItsText)
{
    const QString path = playing(u"locked.mp3"_s, u"one\r\ntwo"_s);
    // Read before the failing save, so the whole file can be compared afterwards and not just its
    // lyrics.
    const QByteArray original = bytesOf(path);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));
    setter->Lyrics()->SetCaret(0);
    at(4);
    setter->cmdSetIt_Click();
    ASSERT_EQ(setter->Lyrics()->Text(), u"[00:04]one\ntwo"_s);

    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const WriteResult result = setter->cmdSave_Click();
    EXPECT_EQ(result.Outcome, WriteOutcome::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(u"read-only"_s)) << dialogs.messages().first().toStdString();
    EXPECT_EQ(bytesOf(path), original);
    EXPECT_TRUE(setter->isVisible());
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:04]one\ntwo"_s);
    EXPECT_EQ(setter->State(), TimesState::Editing);
    EXPECT_TRUE(setter->cmdSave()->isEnabled());

    // Once the file may be written, the same window saves the same text.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(setter->cmdSave_Click().Outcome, WriteOutcome::Written);
    // The CR LF of the original lyrics is still used after the failed attempt, so that attempt did
    // not lose it.
    EXPECT_EQ(ReadMP3Info(path, false).V2.Lyrics, u"[00:04]one\r\ntwo"_s);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(LyricsTest, ACatalogueThatFailsAfterTheSaveIsTold)
{
    const QString path = playing(u"song.mp3"_s, u"one"_s);
    // Without this row the update would match nothing, the trigger would not run and the save
    // would succeed silently.
    catalogueRow(path);
    outside(u"CREATE TRIGGER refuse BEFORE UPDATE ON MP3s BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    frmLyrics *setter = timeSetter(lyricsWindow(QString()));
    setter->Lyrics()->SetText(u"[00:02]one"_s);

    const WriteResult result = setter->cmdSave_Click();
    // Written describes the file alone. A failed catalogue update shows in Reason, so code that
    // checks just the outcome would miss it.
    EXPECT_EQ(result.Outcome, WriteOutcome::Written);
    EXPECT_TRUE(result.Reason.contains(u"locked"_s)) << result.Reason.toStdString();
    EXPECT_EQ(ReadMP3Info(path, false).V2.Lyrics, u"[00:02]one"_s);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(u"were written, but the catalogue could not be updated"_s))
        << dialogs.messages().first().toStdString();
    EXPECT_TRUE(dialogs.messages().first().contains(path));
    EXPECT_TRUE(setter->isVisible());
    EXPECT_EQ(setter->Lyrics()->Text(), u"[00:02]one"_s);
    EXPECT_TRUE(setter->cmdSave()->isEnabled());
    EXPECT_EQ(outside(u"SELECT COUNT(*) FROM MP3s WHERE Path = '"_s + path + u"' AND Title = 'Title'"_s), 1)
        << "the row is as it was";
}

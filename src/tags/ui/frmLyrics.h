#pragma once
// The lyrics of the playing song with the sung line highlighted, and the
// window that sets the lines' times. Two kinds of instance:
// - the lyrics window, which the catalogue window's player fills with the
//   playing song's lyrics (SetLyrics) and shows; one at a time is loaded;
// - a time-setting window, made by the lyrics window's "Set times" for the
//   file the player plays (Path, SetTimes): "Set" stamps the caret's line
//   with the playing time, "Test" plays the song against the stamps,
//   "Pause" pauses the test for more stamps, "Save" writes the stamped lyrics
//   into the file.
// A window is loaded by SetLyrics, SetTimes or its first showing, and
// unloaded (deleted) when it closes.
#include <QMap>
#include <QWidget>

#include "shell/ui/translatable.h"
#include "tags/lyrics_text.h"
#include "tags/tag_writing.h"

class LyricsBox;
class PlayingTimeSource;
class QPushButton;
class QTimer;

// A time-setting window's state: editing (the box shows the stamped text),
// testing (the box shows the text without stamps and the sung line is
// highlighted) and paused (the player is paused, the box shows the stamped
// text again).
enum class TimesState { Editing, Testing, Paused };

class frmLyrics : public QWidget, public Translatable {
    Q_OBJECT
public:
    // `time` and the catalogue behind `writing` must outlive the window.
    frmLyrics(PlayingTimeSource &time, const TagWriting &writing, QWidget *parent = nullptr);
    ~frmLyrics() override;

    // The file whose lyrics are timed; set only for a time-setting window.
    QString Path;
    // True in a time-setting window; read when the window loads.
    bool SettingTimes = false;

    // The lyrics window's box receives `lyrics` (the window loads when it is
    // not loaded yet); their stamps become the timed lines, from none.
    void SetLyrics(const QString &lyrics);
    // Turns this new instance, whose Path is set, into a time-setting window:
    // shows it with the file's stamped lyrics and has the player play the
    // song from the start.
    void SetTimes();
    void Translate() override;

    TimesState State() const { return state_; }
    const QMap<qint32, LyricsData> &TimedLines() const { return lines_; }
    bool Highlighting() const;

    LyricsBox *Lyrics() const { return Lyrics_; }
    QPushButton *cmdSetTimes() const { return cmdSetTimes_; }
    QPushButton *cmdSetIt() const { return cmdSetIt_; }
    QPushButton *cmdTest() const { return cmdTest_; }
    QPushButton *cmdPause() const { return cmdPause_; }
    QPushButton *cmdSave() const { return cmdSave_; }

    // Opens a time-setting window for the player's current file; returns it.
    frmLyrics *cmdSetTimes_Click();
    void cmdSetIt_Click();
    void cmdTest_Click();
    void cmdPause_Click();
    // The write's outcome, for the caller that wants it.
    WriteResult cmdSave_Click();
    // Highlights the line timed at the playing second, if there is one.
    void showTimes_Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Load();
    void Lyrics_Change();
    void StartTimesTest();
    void setHighlighting(bool on);
    void showState();
    // The stamped text the user works on: during a test the text as it stood
    // when the test started, else the box's text.
    QString stampedText() const;

    PlayingTimeSource &time_;
    TagWriting writing_;
    bool loaded_ = false;
    bool parsing_ = false;
    bool saving_ = false;
    TimesState state_ = TimesState::Editing;
    QMap<qint32, LyricsData> lines_;
    // The box's text, stamps included, as a test started.
    QString kept_;
    LineEnds lineEnds_ = LineEnds::LF;

    LyricsBox *Lyrics_ = nullptr;
    QPushButton *cmdSetTimes_ = nullptr;
    QPushButton *cmdSetIt_ = nullptr;
    QPushButton *cmdTest_ = nullptr;
    QPushButton *cmdPause_ = nullptr;
    QPushButton *cmdSave_ = nullptr;
    QTimer *showTimes_ = nullptr;
};

// Program-wide: whether the lyrics window is loaded (time-setting windows do
// not count), and that window.
bool LyricsWindowLoaded();
frmLyrics *LoadedLyricsWindow();

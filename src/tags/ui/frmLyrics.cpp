/*
 * Shows lyrics in one text box and selects the line that belongs to the playing second. Text comes
 * in through SetLyrics or SetTimes; ParseTimeTags splits it into plain text and a map from whole
 * seconds to character spans, and a 250 ms timer looks up the current second in that map. In a
 * time-setting window the box switches between stamped and plain text, and kept_ holds the stamped
 * text while a test runs. SettingTimes must be set before Load, which chooses the buttons and the
 * registration only once.
 */
#include "tags/ui/frmLyrics.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/twips.h"
#include "shell/playing_time.h"
#include "shell/translation.h"
#include "shell/ui/media_icons.h"
#include "shell/ui/window_placement.h"
#include "shell/winamp.h"
#include "tags/mp3info.h"
#include "tags/ui/lyrics_box.h"

namespace {

// The lyrics window now loaded; cleared as it unloads.
QPointer<frmLyrics> &lyricsWindow()
{
    // A QPointer turns null by itself when its widget is destroyed, so callers get null and not a
    // dangling pointer.
    static QPointer<frmLyrics> window;
    return window;
}

QString text(const char *section, const char *key, const char *english)
{
    return GetTranslation(QLatin1String(section), QLatin1String(key), QLatin1String(english));
}

} // namespace

bool LyricsWindowLoaded()
{
    return !lyricsWindow().isNull();
}

frmLyrics *LoadedLyricsWindow()
{
    return lyricsWindow().data();
}

frmLyrics::frmLyrics(PlayingTimeSource &time, const TagWriting &writing, QWidget *parent)
    : QWidget(parent, Qt::Window), time_(time), writing_(writing)
{
    setObjectName(QStringLiteral("frmLyrics"));
    // An accepted close deletes the object, so it has to be created with new, and pointers to it
    // end with the close.
    setAttribute(Qt::WA_DeleteOnClose);
    OpenOverOwner(*this);

    const auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdSetTimes_ = button("cmdSetTimes");
    cmdSetIt_ = button("cmdSetIt");
    cmdTest_ = button("cmdTest");
    cmdPause_ = button("cmdPause");
    cmdSave_ = button("cmdSave");
    cmdSave_->setIcon(MediaIconFor(MediaIcon::Save));
    for (QPushButton *b : {cmdTest_, cmdPause_, cmdSave_}) {
        b->setIconSize(QSize(16, 16));
        b->setFixedWidth(34);
    }
    Lyrics_ = new LyricsBox(this);
    Lyrics_->setObjectName(QStringLiteral("Lyrics"));

    connect(cmdSetTimes_, &QPushButton::clicked, this, [this] { cmdSetTimes_Click(); });
    connect(cmdSetIt_, &QPushButton::clicked, this, &frmLyrics::cmdSetIt_Click);
    connect(cmdTest_, &QPushButton::clicked, this, &frmLyrics::cmdTest_Click);
    connect(cmdPause_, &QPushButton::clicked, this, &frmLyrics::cmdPause_Click);
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(Lyrics_, &QPlainTextEdit::textChanged, this, &frmLyrics::Lyrics_Change);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSetTimes_);
    buttons->addWidget(cmdSetIt_);
    buttons->addStretch(1);
    buttons->addWidget(cmdTest_);
    buttons->addWidget(cmdPause_);
    buttons->addWidget(cmdSave_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Lyrics_, 1);

    showTimes_ = new QTimer(this);
    // Times count in whole seconds, so four looks per second select a line at most about a quarter
    // second late while events run freely.
    showTimes_->setInterval(250);
    connect(showTimes_, &QTimer::timeout, this, &frmLyrics::showTimes_Timer);

    resize(platform::pixelsFromTwips(4635), platform::pixelsFromTwips(6480));
}

frmLyrics::~frmLyrics()
{
    // Covers a window destroyed without being closed, for example by its parent. The comparison
    // keeps a time-setting window from clearing the lyrics window's entry.
    if (lyricsWindow() == this)
        lyricsWindow().clear();
}

void frmLyrics::Load()
{
    // SetLyrics loads a window that may still be hidden; without this guard the later showEvent
    // would load again and clear the lines just timed.
    if (loaded_)
        return;
    loaded_ = true;
    if (!SettingTimes)
        lyricsWindow() = this;
    cmdSetTimes_->setEnabled(!SettingTimes);
    for (QPushButton *b : {cmdSetIt_, cmdSave_, cmdTest_, cmdPause_})
        b->setVisible(SettingTimes);
    cmdSetTimes_->setVisible(!SettingTimes);
    showState();
    lines_.clear();
}

void frmLyrics::showEvent(QShowEvent *event)
{
    Load();
    QWidget::showEvent(event);
}

void frmLyrics::closeEvent(QCloseEvent *event)
{
    // The writer lets events run; the window it works for must outlive it.
    if (saving_) {
        event->ignore();
        return;
    }
    showTimes_->stop();
    // Deletion after a close is deferred, so the entry is cleared here already; otherwise
    // LyricsWindowLoaded would still say true until the destructor runs.
    if (lyricsWindow() == this)
        lyricsWindow().clear();
    lines_.clear();
    QWidget::closeEvent(event);
}

void frmLyrics::Translate()
{
    setWindowTitle(SettingTimes ? text("Times", "SettingTimes", "Setting Times") : text("Times", "Lyrics", "Lyrics"));
    cmdSetTimes_->setText(text("Times", "SetTimes", "Set times"));
    cmdSetIt_->setText(text("Times", "Set", "Set"));
    cmdSave_->setToolTip(text("Test", "SaveTimes", "Save the lyrcis to the file."));
    cmdTest_->setToolTip(state_ == TimesState::Editing ? text("Test", "TestTimes", "Test the times")
                                                       : text("Test", "StopTest", "Stop the test"));
    cmdPause_->setToolTip(state_ == TimesState::Paused ? text("Test", "ContinueWithTheTest", "Continue with the test")
                                                       : text("Test", "PauseTest", "Pause the test"));
}

// Call this after each change of state_: icons, the pause button and, through Translate, the tool
// tips all depend on it.
void frmLyrics::showState()
{
    cmdTest_->setIcon(MediaIconFor(state_ == TimesState::Editing ? MediaIcon::TestTimes : MediaIcon::Stop));
    cmdPause_->setIcon(MediaIconFor(state_ == TimesState::Paused ? MediaIcon::Play : MediaIcon::Pause));
    cmdPause_->setEnabled(state_ != TimesState::Editing);
    Translate();
}

bool frmLyrics::Highlighting() const
{
    return showTimes_->isActive();
}

void frmLyrics::setHighlighting(bool on)
{
    if (on)
        showTimes_->start();
    else
        showTimes_->stop();
}

void frmLyrics::SetLyrics(const QString &lyrics)
{
    // Load clears lines_, so it has to come before the lines are filled.
    Load();
    lines_.clear();
    {
        // With the box's signal blocked, the parse runs once, through the direct call below.
        const QSignalBlocker quiet(Lyrics_);
        Lyrics_->SetText(lyrics);
    }
    Lyrics_Change();
}

void frmLyrics::Lyrics_Change()
{
    // A time-setting window keeps its stamps visible and editable; the parse
    // changes the text itself, which must not start a second parse.
    if (SettingTimes || parsing_)
        return;
    parsing_ = true;
    const QString shown = Lyrics_->Text();
    const TimedLyrics parsed = ParseTimeTags(shown);
    // The box is rewritten only when stamps were taken out, because setting the text moves the
    // caret, which would disturb ordinary typing.
    if (parsed.Text != shown) {
        const QSignalBlocker quiet(Lyrics_);
        Lyrics_->SetText(parsed.Text);
    }
    // Lines timed before keep their seconds.
    for (auto it = parsed.Lines.cbegin(); it != parsed.Lines.cend(); ++it) {
        // New stamps are merged in, since the box no longer holds the stamps removed earlier. If
        // second 12 is already in the map, a newly typed stamp for 12 is ignored.
        if (!lines_.contains(it.key()))
            lines_.insert(it.key(), it.value());
    }
    parsing_ = false;
    setHighlighting(!lines_.isEmpty());
}

void frmLyrics::showTimes_Timer()
{
    // Only an exact second matches. With lines at 12 and 17, second 14 finds nothing and the line
    // of 12 stays selected.
    const auto line = lines_.constFind(WholeSeconds(time_.CurrentPlayingTime().Position));
    if (line != lines_.cend())
        Lyrics_->Select(line->Start, line->Length);
}

frmLyrics *frmLyrics::cmdSetTimes_Click()
{
    // Parented like this window, so it lives as long as the program's main
    // window, but a window of its own that outlives this one.
    auto *setter = new frmLyrics(time_, writing_, parentWidget());
    FindWinamp();
    setter->Path = WinampCurrentFile();
    setter->SetTimes();
    return setter;
}

void frmLyrics::SetTimes()
{
    FindWinamp();
    const TagRead read = ReadMP3Info(Path, true);
    // Must precede Load and show; otherwise the window would register as the lyrics window and
    // show the wrong buttons.
    SettingTimes = true;
    Load();
    show();
    // The box holds LF only, so the file's own kind of line end is remembered here for
    // cmdSave_Click to restore.
    lineEnds_ = LineEndsOf(read.V2.Lyrics);
    Lyrics_->SetText(read.V2.Lyrics);
    // The player starts its current entry again from the start; the file is
    // put at the end of its playlist, where the tests find it.
    WinampStop();
    WinampEnqueue(Path);
    WinampPlay();
}

void frmLyrics::cmdSetIt_Click()
{
    const QString stamp = TimeStamp(WholeSeconds(time_.CurrentPlayingTime().Position));
    // With several lines selected, the position passed is the start of the selection.
    const StampedLine stamped = StampLine(Lyrics_->Text(), Lyrics_->textCursor().selectionStart(), stamp);
    Lyrics_->SetText(stamped.Text);
    Lyrics_->setFocus();
    // Setting the text has reset the caret, so it is put where StampLine says.
    Lyrics_->SetCaret(stamped.Caret);
}

void frmLyrics::StartTimesTest()
{
    // Taken before the box loses its stamps; after a pause this includes the stamps added
    // meanwhile.
    kept_ = Lyrics_->Text();
    const TimedLyrics parsed = ParseTimeTags(kept_);
    // The spans count characters of parsed.Text, so the box must show exactly that text while they
    // are in use. Here the map is replaced, not merged.
    lines_ = parsed.Lines;
    Lyrics_->SetText(parsed.Text);
    setHighlighting(!lines_.isEmpty());
    WinampEnqueue(Path);
    WinampPlay();
    Lyrics_->setFocus();
}

void frmLyrics::cmdTest_Click()
{
    switch (state_) {
    case TimesState::Editing:
        state_ = TimesState::Testing;
        showState();
        FindWinamp();
        WinampStop();
        StartTimesTest();
        return;
    case TimesState::Testing:
        // Only a running test has the plain text in the box; both ways of stopping then share the
        // steps below the switch.
        Lyrics_->SetText(kept_);
        break;
    case TimesState::Paused:
        // The box holds the stamped text, with what was stamped during the pause.
        break;
    }
    state_ = TimesState::Editing;
    setHighlighting(false);
    lines_.clear();
    showState();
}

void frmLyrics::cmdPause_Click()
{
    switch (state_) {
    case TimesState::Editing:
        return;
    case TimesState::Testing:
        state_ = TimesState::Paused;
        showState();
        FindWinamp();
        WinampPause();
        Lyrics_->SetText(kept_);
        // The spans fit the plain text, so selecting by them in the stamped text would mark the
        // wrong characters.
        setHighlighting(false);
        return;
    case TimesState::Paused:
        state_ = TimesState::Testing;
        showState();
        FindWinamp();
        StartTimesTest();
        return;
    }
}

QString frmLyrics::stampedText() const
{
    // Saving the box's text during a test would write lyrics without their times.
    return state_ == TimesState::Testing ? kept_ : Lyrics_->Text();
}

WriteResult frmLyrics::cmdSave_Click()
{
    // The tags are read again at each save, so the other fields come from the file as it is now
    // and only the lyrics are replaced.
    const TagRead read = ReadMP3Info(Path, false);
    ID3v1Info v1 = read.V1;
    ID3v2Info v2 = read.V2;
    v2.Lyrics = WithLineEnds(stampedText(), lineEnds_);
    // Set before the write because events run during it: closeEvent then refuses to close, and the
    // disabled button prevents a second save inside the first.
    saving_ = true;
    cmdSave_->setEnabled(false);
    const WriteResult result = writing_.Write(v1, v2, read.V2, read, Path, true, true);
    cmdSave_->setEnabled(true);
    saving_ = false;
    return result;
}

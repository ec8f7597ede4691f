#include "catalogue/ui/catalogue_player.h"

#include <QApplication>
#include <QLabel>
#include <QScopedValueRollback>

#include "catalogue/ui/catalogue_tag_editor.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/played_list.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/player/player.h"
#include "platform/shell.h"
#include "shell/app_settings.h"
#include "shell/maker.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/ui/frmControls.h"
#include "shell/winamp.h"
#include "tags/mp3info.h"
#include "tags/ui/frmLyrics.h"

namespace {

const QString kNoTime = QStringLiteral("00:00 / 00:00");
const QString kSongControls = QStringLiteral("submnuSongControls");
const QString kShowLyrics = QStringLiteral("submnuShowLyricsCurrentSong");

QString message(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("Messages"), QLatin1String(key), QLatin1String(english));
}

// The player's panel in the language in use; the lookup trims, so the
// blanks around the words are the code's.
QString panelText(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("Status"), QLatin1String(key), QLatin1String(english));
}

QString songText(const TagRead &tags)
{
    return panelText("Playing", "Playing:") + QStringLiteral("  ") + tags.V2.Artist + QStringLiteral(" - ") + tags.V2.Title;
}

} // namespace

CataloguePlayer::CataloguePlayer(frmMain &window, platform::MonotonicClock &clock)
    : window_(window), clock_(clock), writing_(CatalogueTagWriting(window))
{
    tmr_Playing.setInterval(kPollMs);
    connect(&tmr_Playing, &QTimer::timeout, this, &CataloguePlayer::tmr_Playing_Timer);
    tmrRefreshList.setInterval(kRefreshListMs);
    connect(&tmrRefreshList, &QTimer::timeout, this, &CataloguePlayer::tmrRefreshList_Timer);
    tmrRefreshList.start();

    CommandRegistry &commands = window.Commands();
    commands.setHandler(kSongControls, [this] { submnuSongControls_Click(); });
    commands.setHandler(kShowLyrics, [this] { submnuShowLyricsCurrentSong_Click(); });
}

CataloguePlayer::~CataloguePlayer()
{
    window_.Commands().setHandler(kSongControls, {});
    window_.Commands().setHandler(kShowLyrics, {});
    // The windows that ask this object for the playing time go before it.
    delete controls_.data();
    for (frmLyrics *lyrics : window_.findChildren<frmLyrics *>(Qt::FindDirectChildrenOnly))
        delete lyrics;
}

// ---- playing and adding ------------------------------------------------------

bool CataloguePlayer::playerReady()
{
    if (FindWinamp())
        return true;
    const QString program = WinampExePath();
    if (program.isEmpty() || !platform::shell().startProgram(program, {})) {
        platform::MsgBox(message("PlayerNotFound",
                                 "No player could be started to play MP3 files. Install Audacious and try again."),
                         platform::vbOKOnly | platform::vbExclamation);
        return false;
    }
    // The window keeps painting while the player comes up; a second request
    // made meanwhile finds this one busy and is ignored.
    platform::BusyCursor hourglass;
    if (platform::waitUntil(clock_, platform::player::kStartWaitMs, kStartLookMs, [] { return FindWinamp(); }))
        return true;
    platform::MsgBox(message("PlayerNotAnswering", "The player was started but did not answer within $Seconds$ seconds.")
                         .replace(QStringLiteral("$Seconds$"), QString::number(platform::player::kStartWaitMs / 1000)),
                     platform::vbOKOnly | platform::vbExclamation);
    return false;
}

std::optional<QString> CataloguePlayer::reachableFile(const QString &File, PlayedList &LV)
{
    const std::optional<QString> label = LV.SelectedCell(QStringLiteral("Label"));
    if (FileExists(File)) {
        if (label && !label->isEmpty())
            discs_.noteCarrier(File);
        return File;
    }
    // A file on no catalogued disc goes to the player, which says whether it
    // can play it; a playlist's entries have no "Label" cell.
    if (!label)
        return File;
    const std::optional<QString> volume = CatalogueDiscLabel(window_.ADO(), File);
    if (!volume)
        return File;
    if (std::optional<QString> moved = discs_.find(*volume, File))
        return moved;

    QString text = message("RemovableDiskNotReady", "You have to insert the $DiskType$ labeled '$Label$' to play this MP3.");
    const QString type = discs_.lastDriveType(*volume);
    if (type.isEmpty())
        text.replace(QStringLiteral("$DiskType$ "), QString());
    text.replace(QStringLiteral("$DiskType$"), type).replace(QStringLiteral("$Label$"), *label);
    platform::MsgBox(text, platform::vbOKOnly);
    return std::nullopt;
}

void CataloguePlayer::tellRefused(const QString &file)
{
    platform::MsgBox(message("PlayerRefusedFile", "The player could not open the file '$File$'.")
                         .replace(QStringLiteral("$File$"), file),
                     platform::vbOKOnly | platform::vbExclamation);
}

void CataloguePlayer::request(const QString &File, PlayedList &LV, const std::function<void(const QString &)> &act)
{
    if (busy_)
        return;
    const QScopedValueRollback<bool> busy(busy_, true);
    if (!playerReady())
        return;
    if (const std::optional<QString> file = reachableFile(File, LV))
        act(*file);
    LV.ShowWebInfo();
}

void CataloguePlayer::PlayMP3(const QString &File, PlayedList &LV)
{
    request(File, LV, [this](const QString &file) {
        int position = WinampIndexOf(file);
        if (position < 0) {
            // A refused file leaves the player as it was: no other entry is
            // selected or played in its place.
            if (WinampEnqueue(file) != 1) {
                tellRefused(file);
                return;
            }
            position = WinampListLength() - 1;
        }
        if (WinampPlayState() == 1)
            WinampStop();
        WinampSetListPos(position);
        WinampPlay();
    });
}

void CataloguePlayer::AddToPlayList(const QString &File, PlayedList &LV)
{
    request(File, LV, [this](const QString &file) {
        const int position = WinampIndexOf(file);
        if (position >= 0) {
            // The entry becomes the current one while the player is stopped;
            // a player that plays would switch to it, and adding neither
            // starts nor stops a song.
            if (WinampPlayState() == 0)
                WinampSetListPos(position);
        } else if (WinampEnqueue(file) == 1) {
            tmrRefreshList_Timer();
        } else {
            tellRefused(file);
        }
    });
}

void CataloguePlayer::tmrRefreshList_Timer()
{
    // The player replaces the file whole, so it is not deleted first: a
    // player that cannot write it leaves the last list in place.
    if (FindWinamp())
        WinampWritePlaylist();
}

PlayingTime CataloguePlayer::CurrentPlayingTime()
{
    return PlayerPlayingTime().CurrentPlayingTime();
}

// ---- the poll -----------------------------------------------------------------

void CataloguePlayer::tmr_Playing_Timer()
{
    if (ticking_)
        return;
    const QScopedValueRollback<bool> ticking(ticking_, true);
    if (window_.Settings().ShowLyricsAutomatically)
        followPlayer();
    // "Blank" is left to the parts that write there (the list's item count,
    // a scan's progress): emptying it on every tick would wipe them out.
    setPanel("About", QString(maker::kAuthor));
}

void CataloguePlayer::followPlayer()
{
    // Another part wrote the panel (a scan shows the file it adds there):
    // what the poll showed is gone, and is shown again.
    if (QLabel *panel = window_.Panel(QStringLiteral("Playing")); panel && panel->text() != shownText_) {
        notPlayingShown_ = false;
        pausedShown_ = false;
    }
    if (!FindWinamp()) {
        window_.SetTransportButtons(0);
        // Shown again after a change of language, too.
        if (!notPlayingShown_ || pausedShown_ || shownSong_ != panelText("NotPlaying", "Not Playing..."))
            showNotPlaying();
        return;
    }
    switch (WinampPlayState()) {
    case 1:
        followPlayingSong();
        break;
    case 3:
        window_.SetTransportButtons(4);
        if (!pausedShown_) {
            pausedShown_ = true;
            showPlaying();
        }
        break;
    default:
        window_.SetTransportButtons(1);
        showNotPlaying();
        break;
    }
}

void CataloguePlayer::followPlayingSong()
{
    const QString F = WinampCurrentFile();
    if (F != LastPlayingFile_) {
        const TagRead tags = ReadMP3Info(F, true);
        if (tags.V2.Lyrics.isEmpty())
            unloadLyrics();
        else
            openLyrics(tags.V2.Lyrics);
        shownSong_ = songText(tags);
        notPlayingShown_ = false;
        pausedShown_ = false;
        showPlaying();
    } else {
        // The same song again after a stop: its text comes back.
        if (notPlayingShown_) {
            shownSong_ = songText(ReadMP3Info(F, true));
            notPlayingShown_ = false;
        }
        pausedShown_ = false;
        showPlaying();
        setPanel("PlayingStatus", GetPlayingTimeStatus());
    }
    window_.SetTransportButtons(2);
    LastPlayingFile_ = F;
}

void CataloguePlayer::showNotPlaying()
{
    shownSong_ = panelText("NotPlaying", "Not Playing...");
    notPlayingShown_ = true;
    pausedShown_ = false;
    showPlaying();
    setPanel("PlayingStatus", kNoTime);
}

void CataloguePlayer::showPlaying()
{
    shownText_ = pausedShown_ ? shownSong_ + u' ' + panelText("Paused", "(paused)") : shownSong_;
    setPanel("Playing", shownText_);
}

void CataloguePlayer::setPanel(const char *key, const QString &text)
{
    if (QLabel *panel = window_.Panel(QLatin1String(key)))
        panel->setText(text);
}

// ---- lyrics and song controls ----------------------------------------------

void CataloguePlayer::openLyrics(const QString &lyrics)
{
    unloadLyrics();
    // A window cannot come up while a modal one holds the user; the song's
    // lyrics are then not shown, and no hidden window stays loaded.
    if (QApplication::activeModalWidget())
        return;
    auto *window = new frmLyrics(*this, writing_, &window_);
    // Owned by the catalogue window (a dialog's place on the desktop, with
    // the frame of a window): it stays above that window.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint);
    window->SetLyrics(lyrics);
    window->show();
}

void CataloguePlayer::unloadLyrics()
{
    if (frmLyrics *window = LoadedLyricsWindow())
        window->close();
}

void CataloguePlayer::submnuSongControls_Click()
{
    if (!controls_) {
        controls_ = new frmControls(*this, &window_);
        connect(&window_, &frmMain::transportStateChanged, controls_.data(), &frmControls::BStatus);
    }
    controls_->show();
    controls_->raise();
    controls_->activateWindow();
}

void CataloguePlayer::submnuShowLyricsCurrentSong_Click()
{
    if (!FindWinamp()) {
        platform::MsgBox(QStringLiteral("Winamp is not running"), platform::vbOKOnly);
        return;
    }
    const int state = WinampPlayState();
    if (state != 1 && state != 3) {
        platform::MsgBox(QStringLiteral("No song is playing"), platform::vbOKOnly);
        return;
    }
    const TagRead tags = ReadMP3Info(WinampCurrentFile(), true);
    if (tags.V2.Lyrics.isEmpty()) {
        platform::MsgBox(QStringLiteral("The lyrics for that song weren't found"), platform::vbOKOnly);
        unloadLyrics();
        return;
    }
    // An open lyrics window keeps its text and comes to the front.
    if (frmLyrics *open = LoadedLyricsWindow()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    openLyrics(tags.V2.Lyrics);
}

/*
 * Fills icon lists whose positions callers may store. IconList::append keeps the icons, the keys
 * and the key index in step, and SuiteMenuImages runs a fixed table through it, choosing a picture
 * for each row from a special source, the desktop theme or the widget style. As the table's keys
 * are distinct, a row's place in the table is its position in the list.
 */
#include "shell/ui/icon_list.h"

#include <QApplication>
#include <QStyle>

#include "shell/ui/icons.h"

int IconList::append(const QString &key, const QIcon &icon)
{
    // A known key returns its old position and the new icon is dropped, so positions already
    // handed out stay valid.
    if (const auto it = index_.constFind(key); it != index_.constEnd())
        return *it;
    icons_.append(icon);
    keys_.append(key);
    // Taken after the append, so the first image gets 0.
    const int at = int(icons_.size()) - 1;
    index_.insert(key, at);
    return at;
}

namespace {

// One row of the table. A null theme skips the theme lookup; the two rows that have it, MP3 and
// Program, get their icons by key instead.
struct Picture {
    const char *key;
    const char *theme; // freedesktop icon name
    QStyle::StandardPixmap fallback;
};

// The order is kept: callers store positions (0 the tick, 4 the program).
const Picture kPictures[] = {
    {"Tick", "object-select", QStyle::SP_DialogApplyButton},
    {"MP3", nullptr, QStyle::SP_FileIcon},
    {"Open", "folder-open", QStyle::SP_DirOpenIcon},
    {"Add", "list-add", QStyle::SP_FileDialogNewFolder},
    {"Program", nullptr, QStyle::SP_MediaVolume},
    {"Remove", "list-remove", QStyle::SP_TrashIcon},
    {"TechSupport", "help-faq", QStyle::SP_MessageBoxQuestion},
    {"Rename", "edit-rename", QStyle::SP_FileLinkIcon},
    {"Search", "edit-find", QStyle::SP_FileDialogContentsView},
    {"FileInfo", "document-properties", QStyle::SP_FileDialogInfoView},
    {"DuplicateMP3", "edit-copy", QStyle::SP_FileDialogDetailedView},
    {"VerCheck", "software-update-available", QStyle::SP_BrowserReload},
    {"Tip", "dialog-information", QStyle::SP_MessageBoxInformation},
    {"TreeView", "view-refresh", QStyle::SP_BrowserReload},
    {"PlayList", "view-media-playlist", QStyle::SP_FileDialogListView},
    {"Help", "help-browser", QStyle::SP_DialogHelpButton},
    {"Lyrics", "format-justify-left", QStyle::SP_FileDialogDetailedView},
    {"Export", "document-save-as", QStyle::SP_DialogSaveButton},
    {"Controls", "multimedia-player", QStyle::SP_MediaVolume},
    {"Exit", "application-exit", QStyle::SP_DialogCloseButton},
    {"Play", "media-playback-start", QStyle::SP_MediaPlay},
    {"Pause", "media-playback-pause", QStyle::SP_MediaPause},
    {"Stop", "media-playback-stop", QStyle::SP_MediaStop},
    {"ctlPrev", "media-skip-backward", QStyle::SP_MediaSkipBackward},
    {"ctlPlay", "media-playback-start", QStyle::SP_MediaPlay},
    {"ctlPause", "media-playback-pause", QStyle::SP_MediaPause},
    {"ctlStop", "media-playback-stop", QStyle::SP_MediaStop},
    {"ctlNext", "media-skip-forward", QStyle::SP_MediaSkipForward},
};

} // namespace

// Needs a running QApplication, as the icons and the style come from it.
IconList SuiteMenuImages(const QIcon &programIcon)
{
    IconList list;
    QStyle *style = QApplication::style();
    for (const Picture &p : kPictures) {
        const QString key = QString::fromLatin1(p.key);
        QIcon icon;
        if (key == QLatin1String("MP3"))
            icon = FileTypeIcon(QStringLiteral(".mp3"));
        else if (key == QLatin1String("Program"))
            icon = programIcon;
        else if (p.theme)
            icon = QIcon::fromTheme(QString::fromLatin1(p.theme));
        // Catches a theme without the icon as well as a null program icon passed in.
        if (icon.isNull() && style)
            icon = style->standardIcon(p.fallback);
        // Added even if still null: leaving a row out would move the later ones down by one.
        list.append(key, icon);
    }
    return list;
}

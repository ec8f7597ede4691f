// The skin window's menu (playing, the skins, the about box, quitting) and
// the switch from one skin to another.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <memory>

#include "browser/browser_icon.h"
#include "browser/browser_player.h"
#include "browser/browser_settings.h"
#include "browser/browser_state.h"
#include "browser/frmbrowser.h"
#include "browser/frmskin.h"
#include "browser/skin_files.h"
#include "browser/skin_picture.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "shell/translation.h"
#include "shell/ui/clogo.h"
#include "shell/ui/icon_popup_menu.h"
#include "shell/ui/media_icons.h"
#include "shell/winamp.h"

namespace browser {

namespace {

constexpr int kSideBarWidth = 17; // pixels
// ShowPopupMenu restores the item list under the name that buildMenu stored it with, so both must
// use this constant.
const QString kPopName = QStringLiteral("Pop");
// Marks the keys of skin entries: the archive "Blue.wsz" gets the key "Sk_Blue.wsz", and cp_Click
// strips the prefix to get the file name back. It also keeps a file name from matching a command
// key such as "Quit".
const QString kSkinKeyPrefix = QStringLiteral("Sk_");

QString text(const char *section, const char *key, const char *english)
{
    return GetTranslation(QLatin1String(section), QLatin1String(key), QLatin1String(english));
}

} // namespace

// Works in a fixed order: the icons first, because AddMenuItem looks them up by key, then the side
// bar, then the items, and last the copy stored under kPopName. The Skins folder is read here and
// not when the menu opens, so the list shows the archives found at this moment.
void frmSkin::buildMenu()
{
    mns_.append(QStringLiteral("Play"), MediaIconFor(MediaIcon::Play));
    mns_.append(QStringLiteral("Pause"), MediaIconFor(MediaIcon::Pause));
    mns_.append(QStringLiteral("Stop"), MediaIconFor(MediaIcon::Stop));
    QIcon quit = QIcon::fromTheme(QStringLiteral("application-exit"));
    // An icon theme need not have this icon; fromTheme then gives a null icon and the style's
    // close button stands in.
    if (quit.isNull())
        quit = QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
    mns_.append(QStringLiteral("Quit"), quit);
    mns_.append(QStringLiteral("Program"), BrowserIcon());
    setWindowIcon(BrowserIcon());

    // The side bar: black at the bottom, blue at the top, the window's name and picture.
    sideBar_ = std::make_unique<cLogo>();
    QFont sideFont(QStringLiteral("Arial"));
    sideFont.setPointSizeF(9.75);
    sideFont.setBold(true);
    sideBar_->setFont(sideFont);
    sideBar_->setStartColor(Qt::black);
    sideBar_->setEndColor(QColor(0, 0, 0xFF));
    sideBar_->setCaption(kWindowTitle);
    sideBar_->setImageList(&mns_);
    // Counted from 0, this is "Program", the fifth icon appended above. An icon inserted before it
    // would shift the index.
    sideBar_->setIconIndex(4);

    cp_ = new IconPopupMenu(this, &mns_, this);
    // The menu gets a plain pointer while sideBar_ keeps ownership, so the side bar must live as
    // long as the menu uses it.
    cp_->setSideBar(sideBar_.get(), kSideBarWidth);
    connect(cp_, &IconPopupMenu::Click, this, &frmSkin::cp_Click);
    cp_->Clear();
    // Key "fOptions", like "SkinGroup", "Skins", "Sep" and "Browser" below, has no branch in
    // cp_Click, so choosing such an item does nothing. "SkinGroup" and "Skins" do not count as
    // skin entries either, since they lack the underscore of "Sk_".
    AddMenuItem(QStringLiteral("-") + text("PopUpMenu", "ControlOptions", "Control Options"),
                QStringLiteral("fOptions"), true, {}, -1);
    AddMenuItem(text("PopUpMenu", "PlaySong", "&Play Song"), QStringLiteral("Play"), true, QStringLiteral("Play"), -1);
    AddMenuItem(text("PopUpMenu", "PauseSong", "Pa&use Song"), QStringLiteral("Pause"), true, QStringLiteral("Pause"),
                -1);
    AddMenuItem(text("PopUpMenu", "StopSong", "&Stop Song"), QStringLiteral("Stop"), true, QStringLiteral("Stop"), -1);
    AddMenuItem(QStringLiteral("-") + text("Skin", "Skins", "Skins"), QStringLiteral("SkinGroup"), true, {}, -1);
    // The returned index is the parent of the entries that follow, which puts them in the submenu.
    const int skins = AddMenuItem(QStringLiteral("Skins"), QStringLiteral("Skins"), true, {}, -1);
    AddMenuItem(text("Skin", "SetWinampsSkin", "Set Winamp's skin"), QStringLiteral("SetWinamp"), true, {}, skins);
    AddMenuItem(text("Skin", "UseWinampsSkin", "Use Winamp's skin"), QStringLiteral("UseWinamp"), true, {}, skins);
    AddMenuItem(QStringLiteral("-"), QStringLiteral("Sep"), true, {}, skins);
    // SkinArchiveNames returns only names that end in the extension, in any letter case, so
    // cutting by length works for "Blue.WSZ" too and shows "Blue". The key keeps the whole file
    // name, because UnpackSkin needs it to find the archive.
    for (const QString &file : SkinArchiveNames())
        AddMenuItem(file.left(file.size() - kSkinArchiveExtension.size()), kSkinKeyPrefix + file, true, {}, skins);
    AddMenuItem(QStringLiteral("-Browser"), QStringLiteral("Browser"), true, {}, -1);
    AddMenuItem(text("OptionMenus", "About", "About"), QStringLiteral("About"), true, {}, -1);
    AddMenuItem(text("OptionMenus", "Exit", "&Quit"), QStringLiteral("Quit"), true, QStringLiteral("Quit"), -1);
    cp_->Store(kPopName);
}

// Returns the index of the new item, which later calls can pass as ParentIndex. A ParentIndex of
// -1 means the top level and is handed to AddItem as 0; an empty IconKey gives icon -1, for none.
int frmSkin::AddMenuItem(const QString &Caption, const QString &Key, bool Enabled, const QString &IconKey,
                         int ParentIndex)
{
    const int icon = IconKey.isEmpty() ? -1 : mns_.indexOf(IconKey);
    return cp_->AddItem(Caption, Key, icon, Enabled, ParentIndex == -1 ? 0 : ParentIndex);
}

QStringList frmSkin::menuKeys() const
{
    // Items are numbered from 1 to ItemCount() inclusive, as cp_Click's ItemNumber is.
    QStringList keys;
    for (int i = 1; i <= cp_->ItemCount(); ++i)
        keys.append(cp_->ItemKey(i));
    return keys;
}

// Measures a throwaway menu made from the current items, then paints the side bar into picSideBar_
// at that height. It has to run after the items are in place and before the menu is shown.
void frmSkin::LogoDraw()
{
    // The side bar is as high as the top-level items together.
    std::unique_ptr<QMenu> menu(cp_->CreateMenu());
    // The heights depend on the style and font, so the menu is polished and laid out before its
    // action rectangles are read.
    menu->ensurePolished();
    menu->adjustSize();
    int height = 0;
    for (const QAction *a : menu->actions())
        height += menu->actionGeometry(const_cast<QAction *>(a)).height();
    // A QImage of height 0 is null and cannot be painted on, so a menu without items still gets
    // one row.
    picSideBar_ = QImage(kSideBarWidth, std::max(1, height), QImage::Format_RGB32);
    sideBar_->setDrawingObject(&picSideBar_);
    sideBar_->Draw();
    // Detached again, so that the side bar holds no pointer to the picture between calls.
    sideBar_->setDrawingObject(nullptr);
}

// X and Y are screen pixels. When either one is -1 the pointer's position replaces both, so (-1,
// 200) opens at the pointer and not at height 200. Returns what the menu's Show gives.
QString frmSkin::ShowPopupMenu(double X, double Y)
{
    const QPoint at = X == -1 || Y == -1 ? QCursor::pos() : QPoint(qRound(X), qRound(Y));
    // Restored before LogoDraw, which measures the items the menu holds at that time.
    cp_->Restore(kPopName);
    LogoDraw();
    // Opened at the pointer: its place relative to the window, in twips.
    const QPoint local = at - geometry().topLeft();
    return cp_->Show(QPoint(int(platform::twipsFromPixels(local.x())), int(platform::twipsFromPixels(local.y()))));
}

// Chooses by key and not by caption, so translated captions do not matter. Both ways of changing
// the skin are handed to whenIdle instead of running inside the click handler.
void frmSkin::cp_Click(int ItemNumber)
{
    const QString key = cp_->ItemKey(ItemNumber);
    if (key == u"Quit") {
        quitSoon();
    } else if (key == u"Play") {
        // With no file selected in the catalogue there is no path, and nothing is played.
        if (const std::optional<QString> path = CatalogueWindow()->SelectedFilePath())
            PlayMP3(*path);
    } else if (key == u"Pause") {
        WinampPause();
    } else if (key == u"Stop") {
        WinampStop();
    } else if (key == u"About") {
        if (hooks_.ShowAbout)
            hooks_.ShowAbout();
    } else if (key == u"UseWinamp") {
        // An empty name asks ChangeSkin for whatever skin the player's settings name.
        whenIdle([this] { ChangeSkin(QString()); });
    } else if (key == u"SetWinamp") {
        WritePlayerSkin(state_.CurrentSkin);
    } else if (key.startsWith(kSkinKeyPrefix)) {
        piece(SkinPiece::Menu).hide();
        // The name is captured by value, because `key` is gone when the deferred call runs.
        whenIdle([this, name = key.mid(kSkinKeyPrefix.size())] { ChangeSkin(name); });
    }
}

void frmSkin::PlayMP3(const QString &File)
{
    player_.PlayMP3(File);
}

// Everything that can be refused comes first: the name is settled, the archive unpacked into a
// staging folder and the pictures loaded. Only then are the stored setting, state_ and the
// pictures replaced, so an early return leaves the skin in use untouched. An empty Name means the
// player's own skin, or the built-in one when the player names none.
void frmSkin::ChangeSkin(QString Name)
{
    // A switch asked for while this one loads the catalogue window waits for it.
    if (changingSkin_) {
        whenIdle([this, Name] { ChangeSkin(Name); });
        return;
    }
    // Resets the flag on every way out, the early returns included; otherwise one refused skin
    // would keep later switches waiting for good.
    const QScopedValueRollback<bool> changing(changingSkin_, true);
    // Recorded before Name is overwritten, because the settings step below must still know whether
    // a skin was named or the player's was followed.
    const bool playerSkin = Name.isEmpty();
    if (playerSkin)
        Name = ReadPlayerSkin();

    // The skin is unpacked beside the one in use, which stays whole until the new one is taken.
    std::unique_ptr<QTemporaryDir> staged;
    bool builtIn = false;
    if (!Name.isEmpty()) {
        UnpackedSkin unpacked = UnpackSkin(Name);
        // An archive that is not there, is no ZIP archive or holds more than a
        // skin may is one fault: one message, and the skin in use stays.
        if (unpacked.outcome != UnpackedSkin::Unpacked) {
            platform::MsgBox(text("Skin", "BadArchive", "This skin archive cannot be used."),
                             platform::vbOKOnly | platform::vbExclamation);
            return;
        }
        staged = std::move(unpacked.folder);
    } else {
        // The player names no skin: the built-in one.
        staged = NewSkinFolder();
        builtIn = staged->isValid() && WriteDefaultSkinFiles(staged->path());
    }

    QImage frame;
    QImage pledit;
    bool refused = false;
    // The built-in skin has only its text files in the folder; its pictures come from the
    // program's resources.
    if (builtIn) {
        frame = QImage(QStringLiteral(":/skin/mb.bmp"));
        pledit = QImage(QStringLiteral(":/skin/pledit.bmp"));
    } else {
        const QString folder = staged->path();
        // The frame picture is required. The null image passed as the substitute lets a missing
        // picture be recognised.
        frame = skinPicture(folder, kFrameBitmap, QImage());
        if (frame.isNull()) {
            platform::MsgBox(text("Skin", "NoBrowserImages", "This skin has no Browser's images."), platform::vbOKOnly);
            // Not returned at once, so a skin that lacks both pictures shows both messages before
            // it is dropped.
            refused = true;
        }
        pledit = skinPicture(folder, kPleditBitmap, QImage());
        if (pledit.isNull()) {
            platform::MsgBox(text("Skin", "NoPlayListImages", "This skin has no PlayList's images."),
                             platform::vbOKOnly);
            // This picture is optional: the skin is still taken, with the playlist picture already
            // in use.
            pledit = pctPledit_;
        }
    }
    if (refused)
        return;

    // When the player is followed no name is stored, even if one was just read from its settings;
    // storing it would pin the choice to that skin.
    if (playerSkin)
        platform::settings::remove(kProgram, prefs::kPreferences, kSkin);
    else
        platform::settings::save(kProgram, prefs::kPreferences, kSkin, Name);
    state_.CurrentSkin = Name;
    // This deletes the former skin's folder. The new pictures are already loaded, and the steps
    // below find the new folder in place.
    state_.skinFolder.replaceWith(std::move(staged));
    pctOrig_ = frame.convertToFormat(QImage::Format_RGB32);
    pctPledit_ = pledit.convertToFormat(QImage::Format_RGB32);
    UnloadCatalogueWindow();
    LoadSkin();
    FitCatalogueWindow();
}

} // namespace browser

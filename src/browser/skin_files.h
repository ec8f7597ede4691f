#pragma once
// Where skins are: the player folder's "Skins" folder of ".wsz" archives and
// its settings file "winamp.ini" ([Winamp] skin names the player's skin), and
// the four members Browser takes from an archive. Every one of these is found
// in any letter case, as the player's own files were, through findFileNoCase.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace browser {

inline const QString kFrameBitmap = QStringLiteral("mb.bmp");
inline const QString kPleditBitmap = QStringLiteral("pledit.bmp");
inline const QString kViscolorText = QStringLiteral("viscolor.txt");
inline const QString kPleditText = QStringLiteral("pledit.txt");
inline const QString kSkinsFolder = QStringLiteral("Skins");
inline const QString kPlayerSettingsFile = QStringLiteral("winamp.ini");
inline const QString kSkinArchiveExtension = QStringLiteral(".wsz");

// The entry `name` of `folder` ("/" joins them): the one spelt exactly so when
// there is one, else the first, in name order, that differs only in letter
// case; `folder` + "/" + `name` when there is none, so that a write creates it.
QString findFileNoCase(const QString &folder, const QString &name);
// Whether findFileNoCase found an entry that exists.
bool existsNoCase(const QString &folder, const QString &name);

// The default skin's text files, byte for byte (CR LF line ends).
QByteArray DefaultViscolorText();
QByteArray DefaultPleditText();
// Writes both into `folder`; false when one could not be written.
bool WriteDefaultSkinFiles(const QString &folder);

// The player folder (WinampFolder), without its trailing "/"; empty when no
// player is registered.
QString PlayerFolder();
// The player's settings file and the skin it names ("" for none).
QString PlayerSettingsFile();
QString ReadPlayerSkin();
bool WritePlayerSkin(const QString &name);
// The archive of a skin name: its path when it is a plain file name (no
// folder separator) of an archive that exists; empty otherwise.
QString SkinArchivePath(const QString &name);
// The file names of the ".wsz" archives (any letter case) in the Skins folder,
// in name order without regard to case.
QStringList SkinArchiveNames();

} // namespace browser

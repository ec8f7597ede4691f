#pragma once
// The main program's settings: every section, key, default and stored form,
// and AppSettings, the copy of the ones in use. They are stored under the name
// "Tunedeck" whatever the executable is called, so the companion programs find
// them. Flags are stored as "1"/"0"; sizes and positions as whole twips.
#include <QLatin1String>
#include <QString>
#include <array>

namespace prefs {

inline constexpr QLatin1String kProgram("Tunedeck");

inline constexpr QLatin1String kPreferences("Preferences");
inline constexpr QLatin1String kLastSafeConfiguration("Last Safe Configuration");
inline constexpr QLatin1String kWindowsSize("Windows Size");

// Section "Preferences".
inline constexpr QLatin1String kLanguage("Language");
inline constexpr QLatin1String kInitialTVWidth("Initial TV Width"); // also in "Last Safe Configuration"
inline constexpr QLatin1String kMP3Directory("MP3 Directory");
inline constexpr QLatin1String kBackUpFiles("Back Up Files");
inline constexpr QLatin1String kUpdateDBAfterEditing("Update DB after editing");
inline constexpr QLatin1String kShowLyricsAutomatically("Show Lyrics automatically");
inline constexpr QLatin1String kDeleteBeforeAppend("Delete Before Append");
inline constexpr QLatin1String kWebStyle("WebStyle");
inline constexpr QLatin1String kAutoCheckNewerVersion("AutoCheckNewerVersion");
inline constexpr QLatin1String kRefreshAtStartUp("RefreshAtStartUp");
inline constexpr QLatin1String kShowTipsAtStartup("Show Tips at Startup");
inline constexpr QLatin1String kLoadPrefix("Load "); // followed by a grouping field name
// The window placement, in "Preferences" and "Last Safe Configuration".
inline constexpr QLatin1String kLeft("Left");
inline constexpr QLatin1String kTop("Top");
inline constexpr QLatin1String kWidth("Width");
inline constexpr QLatin1String kHeight("Height");
// Section "Windows Size".
inline constexpr QLatin1String kInitialTreeViewWidth("Initial TreeView Width");

inline constexpr int kDefaultInitialTVWidth = 3000;
inline constexpr int kDefaultLeft = 45;
inline constexpr int kDefaultTop = 465;
inline constexpr int kDefaultWidth = 12000;
inline constexpr int kDefaultHeight = 7350;
// The language menu's item that stands for the built-in texts.
inline constexpr QLatin1String kEnglish("English");
inline constexpr QLatin1String kLanguageExtension(".wlg");

// The MP3 folder before one is chosen: the user's home folder, the root of
// the user's own files, as the system drive's root was.
QString DefaultMP3Directory();

} // namespace prefs

// Flags and whole numbers as the settings store them. A text that does not
// convert reads as the default: a flag is on for any non-zero number (or
// "True"), off for zero (or "False"); a whole number is a decimal number in
// the 32-bit range, rounded.
bool ToFlag(const QString &text, bool defaultValue);
qint32 ToWhole(const QString &text, qint32 defaultValue);
QString FlagText(bool on);

// Reading and writing a program's settings (`program` as the store names it).
bool GetFlag(const QString &program, const QString &section, const QString &key, bool defaultValue);
qint32 GetWhole(const QString &program, const QString &section, const QString &key, qint32 defaultValue);
bool SaveFlag(const QString &program, const QString &section, const QString &key, bool on);
bool SaveWhole(const QString &program, const QString &section, const QString &key, qint32 value);

// The main program's settings in use.
struct AppSettings {
    static constexpr int kGroups = 10;

    QString MP3Directory;
    qint32 InitialTVWidth = prefs::kDefaultInitialTVWidth;
    bool BackUpFiles = true;
    bool UpdateDBAfterEditing = true;
    bool ShowLyricsAutomatically = true;
    bool DeleteBeforeAppend = false;
    bool AutoCheck = false;
    // Grouping field names 0 to 8; index 9 is empty and its grouping always on.
    std::array<QString, kGroups> GroupFields;
    std::array<bool, kGroups> LoadGroup{};
    // The language file in use: the program folder, "/" and the "Language" value.
    QString LanguageFilePath;
};

// The grouping field names, in the order of the tree.
std::array<QString, AppSettings::kGroups> GroupFieldNames();
// Every member from the store, with the defaults for what is absent.
AppSettings ReadAppSettings();

// Main program settings that live outside AppSettings.
bool WebStyleSetting();
bool RefreshAtStartUpSetting();
bool ShowTipsAtStartupSetting();

struct WindowPlacement {
    qint32 Left = prefs::kDefaultLeft;
    qint32 Top = prefs::kDefaultTop;
    qint32 Width = prefs::kDefaultWidth;
    qint32 Height = prefs::kDefaultHeight;
    bool operator==(const WindowPlacement &) const = default;
};
// From "Preferences" or "Last Safe Configuration" of the main program, or of
// `program` (each program keeps its own placement under its own name).
WindowPlacement ReadPlacement(const QString &section);
bool SavePlacement(const QString &section, const WindowPlacement &placement);
WindowPlacement ReadPlacement(const QString &program, const QString &section);
// The same with `defaults` for the keys that are absent.
WindowPlacement ReadPlacement(const QString &program, const QString &section, const WindowPlacement &defaults);
bool SavePlacement(const QString &program, const QString &section, const WindowPlacement &placement);
// The search window's tree width: "Initial TreeView Width" in "Windows Size";
// when absent, 0.35 of the window's width, or 3180 when that is under 1000.
qint32 SearchTreeWidth(qint32 searchWindowWidth);

// The language file for a "Language" value. The value names a file in the
// program folder; a folder part in it is not followed, only its last name is.
// An empty value gives the folder itself, which is no file: built-in texts.
QString LanguageFilePathFor(const QString &languageValue);
// Stores the language chosen in the menu: its caption followed by ".wlg", or
// no value at all for "English". Returns the new language file path.
QString SaveLanguageChoice(const QString &menuCaption);

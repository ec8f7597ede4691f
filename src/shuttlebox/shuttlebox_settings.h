#pragma once
// Shuttlebox's settings, kept under the fixed name "Shuttlebox" whatever the
// executable is called, and what the start-up makes of them.
#include <QLatin1String>
#include <QString>

namespace shuttle {

inline constexpr QLatin1String kProgram("Shuttlebox");
inline constexpr QLatin1String kSourcePath("SourcePath");
inline constexpr QLatin1String kTargetPath("TargetPath");
inline constexpr QLatin1String kReList("ReList");
// A folder setting that was never saved.
inline constexpr QLatin1String kUnset("999");

// What the start-up does: move at once with the saved folders, or show the
// settings dialog.
struct StartDecision {
    QString source;
    QString target;
    bool reList = true;
    bool showSettings = false;
};
// The dialog is shown for the command line "/C" (any case, nothing around
// it), an unset source folder, or an unset target folder when Tunedeck has no
// MP3 folder either: nothing ever moves into a folder nobody chose.
StartDecision DecideStart(const QString &commandLine);

// Tunedeck's MP3 folder as it was saved, read only; empty when it never was.
QString SavedMP3Directory();
// Tunedeck's MP3 folder as Tunedeck itself takes it: the saved one, else
// Tunedeck's own default. The settings dialog offers it as the target and the
// player's playlist is rebuilt from it, so both name the one folder.
QString TunedeckMP3Directory();

// What the settings dialog shows when it opens.
struct SettingsBoxes {
    QString source; // the saved source folder, else the user's home folder
    QString target; // Tunedeck's MP3 folder
    bool reList = true;
};
SettingsBoxes ReadSettingsBoxes();
// The start folder of the folder picker for box 0 (source) or 1 (target).
QString BrowseStart(int index);
// Saves the two boxes (each given a trailing "/" unless it has one) and the
// re-list choice.
bool SaveSettings(const QString &source, const QString &target, bool reList);

} // namespace shuttle

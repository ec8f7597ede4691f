/*
 * Reads and writes the stored folders and the re-list choice, and decides from them how the
 * program starts. A missing folder is recognised by reading with kUnset as the default and
 * comparing the result. DecideStart prefers the saved target, while the dialog's target box is
 * filled from Tunedeck's folder.
 */
#include "shuttlebox/shuttlebox_settings.h"

#include "platform/settings.h"
#include "shell/app_settings.h"

namespace shuttle {
namespace {

QString preference(const QLatin1String &key, const QString &defaultValue)
{
    return platform::settings::get(kProgram, prefs::kPreferences, key, defaultValue);
}

// The text with a trailing "/" unless, blanks trimmed, it ends with one.
QString withSlash(const QString &text)
{
    // For example, "/mp3" becomes "/mp3/", while "/mp3/" is kept.
    return text.trimmed().endsWith(u'/') ? text : text + u'/';
}

} // namespace

QString SavedMP3Directory()
{
    const QString folder = platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, kUnset);
    return folder == kUnset ? QString() : folder;
}

QString TunedeckMP3Directory()
{
    const QString folder = SavedMP3Directory();
    return folder.isEmpty() ? prefs::DefaultMP3Directory() : folder;
}

StartDecision DecideStart(const QString &commandLine)
{
    StartDecision d;
    d.source = preference(kSourcePath, kUnset);
    d.target = preference(kTargetPath, kUnset);
    d.reList = ToFlag(preference(kReList, QStringLiteral("1")), true);
    // Falls back to the saved folder alone, not to the default TunedeckMP3Directory would give;
    // with neither saved, the target stays kUnset and the dialog opens.
    if (d.target == kUnset) {
        const QString mp3Folder = SavedMP3Directory();
        if (!mp3Folder.isEmpty())
            d.target = mp3Folder;
    }
    d.showSettings = commandLine.toUpper() == QLatin1String("/C") || d.source == kUnset || d.target == kUnset;
    return d;
}

SettingsBoxes ReadSettingsBoxes()
{
    SettingsBoxes boxes;
    boxes.source = BrowseStart(0);
    boxes.target = BrowseStart(1);
    boxes.reList = ToFlag(preference(kReList, QStringLiteral("1")), true);
    return boxes;
}

QString BrowseStart(int index)
{
    if (index == 0)
        return preference(kSourcePath, prefs::DefaultMP3Directory());
    return TunedeckMP3Directory();
}

bool SaveSettings(const QString &source, const QString &target, bool reList)
{
    using platform::settings::save;
    // Stops at the first value that fails; those saved before it remain stored.
    return save(kProgram, prefs::kPreferences, kSourcePath, withSlash(source))
           && save(kProgram, prefs::kPreferences, kTargetPath, withSlash(target))
           && save(kProgram, prefs::kPreferences, kReList, FlagText(reList));
}

} // namespace shuttle

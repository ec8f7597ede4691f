/*
 * Looks up Reportscope's texts in its own language section and loads its viewer's settings, mostly
 * from the main program's entries.
 */
#include "reportscope/viewer.h"

#include "platform/settings.h"
#include "shell/translation.h"

namespace reportscope {

QString ReportscopeText(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("Reportscope"), QLatin1String(key), QString::fromUtf8(english));
}

void Viewer::ReadSettings()
{
    LanguageFilePath =
        LanguageFilePathFor(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage));
    BackUpFiles = GetFlag(prefs::kProgram, prefs::kPreferences, prefs::kBackUpFiles, true);
    UpdateDBAfterEditing = GetFlag(prefs::kProgram, prefs::kPreferences, prefs::kUpdateDBAfterEditing, true);
    // The unqualified kProgram is this namespace's own constant, so the width is read apart from
    // the main program's.
    InitialTVWidth = GetWhole(kProgram, prefs::kPreferences, prefs::kInitialTVWidth, prefs::kDefaultInitialTVWidth);
}

} // namespace reportscope

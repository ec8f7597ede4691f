#include "reportscope/viewer.h"

#include "platform/settings.h"

namespace reportscope {

void Viewer::ReadSettings()
{
    LanguageFilePath =
        LanguageFilePathFor(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage));
    BackUpFiles = GetFlag(prefs::kProgram, prefs::kPreferences, prefs::kBackUpFiles, true);
    UpdateDBAfterEditing = GetFlag(prefs::kProgram, prefs::kPreferences, prefs::kUpdateDBAfterEditing, true);
    InitialTVWidth = GetWhole(kProgram, prefs::kPreferences, prefs::kInitialTVWidth, prefs::kDefaultInitialTVWidth);
}

} // namespace reportscope

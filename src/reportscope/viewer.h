#pragma once
// What Reportscope's windows share for the whole run: the database object,
// the settings read at start-up (its own under the name "Reportscope", the
// tag writer's and the language under Tunedeck's) and the tree width that
// both the report window and the mask editor lay out with.
#include <QLatin1String>
#include <QString>

#include "shell/app_settings.h"

class ADOclass;
namespace platform {
class MonotonicClock;
}

namespace reportscope {

// The name Reportscope's own settings are stored under.
inline constexpr QLatin1String kProgram("Reportscope");
inline constexpr QLatin1String kTagMask("TagMask");
// The oldest catalogue Reportscope works with.
inline constexpr QLatin1String kMinimumCatalogueVersion("1.6.11");
// The title of the report window.
inline constexpr QLatin1String kWindowTitle("Tunedeck's Reportscope");

// A text of Reportscope's own section of the language file.
QString ReportscopeText(const char *key, const char *english);

struct Viewer {
    explicit Viewer(ADOclass &ado) : ADO(ado) {}

    ADOclass &ADO;
    QString LanguageFilePath;
    bool BackUpFiles = true;
    bool UpdateDBAfterEditing = true;
    qint32 InitialTVWidth = prefs::kDefaultInitialTVWidth;
    // The clock of the tag writer's waits and of a run's report rewrites;
    // the steady clock when null.
    platform::MonotonicClock *Clock = nullptr;

    // Tunedeck's language and tag-writer settings, and Reportscope's tree width.
    void ReadSettings();
};

} // namespace reportscope

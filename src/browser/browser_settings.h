#pragma once
// Browser's own settings, kept under the program's name: the skin chosen, the
// window's placement (twips) and the tree's width. Browser reads one key of
// Tunedeck's settings, the language, and writes none of them.
#include <QLatin1String>

#include "shell/app_settings.h"

namespace browser {

inline constexpr QLatin1String kProgram("Browser");
// The skin window's title, also the menu's side-bar caption.
inline constexpr QLatin1String kWindowTitle("Shelfview");

// Section "Preferences": the skin archive's file name; absent for the skin the
// player uses.
inline constexpr QLatin1String kSkin("Skin");

// The window's placement when none is saved.
inline constexpr WindowPlacement kDefaultPlacement{45, 465, 5415, 5595};

} // namespace browser

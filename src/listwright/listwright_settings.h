#pragma once
// Listwright's settings: kept under the name "Listwright" whatever the
// executable is called, in section "Preferences". The format dialog's
// captions are also its keys; values are "1" or "0".
#include <QLatin1String>

namespace listwright {

inline constexpr QLatin1String kProgram("Listwright");
inline constexpr QLatin1String kPreferences("Preferences");
inline constexpr QLatin1String kTextFile("Text File");
inline constexpr QLatin1String kMSWord("MS Word");
inline constexpr QLatin1String kMSExcel("MS Excel");
inline constexpr QLatin1String kSavePocket("SavePocket");

} // namespace listwright

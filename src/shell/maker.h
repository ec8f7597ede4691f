#pragma once
// The maker's data the programs show: the web site, the support address, the
// author and the copyright notice. Kept in one place so the about box, the
// support window, the bug mail and the download offers agree.
#include <QLatin1String>

namespace maker {

// The maker's web site; pages are named relative to it ("Tunedeck/downloads.asp").
inline constexpr QLatin1String kWebSite("https://tunekit.example.org/");
inline constexpr QLatin1String kSupportAddress("help@tunekit.example.org");
inline constexpr QLatin1String kAuthor("Corvane");
inline constexpr QLatin1String kInstantMessenger("48151623");
inline constexpr QLatin1String kCopyright("Copyright \xA9 Corvane. All rights reserved.");

} // namespace maker

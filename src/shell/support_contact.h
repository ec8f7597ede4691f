#pragma once
// How users reach the suite's maker, chosen here like settings the suite ships
// with: the support address of the bug mails, the about box, the technical
// support window and the integrity report's header, and the instant-messenger
// number the support window shows.
#include <QLatin1String>

namespace contact {

inline constexpr QLatin1String kSupportAddress("support@tunekit.example.org");
inline constexpr QLatin1String kMessengerNumber("143557921");

} // namespace contact

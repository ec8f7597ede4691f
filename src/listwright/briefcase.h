#pragma once
// The Pocket PC synchronisation ("briefcase") folder the lists may also be
// copied to: "Briefcase Path" of the last synchronised device, read from the
// registry file. Linux has no such folder of its own: until a user sets the
// two values there, there is none and nothing is copied.
#include <QString>

// The folder, or empty when no device or no folder is set.
QString BriefcaseFolder();
// Where a user sets it, for the format dialog's tip.
QString BriefcaseSettingHint();

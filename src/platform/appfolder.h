#pragma once
#include <QString>

namespace platform {

// The folder that holds the programs and the catalogue, without a trailing "/":
// $TUNEKIT_HOME when set, else the executables' folder when it is writable, else
// $XDG_DATA_HOME/tunekit (seeded with the shipped files on first use).
QString appFolder();
// The folder of the running executable.
QString executableFolder();
// $XDG_CONFIG_HOME/tunekit (per-user settings and the registry), created on demand.
QString configFolder();
// $XDG_DATA_HOME (default ~/.local/share).
QString dataHome();

} // namespace platform

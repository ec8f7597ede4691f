#pragma once
#include <QString>

namespace platform {

// Whether a file can be opened for reading, as the programs ask it: false only
// when nothing is found at the path or its device is not there (an empty
// drive); any other refusal (a folder, a locked or unreadable file) is true.
bool fileFound(const QString &path);

} // namespace platform

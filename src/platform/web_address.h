#pragma once
#include <QUrl>

namespace platform {

// An address that may be fetched or shown in the browser: a valid http or
// https URL with a host. Links to files, programs or other schemes are none.
bool isWebAddress(const QUrl &address);

} // namespace platform

/*
 * Accepts an address only when it is valid, names a host and uses http or https.
 */
#include "platform/web_address.h"

namespace platform {

bool isWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !address.host().isEmpty();
}

} // namespace platform

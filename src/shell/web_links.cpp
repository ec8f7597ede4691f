#include "shell/web_links.h"

#include <QUrl>

#include "platform/shell.h"
#include "platform/web_address.h"

bool OpenWebPage(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!platform::isWebAddress(url))
        return false;
    return platform::shell().openUrl(url);
}

bool OpenMailTo(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    return url.isValid() && platform::shell().openUrl(url);
}

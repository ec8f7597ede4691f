/*
 * Builds web and mail addresses as QUrl values and passes them to the shell's openUrl. WebPageUrl
 * and MailToLink only build; the Open functions test the URL first and return false without
 * calling the shell when it is unusable.
 */
#include "shell/web_links.h"

#include <QUrl>

#include "platform/shell.h"
#include "platform/web_address.h"

namespace {

QByteArray encoded(const QString &text)
{
    // "@" is left as it is: a mail address and the subject read better with it.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("@"));
}

} // namespace

QUrl WebPageUrl(const QString &address)
{
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return platform::isWebAddress(url) ? url : QUrl();
}

bool OpenWebPage(const QString &address)
{
    const QUrl url = WebPageUrl(address);
    return !url.isEmpty() && platform::shell().openUrl(url);
}

bool OpenMailTo(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    return url.isValid() && platform::shell().openUrl(url);
}

QUrl MailToLink(const QString &address, const QString &subject, const QString &body)
{
    QString lines = body;
    // CR LF goes first, or its two characters would count as two line ends. "a\r\nb\rc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray link = "mailto:" + encoded(address.trimmed()) + "?Subject=" + encoded(subject) +
                            "&Body=" + encoded(lines);
    // The parts are already encoded, so "%26" from an "&" in the subject must be taken as it
    // stands, not encoded again.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

bool OpenMailTo(const QString &address, const QString &subject, const QString &body)
{
    const QUrl url = MailToLink(address, subject, body);
    return url.isValid() && platform::shell().openUrl(url);
}

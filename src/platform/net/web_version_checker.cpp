/*
 * Runs one check at a time as a chain of asynchronous requests: start() resets the state and calls
 * fetch(), a redirect leads from onFinished() back to fetch(), and a complete body goes on to
 * answer(). Both answer() and fail() call abort() before they emit, so a check ends with one
 * signal and a slot may call start() again at once. A cleared reply_ tells the reply handlers that
 * the request is no longer wanted.
 */
#include "platform/net/web_version_checker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

#include "platform/version_number.h"
#include "platform/web_address.h"

namespace platform {

WebVersionChecker::WebVersionChecker(QObject *parent) : QObject(parent), network_(new QNetworkAccessManager(this))
{
    // Redirects are followed here, one by one, so that each target is checked.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Started in start() and not in fetch(), so the redirects share one time limit.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { fail(kNoConnection); });
}

WebVersionChecker::~WebVersionChecker()
{
    abort();
}

void WebVersionChecker::setTimeout(std::chrono::milliseconds timeout)
{
    // Zero or less becomes 1 ms and 60000 ms becomes 30000. A running check keeps its deadline, as
    // the timer reads timeout_ in start().
    timeout_ = std::clamp(timeout, std::chrono::milliseconds(1), kMaxTimeout);
}

void WebVersionChecker::start()
{
    abort();
    running_ = true;
    redirects_ = 0;
    body_.clear();
    first_ = QUrl(url.trimmed(), QUrl::StrictMode);
    deadline_.start(timeout_);
    // If start() is called again before the event loop runs, abort() has raised generation_, so
    // the older lambda finds a different number and leaves the new check alone.
    if (!isWebAddress(first_)) {
        // Answered from the event loop like every other outcome.
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation == generation_)
                fail(kNotFound);
        });
        return;
    }
    fetch(first_);
}

void WebVersionChecker::abort()
{
    ++generation_;
    dropReply();
    deadline_.stop();
    running_ = false;
}

void WebVersionChecker::dropReply()
{
    if (QNetworkReply *reply = reply_.data()) {
        // Cleared and disconnected before abort(), which can emit finished at once and would
        // otherwise re-enter onFinished(). Deletion is deferred because this may run inside one of
        // the reply's own signals.
        reply_.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void WebVersionChecker::fetch(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "text/plain, */*;q=0.5");
    body_.clear();
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &WebVersionChecker::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &WebVersionChecker::onFinished);
}

void WebVersionChecker::onReadyRead()
{
    if (!reply_)
        return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > versionlist::kMaxBytes) {
        fail(kNotFound);
        return;
    }
    // Asks for one byte more than the limit allows: with a limit of 100 and 60 bytes held it asks
    // for 41, and a size of 101 proves the answer too large without reading the rest.
    body_ += reply_->read(versionlist::kMaxBytes + 1 - body_.size());
    if (body_.size() > versionlist::kMaxBytes)
        fail(kNotFound);
}

void WebVersionChecker::onFinished()
{
    if (!reply_)
        return;
    QNetworkReply *reply = reply_.data();
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    if (status == 0) {
        // No HTTP answer at all: nobody listening, no route, no name.
        fail(kNoConnection);
        return;
    }
    if (status >= 300 && status < 400) {
        const QUrl target = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location").trimmed()));
        // Without a Location header the target resolves to the address just fetched, so the
        // header's presence is tested separately.
        const bool hasTarget = reply->hasRawHeader("Location");
        dropReply();
        // The count covers the whole check, so a fourth redirect fails and a redirect loop ends.
        if (!hasTarget || ++redirects_ > kMaxRedirects || !isWebAddress(target)) {
            fail(kNotFound);
            return;
        }
        fetch(target);
        return;
    }
    // A 2xx status can still come with an error, such as a connection cut in mid-body.
    if (status < 200 || status >= 300 || reply->error() != QNetworkReply::NoError) {
        fail(kNotFound);
        return;
    }
    // Takes what is still unread; if that exceeds the limit, fail() has cleared reply_.
    onReadyRead();
    if (!reply_)
        return; // too large: already answered
    const QByteArray body = body_;
    dropReply();
    answer(body);
}

void WebVersionChecker::answer(const QByteArray &body)
{
    const auto text = versionlist::decode(body);
    if (!text) {
        fail(kNotFound);
        return;
    }
    const versionlist::VersionList list = versionlist::parse(*text);
    const auto published = versionlist::publishedVersion(list, compare);
    if (!published) {
        fail(kNotFound);
        return;
    }
    abort();
    if (CompareVersions(version, *published) < 0)
        Q_EMIT VersionNewer(*published, first_.resolved(QUrl(QStringLiteral("."))).toString(), version, *text);
    else
        Q_EMIT VersionNotNewer();
}

void WebVersionChecker::fail(qint32 code)
{
    if (!running_)
        return;
    abort();
    Q_EMIT VersionCheckError(code);
}

} // namespace platform

#pragma once
// Asks the suite's web site whether something newer than `version` is
// published: fetches the version list at `url` and answers with exactly one of
// three signals. Only http and https are fetched, at most three redirects are
// followed (never to another scheme), the whole check has a time limit and
// the answer a size limit; nothing fetched is stored or run.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "platform/version_list.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class WebVersionChecker : public QObject {
    Q_OBJECT
public:
    // Error codes of VersionCheckError.
    static constexpr qint32 kNoConnection = -1; // no connection could be made, or no answer in time
    static constexpr qint32 kNotFound = -2;     // refused address or redirect, a status other than 2xx,
                                                // or an answer that is no version list
    static constexpr int kMaxRedirects = 3;
    static constexpr std::chrono::milliseconds kMaxTimeout{30000};

    explicit WebVersionChecker(QObject *parent = nullptr);
    ~WebVersionChecker() override;

    // What start() fetches and compares with.
    QString url;
    QString version = QStringLiteral("0.0");
    versionlist::Compare compare = versionlist::Compare::FirstProgram;

    // The time the whole check may take, redirects included; at most kMaxTimeout.
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return timeout_; }

    // Starts a check (a running one is abandoned). The answer always comes
    // later, from the event loop, never from inside start().
    void start();
    // Abandons the running check: no signal follows.
    void abort();
    bool isRunning() const { return running_; }

Q_SIGNALS:
    // Something newer is published: the newer version, the address of the
    // list's folder (for the what's-new page), the version compared with, and
    // the whole list.
    void VersionNewer(const QString &newer, const QString &siteAddress, const QString &given,
                      const QString &list);
    void VersionCheckError(qint32 code);
    void VersionNotNewer();

private:
    void fetch(const QUrl &address);
    void onReadyRead();
    void onFinished();
    void fail(qint32 code);
    void answer(const QByteArray &body);
    void dropReply();

    QNetworkAccessManager *network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    std::chrono::milliseconds timeout_ = kMaxTimeout;
    QUrl first_;
    QByteArray body_;
    int redirects_ = 0;
    quint64 generation_ = 0; // tells a late answer of an abandoned check from the current one
    bool running_ = false;
};

} // namespace platform

#pragma once
// A small HTTP server on the loopback interface for tests of code that
// fetches from the web: it listens on a port the system picks, answers each
// path from a table (404 for others), and can answer late or never.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

namespace testing_support {

struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;    // answer this late
    bool never = false; // keep the connection open without an answer
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer();
    ~HttpServer() override;

    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:PORT/"
    QString base() const;
    void serve(const QString &path, const HttpAnswer &answer);
    // A redirect (302) from `path` to `location`.
    void redirect(const QString &path, const QString &location);
    int requests(const QString &path) const { return requests_.value(path); }

private:
    void onConnection();
    QTcpServer server_;
    QHash<QString, HttpAnswer> answers_;
    QHash<QString, int> requests_;
};

// A loopback port on which nobody listens.
quint16 closedPort();

} // namespace testing_support

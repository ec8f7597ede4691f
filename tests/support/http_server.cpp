/*
 * Answers HTTP requests from a table of paths, driven by Qt signals, so the event loop of its
 * thread must run for anything to be served. Each connection gathers its request until the blank
 * line, is counted under its path, and gets its answer from a timer, after which the connection
 * closes.
 */
#include "support/http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace testing_support {
namespace {

// Checked only while the end of the headers has not come; a larger unfinished request is cut off.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HttpServer::HttpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onConnection);
}

HttpServer::~HttpServer() = default;

QString HttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void HttpServer::serve(const QString &path, const HttpAnswer &answer)
{
    answers_.insert(path, answer);
}

void HttpServer::redirect(const QString &path, const QString &location)
{
    HttpAnswer a;
    a.status = 302;
    a.headers.append({"Location", location.toUtf8()});
    serve(path, a);
}

void HttpServer::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; what has come so far stays on the socket as a
            // property and goes away with it.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (!request.contains("\r\n\r\n")) {
                if (request.size() > kMaxRequestBytes)
                    socket->abort();
                return;
            }
            // "GET /a HTTP/1.1" gives "/a", so the keys of the table need their leading slash, and
            // a query string is part of the key.
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
            // Counted before the lookup, so unknown paths and those never answered count too.
            requests_[path] += 1;
            HttpAnswer answer;
            answer.status = 404;
            answer.body = "not here";
            answer = answers_.value(path, answer);
            if (answer.never)
                return;
            QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
            bool hasLength = false;
            for (const auto &[name, value] : answer.headers) {
                response += name + ": " + value + "\r\n";
                // A Content-Length set by the test stands, even if it differs from the body's
                // size.
                hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
            }
            if (!hasLength)
                response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
            response += "Content-Type: text/plain\r\nConnection: close\r\n\r\n" + answer.body;
            // The client may hang up during the delay, which deletes the socket; the QPointer is
            // then null and the answer is dropped.
            QPointer<QTcpSocket> alive(socket);
            QTimer::singleShot(answer.delayMs, this, [alive, response] {
                if (!alive)
                    return;
                alive->write(response);
                alive->disconnectFromHost();
            });
        });
    }
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before closing, since a server that does not listen reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace testing_support

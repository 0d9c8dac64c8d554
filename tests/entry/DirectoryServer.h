#pragma once
// Directory web servers on a free loopback port for the import tests: one that
// answers the two scripts from bodies the test sets, and a raw one whose answer
// (or silence) the test writes byte for byte.
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

struct DirectoryServer
{
    QHttpServer http;
    QMap<QString, QByteArray> bodies; // by path: "/getGroup.php", "/getUser.php"
    QStringList asked;                // path and query of every request, in order
    QList<QByteArray> accept, agent;
    quint16 port = 0;

    DirectoryServer()
    {
        for (const char *script : {"/getGroup.php", "/getUser.php"})
            http.route(QString::fromLatin1(script), [this, path = QString::fromLatin1(script)](const QHttpServerRequest &request) {
                asked << request.url().path() + "?" + request.query().toString();
                accept << request.value("Accept");
                agent << request.value("User-Agent");
                return QHttpServerResponse("text/html", bodies.value(path));
            });
        port = http.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }
};

// For each request head the answer function gives the raw bytes to write and whether
// to close afterwards; an empty answer leaves the client waiting.
struct RawServer
{
    struct Answer
    {
        QByteArray bytes;
        bool close = true;
    };
    QTcpServer tcp;
    std::function<Answer(const QByteArray &head)> answer;
    QStringList asked;
    int closed = 0; // connections that ended, by either side

    explicit RawServer(std::function<Answer(const QByteArray &head)> answerFor) : answer(std::move(answerFor))
    {
        tcp.listen(QHostAddress::LocalHost);
        QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [this] {
            while (QTcpSocket *socket = tcp.nextPendingConnection()) {
                auto head = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    ++closed;
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    head->append(socket->readAll());
                    if (!head->contains("\r\n\r\n")) return;
                    asked << QString::fromLatin1(head->left(head->indexOf("\r\n")));
                    const Answer a = answer(*head);
                    head->clear();
                    if (a.bytes.isEmpty()) return;
                    socket->write(a.bytes);
                    if (a.close) socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(tcp.serverPort()); }

    static QByteArray ok(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
};

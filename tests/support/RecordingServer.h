#pragma once
// A loopback server that accepts one console, records the envelopes it receives
// and answers only what a test tells it to.
#include "wire/FrameCodec.h"

#include <QByteArrayList>
#include <QTcpServer>
#include <QTcpSocket>

class RecordingServer : public QObject
{
public:
    RecordingServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, this, [this] {
                cutter.feed(peer->readAll(), [this](QByteArrayView p) {
                    received << p.first(p.size() > 4 ? p.size() - 4 : 0).toByteArray();
                });
            });
        });
    }
    quint16 port() const { return server.serverPort(); }
    void send(const QByteArray &envelope)
    {
        if (peer) peer->write(FrameCodec::frameEnvelope(envelope));
    }

    QTcpServer server;
    QTcpSocket *peer = nullptr;
    FrameCutter cutter;
    QByteArrayList received;
};

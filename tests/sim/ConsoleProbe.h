#pragma once
// A bare console for the simulator's tests: a plain socket that frames requests,
// cuts the replies, checks their checksums and keeps them for the test to take, in
// arrival order, by command.
#include "wire/FrameCodec.h"

#include <QByteArrayList>
#include <QHash>
#include <QTcpSocket>
#include <functional>

using Fields = QByteArrayList;

class ConsoleProbe : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleProbe(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // "0~{seq}~LS.CS~" + what; waits for the channel's SA and returns its key (empty
    // when the login was refused or nothing came).
    QByteArray login(const QByteArray &what);
    QByteArray key(const QByteArray &family) const { return m_keys.value(family); }

    void send(const QByteArray &envelope);      // framed with correct checksums
    void sendRaw(const QByteArray &bytes);      // as given
    void control(const QByteArray &tail) { send(key("ACC") + '~' + QByteArray::number(++m_seq) + '~' + tail); }
    void view(const QByteArray &tail) { send(key("ACV") + '~' + QByteArray::number(++m_seq) + '~' + tail); }

    // The oldest waiting envelope with that command (and matching, if a test is given),
    // taken out of the waiting list; waits up to timeoutMs. Empty when none came.
    Fields next(const QByteArray &command, int timeoutMs = 3000,
                const std::function<bool(const Fields &)> &test = {});
    // Every waiting envelope with that command, as they are now.
    QList<Fields> takeAll(const QByteArray &command);
    // A round trip: a request the bridge refuses at once and that changes nothing (a
    // login for a channel no bridge has), and its refusal awaited. The bridge serves a
    // connection's requests in order and writes to it in order, so once the refusal is
    // here, everything the bridge sent before it, for the requests before or on its
    // own, has arrived too. The bridge counts the probe as one ignored request.
    bool sync(int timeoutMs = 3000);
    int syncs() const { return m_syncs; } // round trips so far

    const QList<Fields> &waiting() const { return m_waiting; }
    void clear() { m_waiting.clear(); }

    quint64 envelopesReceived() const { return m_envelopes; }
    int keepAlives() const { return m_keepAlives; }
    int badChecksums() const { return m_badChecksums; }

private:
    void onReadyRead();

    QTcpSocket m_socket;
    FrameCutter m_cutter;
    QList<Fields> m_waiting;
    QHash<QByteArray, QByteArray> m_keys;
    int m_seq = 0;
    int m_syncs = 0;
    quint64 m_envelopes = 0;
    int m_keepAlives = 0;
    int m_badChecksums = 0;
};

// Fields of an ACV.P.A state message: (location, line state).
inline QPair<QByteArray, QByteArray> placeOf(const Fields &f)
{
    return {f.value(5), f.value(6)};
}

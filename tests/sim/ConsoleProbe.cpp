/*
 * Plays one console over a TCP socket for the tests. Requests pass through send(), which adds the
 * framing, and incoming bytes go through the cutter in onReadyRead() into a waiting list of split
 * envelopes. There login(), next(), takeAll() and sync() look them up by field 2, the command.
 * Waiting is done with QTest::qWaitFor, which runs the event loop, so the list can grow while a
 * call here is still waiting.
 */
#include "ConsoleProbe.h"

#include "wire/Commands.h"

#include <QTest>
#include <algorithm>

ConsoleProbe::ConsoleProbe(quint16 port)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &ConsoleProbe::onReadyRead);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    (void)QTest::qWaitFor([this] { return isConnected(); }, 3000);
}

void ConsoleProbe::send(const QByteArray &envelope)
{
    sendRaw(FrameCodec::frameEnvelope(envelope));
}

void ConsoleProbe::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

QByteArray ConsoleProbe::login(const QByteArray &what)
{
    const QByteArray family = what.split('~').first();
    const QByteArray sa = family + ".SA";
    // Answers to earlier logins must not pass for this one's.
    m_waiting.removeIf([&](const Fields &f) { return f.value(2) == sa || f.value(2) == Wire::Command::LoginRefused; });
    send("0~" + QByteArray::number(++m_seq) + '~' + Wire::Command::Login + '~' + what);
    // A refusal ends the wait as surely as the key does.
    auto answered = [&] {
        return std::any_of(m_waiting.begin(), m_waiting.end(),
                           [&](const Fields &f) { return f.value(2) == sa || f.value(2) == Wire::Command::LoginRefused; });
    };
    (void)QTest::qWaitFor(answered, 3000);
    // The wait is already over, so a timeout of 0 is enough. After a refusal this finds no key,
    // and the refusal stays in the list for the test to take.
    const Fields reply = next(sa, 0);
    if (reply.isEmpty()) return {};
    m_keys.insert(family, reply[0]);
    return reply[0];
}

Fields ConsoleProbe::next(const QByteArray &command, int timeoutMs, const std::function<bool(const Fields &)> &test)
{
    qsizetype found = -1;
    auto look = [&] {
        for (qsizetype i = 0; i < m_waiting.size(); ++i)
            if (m_waiting[i].value(2) == command && (!test || test(m_waiting[i]))) {
                found = i;
                return true;
            }
        return false;
    };
    if (!look() && timeoutMs > 0) (void)QTest::qWaitFor(look, timeoutMs);
    return found < 0 ? Fields{} : m_waiting.takeAt(found);
}

QList<Fields> ConsoleProbe::takeAll(const QByteArray &command)
{
    QList<Fields> out;
    // takeAt() moves the later entries down by one, so the index advances only past entries that
    // stay.
    for (qsizetype i = 0; i < m_waiting.size();) {
        if (m_waiting[i].value(2) == command)
            out.append(m_waiting.takeAt(i));
        else
            ++i;
    }
    return out;
}

bool ConsoleProbe::sync(int timeoutMs)
{
    static const QByteArray kNoChannel = "SYNC";
    ++m_syncs;
    send("0~" + QByteArray::number(++m_seq) + '~' + Wire::Command::Login + '~' + kNoChannel);
    const Fields refusal = next(Wire::Command::LoginRefused, timeoutMs, [](const Fields &f) {
        return f.value(3) == "?" && f.value(4) == "BADCHANNEL";
    });
    return !refusal.isEmpty();
}

void ConsoleProbe::onReadyRead()
{
    m_cutter.feed(m_socket.readAll(), [this](QByteArrayView payload) {
        if (payload == FrameCodec::kKeepAlive) {
            ++m_keepAlives;
            return;
        }
        // A payload under four bytes gives an empty envelope. It counts as a bad checksum and
        // still joins the list, as a single empty field.
        const QByteArray envelope = payload.first(std::max<qsizetype>(payload.size() - 4, 0)).toByteArray();
        if (payload.size() < 4 || payload.last(4) != FrameCodec::checksumText(envelope)) ++m_badChecksums;
        ++m_envelopes;
        m_waiting.append(envelope.split('~'));
    });
}

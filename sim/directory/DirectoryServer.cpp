/*
 * Serves directory listings and the web page over HTTP, with faults added on request. A listing
 * request goes through serve(), which works out the delay and either answers at once or holds the
 * responder on a timer; respond() then applies the status or truncation fault, or sends the whole
 * body. body() builds the text from directory() and caches it, so whatever changes a directory
 * must clear the cache. The listener can close and reopen while the routes stay bound.
 */
#include "directory/DirectoryServer.h"

#include "directory/DirectoryText.h"
#include "server/SimLog.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace sim {

namespace {

using Status = QHttpServerResponder::StatusCode;

bool knownStatus(int status)
{
    return QMetaEnum::fromType<Status>().valueToKey(status) != nullptr;
}

constexpr qsizetype kKeptBodies = 8;

} // namespace

DirectoryServer::DirectoryServer(SimLog &log, QObject *parent) : QObject(parent), m_log(log)
{
    m_tcp = new QTcpServer(&m_http);
    m_http.route(QStringLiteral("/getGroup.php"), [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        serve(Listing::Groups, request, std::move(responder));
    });
    m_http.route(QStringLiteral("/getUser.php"), [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        serve(Listing::People, request, std::move(responder));
    });
    // The page is the caller's side and never subject to the directory's faults.
    m_http.route(QStringLiteral("/"), [this](const QHttpServerRequest &, QHttpServerResponder &&responder) {
        if (!m_homePage) {
            responder.write(QByteArrayLiteral("not found\r\n"), QByteArrayLiteral("text/plain"), Status::NotFound);
            return;
        }
        responder.write(m_homePage(), QByteArrayLiteral("text/html; charset=utf-8"), Status::Ok);
        m_log.event(QStringLiteral("web page: answered"));
    });
}

DirectoryServer::~DirectoryServer() = default;

bool DirectoryServer::listen(const QHostAddress &address, quint16 port)
{
    // Already listening counts as success, and the address and port passed in are then ignored.
    if (m_tcp->isListening()) return true;
    if (!m_tcp->listen(address, port)) return false;
    // Bound once; listening again later keeps the routes.
    if (!m_bound) m_http.bind(m_tcp);
    m_bound = true;
    return true;
}

void DirectoryServer::close()
{
    m_tcp->close();
}

bool DirectoryServer::isListening() const { return m_tcp->isListening(); }
quint16 DirectoryServer::port() const { return m_tcp->serverPort(); }
QString DirectoryServer::errorString() const { return m_tcp->errorString(); }

void DirectoryServer::setFaults(const HttpFaults &faults)
{
    m_faults = faults;
    // A negative delay would otherwise be added to the stall in serve() and shorten it.
    m_faults.delayMs = std::max(faults.delayMs, 0);
    if (m_faults.status != 0 && !knownStatus(m_faults.status)) {
        m_log.event(QStringLiteral("directory: status %1 is not an HTTP status; answering 500").arg(faults.status));
        m_faults.status = 500;
    }
}

void DirectoryServer::setDirectorySize(qsizetype people)
{
    m_size = std::max<qsizetype>(people, 0);
    m_bodies.clear();
}

void DirectoryServer::setDirectory(qint64 number, const Directory &directory)
{
    m_own.insert(number, directory);
    m_bodies.clear();
}

Directory DirectoryServer::directory(qint64 number) const
{
    // A directory set for this number wins even over the demo one, and m_size does not touch it.
    if (m_own.contains(number)) return m_own.value(number);
    Directory d = number == Directory::kDemoNumber ? Directory::demo() : Directory::generated(number, kGeneratedSize);
    // With m_size 100 the demo directory keeps its 17 hand-made people and gains 83 made-up ones;
    // with 5 only the first five are served.
    if (m_size > 0) d.resize(m_size);
    return d;
}

void DirectoryServer::serve(Listing listing, const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    // A missing parameter gives an empty string, which body() answers with an empty body.
    const QString number = QUrlQuery(request.url()).queryItemValue(QStringLiteral("no")).trimmed().left(32);
    const QString path = listing == Listing::Groups ? QStringLiteral("getGroup.php") : QStringLiteral("getUser.php");
    const bool faulty = m_faults.onlyPath.isEmpty() || m_faults.onlyPath == path;
    // The stall is asked for once per request and applies even to a path that onlyPath spares from
    // the other faults.
    const int delayMs = (faulty ? m_faults.delayMs : 0) + (m_stall ? m_stall() : 0);
    if (delayMs == 0) {
        respond(listing, number, responder);
        return;
    }
    // Held until the delay is over; a client that gave up meanwhile takes its socket
    // with it, and then nothing is written.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    ++m_held;
    QPointer<QTcpSocket> socket = held->socket();
    QTimer::singleShot(delayMs, this, [this, listing, number, held, socket] {
        ++m_heldDue;
        if (socket && socket->state() == QAbstractSocket::ConnectedState) respond(listing, number, *held);
    });
}

void DirectoryServer::respond(Listing listing, const QString &number, QHttpServerResponder &responder)
{
    const QString path = listing == Listing::Groups ? QStringLiteral("getGroup.php") : QStringLiteral("getUser.php");
    // Faults are looked at again here, so a change made while the answer was held applies to it.
    const bool faulty = m_faults.onlyPath.isEmpty() || m_faults.onlyPath == path;
    ++m_answered;
    const QByteArray html = QByteArrayLiteral("text/html");

    // A status fault comes before truncation: no directory is built and the error body is never
    // cut.
    if (faulty && m_faults.status != 0) {
        responder.write(QByteArrayLiteral("directory unavailable\r\n"), html, Status(m_faults.status));
        m_log.event(QStringLiteral("directory: %1?no=%2 answered %3").arg(path, number).arg(m_faults.status));
        emit answered(path, number, m_faults.status);
        return;
    }
    const QByteArray whole = body(listing, number);
    // Only a cut shorter than the body counts: of 100 bytes, truncateAt 40 sends 40 and 0 sends
    // none, while 100 or more sends the whole body.
    if (faulty && m_faults.truncateAt >= 0 && m_faults.truncateAt < whole.size()) {
        const QByteArray cut = whole.first(m_faults.truncateAt);
        if (m_faults.announceFullLength) {
            // Written piece by piece so that the header can announce the whole length over a
            // shorter body.
            responder.writeStatusLine(Status::Ok);
            responder.writeHeader(QByteArrayLiteral("Content-Type"), html);
            responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(whole.size()));
            responder.writeBody(cut);
            // Pending bytes are still sent before the socket closes, so the client gets the cut
            // part and then the end of the connection.
            responder.socket()->disconnectFromHost();
        } else {
            responder.write(cut, html, Status::Ok);
        }
        m_log.event(QStringLiteral("directory: %1?no=%2 cut to %3 of %4 bytes").arg(path, number).arg(cut.size()).arg(whole.size()));
        emit answered(path, number, 200);
        return;
    }
    responder.write(whole, html, Status::Ok);
    m_log.event(QStringLiteral("directory: %1?no=%2 answered %3 bytes").arg(path, number).arg(whole.size()));
    emit answered(path, number, 200);
}

QByteArray DirectoryServer::body(Listing listing, const QString &number)
{
    // The letter keeps the two listings of one number apart, as in G1001 and P1001.
    const QString key = (listing == Listing::Groups ? QLatin1Char('G') : QLatin1Char('P')) + number;
    if (const auto it = m_bodies.constFind(key); it != m_bodies.cend()) return it.value();
    // A directory number that is not a number has no directory: an empty answer, as
    // a query that finds no rows gives.
    bool ok = false;
    const qint64 no = number.toLongLong(&ok);
    QByteArray bytes;
    if (ok) {
        const Directory d = directory(no);
        bytes = listing == Listing::Groups ? DirectoryText::groups(d) : DirectoryText::people(d);
    }
    // A full cache is emptied rather than trimmed: with eight bodies held, the next new key clears
    // them and is then stored alone.
    if (m_bodies.size() >= kKeptBodies) m_bodies.clear();
    m_bodies.insert(key, bytes);
    return bytes;
}

} // namespace sim

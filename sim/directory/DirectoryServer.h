#pragma once
// The directory web server: "getGroup.php?no=" and "getUser.php?no=" answer with the
// groups and the people of the directory with that number, and "/" with the
// conference web page, as QHttpServer routes on a port of their own. The server can be stopped and started again on the same port,
// and made slow, failing or cut short on purpose.
#include "directory/Directory.h"
#include "directory/HttpFaults.h"

#include <functional>

#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QObject>

class QTcpServer;

namespace sim {

class SimLog;

class DirectoryServer : public QObject
{
    Q_OBJECT
public:
    explicit DirectoryServer(SimLog &log, QObject *parent = nullptr);
    ~DirectoryServer() override;

    bool listen(const QHostAddress &address, quint16 port); // port 0: any free port
    void close();                                            // open connections stay
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;

    // A status that HTTP does not know is answered as 500.
    void setFaults(const HttpFaults &faults);
    // Extra milliseconds before each answer, asked per request (0: none): stalls
    // drawn at random by a soak run's faults.
    void setStall(std::function<int()> stall) { m_stall = std::move(stall); }
    const HttpFaults &faults() const { return m_faults; }
    // The page "/" answers with (UTF-8 HTML), made afresh for each request so that it
    // shows the conferences as they are; none: "/" is not found.
    void setHomePage(std::function<QByteArray()> page) { m_homePage = std::move(page); }
    // Every directory this many people (hand-made first, then made-up ones); 0: each
    // its own size (the demo's hand-made people, 30 elsewhere).
    void setDirectorySize(qsizetype people);
    // A directory of one's own for one number, served as given.
    void setDirectory(qint64 number, const Directory &directory);
    Directory directory(qint64 number) const;

    quint64 requestsAnswered() const { return m_answered; }
    // Answers held back by a delay, and those whose time has come, their client still there or not.
    quint64 heldAnswers() const { return m_held; }
    quint64 heldAnswersDue() const { return m_heldDue; }

    static constexpr qsizetype kGeneratedSize = 30;

signals:
    void answered(const QString &path, const QString &number, int status);

private:
    enum class Listing { Groups, People };
    void serve(Listing listing, const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void respond(Listing listing, const QString &number, QHttpServerResponder &responder);
    QByteArray body(Listing listing, const QString &number);

    SimLog &m_log;
    QHttpServer m_http;
    QTcpServer *m_tcp = nullptr; // bound to m_http, which owns it
    bool m_bound = false;
    HttpFaults m_faults;
    std::function<int()> m_stall;
    std::function<QByteArray()> m_homePage;
    qsizetype m_size = 0;
    QHash<qint64, Directory> m_own;
    QHash<QString, QByteArray> m_bodies; // a few recent answers, by listing and number
    quint64 m_answered = 0;
    quint64 m_held = 0;
    quint64 m_heldDue = 0;
};

} // namespace sim

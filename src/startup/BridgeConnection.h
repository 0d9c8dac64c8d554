#pragma once
// The console's side of the connection: creates the link to the bridge (or uses
// one a test owns), drains its receive queue into the router in short slices, and
// lets start-up wait for what the bridge sends without freezing the window.
#include <QObject>
#include <functional>
#include <memory>

class ErrorReporter;
class Lifecycle;
class LinkChannel;
class LogPane;
class RequestPath;
class Router;
class BridgeLink;

class BridgeConnection : public QObject
{
    Q_OBJECT
public:
    BridgeConnection(Router &router, RequestPath &requests, ErrorReporter &reporter, LogPane &log,
                     Lifecycle &lifecycle, bool trace, QObject *parent = nullptr);
    ~BridgeConnection() override;

    // Creates the real link to the bridge (not connected yet).
    BridgeLink *createLink(const QString &address, quint16 port);
    // Uses a link the caller owns (tests record what is sent).
    void attachLink(LinkChannel *link);
    LinkChannel *link() const { return m_link; }
    BridgeLink *sock() const { return m_sock.get(); }
    bool linkConnected() const;
    // The link reported a failure since it was created: a wait for it to come up ends.
    bool linkFailed() const { return m_linkFailed; }
    void closeLink();

    // No byte from the bridge for this long is a lost link (0: never).
    void setSilenceTimeoutMs(int ms) { m_silenceMs = ms; }

    // Has the link's queue drained on a turn of its own: called by its data-ready signal.
    void onDataReady();
    bool draining() const { return m_drainDepth > 0; }

    // While a reconnection tries again, a failed attempt goes to the log, not a box.
    void setQuietErrors(bool quiet) { m_quietErrors = quiet; }

    // Processes events until the condition holds, the time is up or the console is
    // closing; blocks on events rather than spinning.
    bool waitUntil(const std::function<bool()> &condition, int milliseconds);

    static constexpr int kDrainSliceMs = 5;

signals:
    void linkStateChanged(bool connected);
    void drainFinished();  // after every drain slice: labels are told once per slice
    void progress();       // something a wait may be waiting for changed
    // The link is being closed and freed: what it received in all, and what of that
    // was still waiting to be routed (dropped with it; a new login sends it afresh).
    void linkClosed(quint64 received, qsizetype unrouted);

private:
    void onLinkError(const QString &message);
    void continueDrain(); // the slice posted by the last one
    void drain();

    Router &m_router;
    RequestPath &m_requests;
    ErrorReporter &m_reporter;
    LogPane &m_log;
    Lifecycle &m_lifecycle;
    bool m_trace;
    std::unique_ptr<BridgeLink> m_sock;
    LinkChannel *m_link = nullptr;
    int m_drainDepth = 0;
    bool m_drainPosted = false; // a slice waits its turn in the event loop
    bool m_quietErrors = false;
    bool m_linkFailed = false;
    int m_silenceMs = 0;
};

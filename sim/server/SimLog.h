#pragma once
// Where the simulator says what happens: notable events always, and, when tracing is
// on, every envelope in either direction.
#include <QByteArrayView>
#include <QObject>
#include <QString>

namespace sim {

class SimLog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void event(const QString &line) { emit eventLine(line); }
    // A received text for a log line: decoded, and cut short.
    static QString preview(QByteArrayView bytes, qsizetype maxBytes = 160);

    bool tracing() const { return m_tracing; }
    void setTracing(bool on) { m_tracing = on; }
    // direction: 'R' received from a console, 'S' sent to it.
    void traffic(int session, char direction, QByteArrayView envelope);

signals:
    void eventLine(const QString &line);
    void trafficLine(const QString &line);

private:
    bool m_tracing = false;
};

} // namespace sim

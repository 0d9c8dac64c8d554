#pragma once
// When the participant list of a freshly subscribed conference view has all arrived.
// The bridge sends it in pages numbered from 1; a page that names itself the last
// (Wire::Command::ParticipantList page n of n) ends it at once. A bridge whose page count says nothing
// is taken to be done once no further page has come for a short quiet time, and a
// bridge that keeps sending pages is not waited for past a bound counted from the
// first page. Until the first page the list is never taken as done: an empty table
// then means only that nothing has arrived yet.
#include <QObject>
#include <QTimer>

class ListArrival : public QObject
{
    Q_OBJECT
public:
    explicit ListArrival(QObject *parent = nullptr);

    static constexpr int kQuietMs = 1000;
    void setQuietMs(int ms) { m_quiet.setInterval(ms); }
    static constexpr int kBoundMs = 60000;
    void setBoundMs(int ms) { m_bound.setInterval(ms); }

    void begin();
    void pageArrived(int page, int pageCount);

signals:
    void complete();

private:
    void finish();
    QTimer m_quiet;
    QTimer m_bound;
    bool m_arriving = false;
};

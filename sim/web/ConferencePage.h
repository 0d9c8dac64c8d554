#pragma once
// The conference web page the simulator serves at "/": every conference of the
// bridge with a "콘솔 열기" link that starts the console on it in the host view.
#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

class Bridge;
class Conference;

struct PageConference
{
    QString name, key, passcode;
    qint64 directoryNumber = 0;
    bool running = false;
    qsizetype participants = 0;
};

namespace ConferencePage {

// The demo conference's callers are in the demo directory; any other conference gets
// the made-up directory of its own id.
QList<PageConference> conferences(const Bridge &bridge, const Conference *demo);

// UTF-8 HTML.
QByteArray html(const QList<PageConference> &conferences);

} // namespace ConferencePage

} // namespace sim

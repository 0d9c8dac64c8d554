#pragma once
// The talk-slot switch: asks the bridge to start or stop sending talker updates,
// and remembers which it asked for last.
#include <QObject>

class Dialogs;
class RequestPath;

class TalkSlot : public QObject
{
    Q_OBJECT
public:
    TalkSlot(RequestPath &requests, Dialogs &dialogs, QObject *parent = nullptr)
        : QObject(parent), m_requests(requests), m_dialogs(dialogs)
    {
    }

    int mark() const { return m_mark; }
    void toggle();

signals:
    void changed(int mark);

private:
    RequestPath &m_requests;
    Dialogs &m_dialogs;
    int m_mark = 0;
};

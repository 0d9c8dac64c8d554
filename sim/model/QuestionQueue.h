#pragma once
// The question queue of one conference as the bridge keeps it: who waits to ask, in
// the order they pressed their keys, and who was last given the floor.
#include <QString>
#include <QStringList>

namespace sim {

struct QuestionQueue
{
    bool acquired = false; // a console has taken charge of the question period
    bool open = false;     // started and not stopped: key presses join the queue
    QStringList waiting;   // participant ids, first to ask first
    QString floor;         // the participant who was last given the floor
};

} // namespace sim

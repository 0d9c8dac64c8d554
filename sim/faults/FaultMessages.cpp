#include "faults/FaultMessages.h"

#include "faults/FaultInjector.h"
#include "wire/Commands.h"

namespace sim::FaultMessages {

namespace {

// An id no generated or demo participant has.
QString strangerId(FaultInjector &faults)
{
    return QStringLiteral("ZZ") + QString::number(faults.between(0, 999999));
}

QString word(FaultInjector &faults)
{
    QString w(faults.between(1, 8), u'a');
    for (QChar &c : w) c = QChar(u'a' + faults.between(0, 25));
    return w;
}

} // namespace

Message malformed(FaultInjector &faults)
{
    switch (faults.between(0, 7)) {
    case 0: // a state with letters where the codes go
        return Message(Wire::Command::ParticipantAttributes)
            .add(strangerId(faults))
            .add(2)
            .add(word(faults))
            .add(word(faults));
    case 1: // details with letters for the kind
        return Message(Wire::Command::ParticipantAttributes).add(strangerId(faults)).add(word(faults)).add(1);
    case 2: // an update that stops after its command
        return Message(Wire::Command::ParticipantAttributes);
    case 3: // a list page that is no number (a first page would empty the grid)
        return Message(Wire::Command::ParticipantList).add(word(faults)).add(word(faults)).add(word(faults));
    case 4: // talkers with an id and no flag
        return Message(Wire::Command::Talkers).add(strangerId(faults));
    case 5: // a leave without its id
        return Message(Wire::Command::ParticipantRemoved);
    case 6: // an operator list page that is no number
        return Message(Wire::Command::OperatorList).add(word(faults)).add(1).add(word(faults));
    default: // keys pressed by nobody known, with a count for the digits
        return Message(Wire::Command::ParticipantDigits)
            .add(strangerId(faults))
            .add(faults.between(-99999, 99999));
    }
}

Message unknownCommand(FaultInjector &faults)
{
    // The view's family, then "X…": no command a console knows begins so, however the words fall.
    Message m(QByteArray(Wire::Family::ConfView) + ".X" + word(faults).toUpper().toLatin1() + '.' +
              word(faults).toUpper().toLatin1());
    for (int k = faults.between(0, 6); k > 0; --k) m.add(word(faults));
    return m;
}

} // namespace sim::FaultMessages

#include "faults/FaultMessages.h"

#include "faults/FaultInjector.h"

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
        return Message("ACV.P.A").add(strangerId(faults)).add(2).add(word(faults)).add(word(faults));
    case 1: // details with letters for the kind
        return Message("ACV.P.A").add(strangerId(faults)).add(word(faults)).add(1);
    case 2: // an update that stops after its command
        return Message("ACV.P.A");
    case 3: // a list page that is no number (a first page would empty the grid)
        return Message("ACV.PL").add(word(faults)).add(word(faults)).add(word(faults));
    case 4: // talkers with an id and no flag
        return Message("ACV.P.TALKER").add(strangerId(faults));
    case 5: // a leave without its id
        return Message("ACV.P.DEL");
    case 6: // an operator list page that is no number
        return Message("ACV.OL").add(word(faults)).add(1).add(word(faults));
    default: // keys pressed by nobody known, with a count for the digits
        return Message("ACV.P.DTMF").add(strangerId(faults)).add(faults.between(-99999, 99999));
    }
}

Message unknownCommand(FaultInjector &faults)
{
    // "ACV.X…": no command a console knows begins so, however the words fall.
    Message m(QByteArray("ACV.X") + word(faults).toUpper().toLatin1() + '.' + word(faults).toUpper().toLatin1());
    for (int k = faults.between(0, 6); k > 0; --k) m.add(word(faults));
    return m;
}

} // namespace sim::FaultMessages

// The directory server's answers on arbitrary bytes, read both as the groups answer
// and as the people answer; then the people model is driven by the input's tail.
// Input: the answer, then (after its last zero byte, if any) one operation a byte:
// show all, show a group, tick a shown row, tick every shown row, reload, decode texts.
// Findings besides crashes: a text span outside the answer or wider than its column,
// a line break inside a text, a filter showing the wrong rows, a tick reaching a
// hidden row, an observer told of rows that are not shown.
#include "FuzzChecks.h"
#include "entry/DirectoryPeople.h"
#include "entry/DirectoryReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using Fuzz::check;
using Fuzz::fail;

bool hasBreak(QByteArrayView v)
{
    return v.contains('\r') || v.contains('\n');
}

class Observer : public DirectoryPeopleObserver
{
public:
    explicit Observer(const DirectoryPeople &people) : m_people(people) {}
    void beginReset() override
    {
        check(!m_resetting, "reset begun twice");
        m_resetting = true;
    }
    void endReset() override
    {
        check(m_resetting, "reset ended without a beginning");
        m_resetting = false;
    }
    void shownChanged(qsizetype first, qsizetype last) override
    {
        check(!m_resetting, "rows changed inside a reset");
        check(first >= 0 && first <= last && last < m_people.shownCount(), "changed rows outside the shown ones");
    }

private:
    const DirectoryPeople &m_people;
    bool m_resetting = false;
};

void checkShown(const DirectoryPeople &p)
{
    if (!p.shownGroup()) {
        check(p.shownCount() == p.size(), "every row not shown without a filter");
        return;
    }
    const int g = *p.shownGroup();
    qsizetype inGroup = 0;
    for (qsizetype i = 0; i < p.size(); ++i) inGroup += p.at(i).pin_grp == g;
    check(p.shownCount() == inGroup, "the filter shows a different number of rows than the group has");
    qsizetype previous = -1;
    for (qsizetype s = 0; s < p.shownCount(); ++s) {
        const qsizetype row = p.tableRow(s);
        check(row > previous && row < p.size(), "shown rows out of table order");
        check(p.at(row).pin_grp == g, "a row of another group is shown");
        previous = row;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    Fuzz::startQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView in(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype zero = in.lastIndexOf('\0');
    const QByteArrayView body = zero < 0 ? in : in.first(zero);
    const QByteArrayView ops = zero < 0 ? QByteArrayView() : in.sliced(zero + 1);

    const GroupsRead groups = DirectoryReader::groups(body);
    check(groups.faults.count >= 0, "negative fault count");
    for (const DirectoryGroup &g : groups.groups)
        check(!g.name.contains(QLatin1Char('\r')) && !g.name.contains(QLatin1Char('\n')), "a group name keeps a line break");

    PeopleRead read = DirectoryReader::people(body.toByteArray());
    check(read.body == body, "the people answer's body changed");
    check(read.faults.count >= 0 && (read.faults.count > 0 || read.faults.first.isEmpty()),
          "fault count and first fault disagree");
    for (const DirectoryPerson &person : read.people) {
        check(!person.chk, "a person read ticked");
        for (int t = 0; t < int(PersonText::Count); ++t) {
            const qsizetype off = qsizetype(person.offset[size_t(t)]), len = person.length[size_t(t)];
            check(off >= 0 && off + len <= read.body.size(), "a text span outside the answer");
            check(len <= personTextWidth(PersonText(t)), "a text wider than its column");
            check(!hasBreak(QByteArrayView(read.body).sliced(off, len)), "a text holds a line break");
        }
    }

    DirectoryPeople people;
    Observer observer(people);
    people.setObserver(&observer);
    const PeopleRead kept = read;
    people.load(std::move(read));
    check(people.size() == qsizetype(kept.people.size()), "the model holds a different number of people");

    for (qsizetype i = 0; i < ops.size(); ++i) {
        const quint8 op = quint8(ops[i]);
        const quint8 arg = i + 1 < ops.size() ? quint8(ops[i + 1]) : 0;
        // Ticks of the rows the filter hides, to see that no operation touches them.
        std::vector<bool> hiddenTicks;
        std::vector<bool> shownMask(size_t(people.size()), !people.shownGroup());
        if (people.shownGroup())
            for (qsizetype s = 0; s < people.shownCount(); ++s) shownMask[size_t(people.tableRow(s))] = true;
        for (qsizetype r = 0; r < people.size(); ++r) hiddenTicks.push_back(people.at(r).chk);

        switch (op % 7) {
        case 0: people.showAll(); break;
        case 1: // a group some row has, or any number
            if (people.size() > 0 && arg % 4 != 0) people.showGroup(people.at(arg % people.size()).pin_grp);
            else people.showGroup(int(qint8(arg)));
            ++i;
            break;
        case 2: people.toggleShown(qsizetype(arg) - 2); ++i; break; // -2 and -1 stay out of range
        case 3: people.toggleAllShown(); break;
        case 4: {
            const std::vector<qsizetype> ticked = people.tickedShown();
            check(std::is_sorted(ticked.begin(), ticked.end()), "ticked rows out of order");
            for (qsizetype r : ticked) check(r >= 0 && r < people.size() && people.at(r).chk, "a ticked row is not ticked");
            break;
        }
        case 5: people.load(PeopleRead(kept)); break;
        case 6:
            if (people.shownCount() > 0) {
                const DirectoryPerson &p = people.shown(arg % people.shownCount());
                for (int t = 0; t < int(PersonText::Count); ++t)
                    check(!people.text(p, PersonText(t)).contains(QLatin1Char('\n')), "a decoded text holds a line break");
            }
            ++i;
            break;
        }
        checkShown(people);
        const int kind = op % 7;
        int changed = 0;
        for (qsizetype r = 0; r < people.size(); ++r) {
            const bool was = hiddenTicks[size_t(r)], now = people.at(r).chk;
            if (kind == 5) check(!now, "a reloaded row kept its tick");
            else if (kind == 2 || kind == 3) check(shownMask[size_t(r)] || was == now, "a hidden row's tick changed");
            else check(was == now, "a tick changed without a tick operation");
            changed += was != now;
        }
        if (kind == 2) check(changed <= 1, "one tick changed several rows");
    }
    return 0;
}

#include "DirectoryPeople.h"

#include "codec/Cp949.h"

void DirectoryPeople::load(PeopleRead read)
{
    if (m_observer) m_observer->beginReset();
    m_body = std::move(read.body);
    m_rows = std::move(read.people);
    rebuildShown();
    if (m_observer) m_observer->endReset();
}

QByteArrayView DirectoryPeople::raw(const DirectoryPerson &person, PersonText text) const
{
    const auto t = size_t(text);
    return QByteArrayView(m_body).sliced(person.offset[t], person.length[t]);
}

QString DirectoryPeople::text(const DirectoryPerson &person, PersonText text) const
{
    return Cp949::decode(raw(person, text));
}

void DirectoryPeople::setFilter(std::optional<int> group)
{
    if (m_observer) m_observer->beginReset();
    m_group = group;
    rebuildShown();
    if (m_observer) m_observer->endReset();
}

void DirectoryPeople::rebuildShown()
{
    m_shown.clear();
    if (!m_group) return;
    for (qsizetype i = 0; i < size(); ++i)
        if (m_rows[size_t(i)].pin_grp == *m_group) m_shown.push_back(i);
}

void DirectoryPeople::toggleShown(qsizetype shownPos)
{
    if (shownPos < 0 || shownPos >= shownCount()) return;
    DirectoryPerson &person = m_rows[size_t(tableRow(shownPos))];
    person.chk = !person.chk;
    if (m_observer) m_observer->shownChanged(shownPos, shownPos);
}

void DirectoryPeople::toggleAllShown()
{
    const qsizetype n = shownCount();
    if (n == 0) return;
    for (qsizetype i = 0; i < n; ++i) {
        DirectoryPerson &person = m_rows[size_t(tableRow(i))];
        person.chk = !person.chk;
    }
    if (m_observer) m_observer->shownChanged(0, n - 1);
}

std::vector<qsizetype> DirectoryPeople::tickedShown() const
{
    std::vector<qsizetype> out;
    for (qsizetype i = 0; i < shownCount(); ++i)
        if (shown(i).chk) out.push_back(tableRow(i));
    return out;
}

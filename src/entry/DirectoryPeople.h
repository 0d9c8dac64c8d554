#pragma once
// mdUser: the people of the directory in the order of the answer, the group filter
// over them and their ticks. Its observer (the grid's model) hears exactly what
// changed: a new list or filter as one reset, ticks as one range of shown rows.
#include "entry/DirectoryReader.h"

#include <QByteArray>
#include <optional>
#include <vector>

class DirectoryPeopleObserver
{
public:
    virtual ~DirectoryPeopleObserver() = default;
    virtual void beginReset() {}
    virtual void endReset() {}
    virtual void shownChanged(qsizetype /*first*/, qsizetype /*last*/) {}
};

class DirectoryPeople
{
public:
    void setObserver(DirectoryPeopleObserver *observer) { m_observer = observer; }

    // Replaces every person (unticked, as read); the filter stays.
    void load(PeopleRead read);
    void clear() { load({}); }

    qsizetype size() const { return qsizetype(m_rows.size()); }
    const DirectoryPerson &at(qsizetype pos) const { return m_rows[size_t(pos)]; }
    QByteArrayView raw(const DirectoryPerson &person, PersonText text) const;
    QString text(const DirectoryPerson &person, PersonText text) const; // decoded from CP949

    // --- the group filter: every row, or the rows of one group ------------------------
    void showAll() { setFilter(std::nullopt); }
    void showGroup(int pin_grp) { setFilter(pin_grp); }
    std::optional<int> shownGroup() const { return m_group; }
    qsizetype shownCount() const { return m_group ? qsizetype(m_shown.size()) : size(); }
    qsizetype tableRow(qsizetype shownPos) const { return m_group ? m_shown[size_t(shownPos)] : shownPos; }
    const DirectoryPerson &shown(qsizetype shownPos) const { return at(tableRow(shownPos)); }

    // --- ticks: hidden rows keep theirs and are never touched ---------------------------
    void toggleShown(qsizetype shownPos);
    void toggleAllShown();
    // Positions in the table of the ticked shown rows, in order.
    std::vector<qsizetype> tickedShown() const;

private:
    void setFilter(std::optional<int> group);
    void rebuildShown();

    QByteArray m_body;
    std::vector<DirectoryPerson> m_rows;
    std::optional<int> m_group;
    std::vector<qsizetype> m_shown; // table positions of the shown rows while a group is picked
    DirectoryPeopleObserver *m_observer = nullptr;
};

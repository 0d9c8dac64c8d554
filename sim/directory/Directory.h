#pragma once
// One directory of the directory web server: its groups and its people, in the order
// the server lists them. The people are the hand-made ones first, then as many made-up
// ones as the directory is large, generated on demand so that a directory of a
// hundred thousand people costs nothing until it is served.
#include <QList>
#include <QString>

namespace sim {

struct DirectoryGroup
{
    int number = 0;
    QString name;
};

struct DirectoryPerson
{
    int group = 0;  // the number of the person's group
    int number = 0; // the person's number in the directory
    QString groupName, name, phone, note1, note2, note3, note4;
};

class Directory
{
public:
    // The directory number of the demo conference's caller.
    static constexpr qint64 kDemoNumber = 1001;

    // Shareholders, board and guests of the demo conference, with the awkward entries
    // a real directory has: empty columns, a missing phone or name, "|" inside quotes.
    static Directory demo();
    // Any other directory number: a made-up company directory, the same every time.
    static Directory generated(qint64 number, qsizetype people);

    QList<DirectoryGroup> groups;
    QList<DirectoryPerson> listed; // the hand-made people, served first

    qsizetype size() const { return m_size; }
    // Cut to, or grown with made-up people to, that many people.
    void resize(qsizetype people) { m_size = std::max<qsizetype>(people, 0); }
    DirectoryPerson person(qsizetype index) const;

private:
    DirectoryPerson madeUp(qsizetype index) const;

    qsizetype m_size = 0;
    quint32 m_seed = 0;
};

} // namespace sim

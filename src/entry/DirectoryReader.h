#pragma once
// Reading the directory server's two answers: groups ("번호|이름") and people (two
// numbers and seven texts). A line that cannot be read is counted and skipped; the
// lines after it are read all the same.
#include "entry/DirectoryPerson.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The lines of one answer that could not be read.
struct LineFaults
{
    int count = 0;
    QString first; // the first of them, decoded, shortened and on one line, for the operator

    void add(QByteArrayView line);
};

struct GroupsRead
{
    std::vector<DirectoryGroup> groups;
    LineFaults faults;
};

struct PeopleRead
{
    QByteArray body; // the answer the people's texts point into
    std::vector<DirectoryPerson> people;
    LineFaults faults;
};

namespace DirectoryReader {

// The group picker holds at most this many; the lines after them count as unreadable,
// so a runaway list cannot freeze the window or exhaust the memory.
constexpr int kMaxGroups = 10000;

GroupsRead groups(QByteArrayView body);
PeopleRead people(QByteArray body);

} // namespace DirectoryReader

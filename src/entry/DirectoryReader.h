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
    QString first; // the first of them, decoded and shortened for the log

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

GroupsRead groups(QByteArrayView body);
PeopleRead people(QByteArray body);

} // namespace DirectoryReader

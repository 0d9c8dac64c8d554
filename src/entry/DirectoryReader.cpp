/*
 * Turns the raw answers into groups and people, line by line. A line with too few columns or an
 * unreadable number is counted as a fault and skipped, and reading goes on. People keep offsets
 * into the body, which is handed back with them.
 */
#include "DirectoryReader.h"

#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "entry/DirectoryLines.h"

#include <limits>

void LineFaults::add(QByteArrayView line)
{
    // Only the first bad line is decoded and kept; later ones just raise the count.
    if (count++ != 0) return;
    first = TextUtil::controlsReplaced(Cp949::decode(DirectoryLines::cut(line, 200)), QLatin1Char(' '));
}

namespace DirectoryReader {

GroupsRead groups(QByteArrayView body)
{
    GroupsRead read;
    QByteArrayView pieces[2];
    DirectoryLines::forEachLine(body, [&](QByteArrayView line) {
        DirectoryGroup group;
        // Groups past kMaxGroups count as faults too, and so does an empty line, which has no
        // pieces. Columns after the second are ignored.
        if (read.groups.size() >= size_t(kMaxGroups) || DirectoryLines::split(line, pieces, 2) < 2 ||
            !TextUtil::tryToInt(pieces[0], group.number)) {
            read.faults.add(line);
            return;
        }
        // Cut like the group column of the people, so a runaway name cannot swamp the picker.
        group.name = Cp949::decode(DirectoryLines::cut(pieces[1], personTextWidth(PersonText::nm_grp)));
        read.groups.push_back(std::move(group));
    });
    return read;
}

PeopleRead people(QByteArray body)
{
    PeopleRead read;
    read.body = std::move(body);
    // Spans count in 32 bits; the fetch's size limit keeps answers far below that.
    if (read.body.size() > qsizetype(std::numeric_limits<quint32>::max())) read.body.truncate(std::numeric_limits<quint32>::max());
    // Taken after the move and the truncation, since offsets must count from the buffer that is
    // returned.
    const char *const base = read.body.constData();
    constexpr qsizetype kColumns = 2 + qsizetype(PersonText::Count);
    QByteArrayView pieces[kColumns];
    DirectoryLines::forEachLine(read.body, [&](QByteArrayView line) {
        DirectoryPerson person;
        if (DirectoryLines::split(line, pieces, kColumns) < kColumns || !TextUtil::tryToInt(pieces[0], person.pin_grp) ||
            !TextUtil::tryToInt(pieces[1], person.no_name)) {
            read.faults.add(line);
            return;
        }
        for (int t = 0; t < int(PersonText::Count); ++t) {
            const QByteArrayView text = DirectoryLines::cut(pieces[2 + t], personTextWidth(PersonText(t)));
            person.offset[size_t(t)] = quint32(text.data() - base);
            // The widths of 40 and 60 bytes keep each length within 8 bits.
            person.length[size_t(t)] = quint8(text.size());
        }
        read.people.push_back(person);
    });
    return read;
}

} // namespace DirectoryReader

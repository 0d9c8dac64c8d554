/*
 * Writes a participant-list page into one buffer sized beforehand, with a "~" ahead of each field.
 * The numeric overload only makes the header texts and hands over to the other, which writes the
 * count as given without comparing it with the entries.
 */
#include "ParticipantListPage.h"

#include "wire/Commands.h"

namespace Wire {

namespace {
// A "~", CR, LF, zero or frame byte would split the envelope or the frame.
void appendField(QByteArray &out, QByteArrayView field)
{
    out.append('~');
    for (const char c : field) {
        const bool breaks = c == '~' || c == '\r' || c == '\n' || c == '\0' || c == 0x02 || c == 0x03;
        out.append(breaks ? ' ' : c);
    }
}
} // namespace

QByteArray participantListPage(QByteArrayView page, QByteArrayView pageCount, QByteArrayView count,
                               std::span<const ListedParty> entries)
{
    QByteArray out(Command::ParticipantList);
    // Three separators for the header fields and, below, two for each entry. A breaking byte is
    // swapped for one blank, never removed, so the size is exact.
    qsizetype size = out.size() + page.size() + pageCount.size() + count.size() + 3;
    for (const ListedParty &e : entries)
        size += e.id.size() + e.wideName.size() + 2;
    out.reserve(size);
    appendField(out, page);
    appendField(out, pageCount);
    appendField(out, count);
    for (const ListedParty &e : entries) {
        appendField(out, e.id);
        appendField(out, e.wideName);
    }
    return out;
}

QByteArray participantListPage(qsizetype page, qsizetype pageCount, std::span<const ListedParty> entries)
{
    // The temporary arrays live until the call has returned, long enough for the views into them.
    return participantListPage(QByteArray::number(page), QByteArray::number(pageCount),
                               QByteArray::number(qsizetype(entries.size())), entries);
}

} // namespace Wire

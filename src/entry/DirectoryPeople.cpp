/*
 * Holds the answer's bytes and, beside them, rows that point into those bytes by offset and
 * length. Loading or changing the filter rebuilds the list of shown positions between the
 * observer's two reset calls. Ticks go through that list to the rows, so a filter change leaves
 * them as they are.
 */
#include "DirectoryPeople.h"

#include "base/Cp949.h"

void DirectoryPeople::load(PeopleRead read)
{
    if (m_observer) m_observer->beginReset();
    m_body = std::move(read.body);
    m_rows = std::move(read.people);
    rebuildShown();
    if (m_observer) m_observer->endReset();
}

// The person's spans count from the start of the body they were read from, so a row kept from
// before a load() must not be used here.
QByteArrayView DirectoryPeople::raw(const DirectoryPerson &person, PersonText text) const
{
    const auto t = size_t(text);
    return QByteArrayView(m_body).sliced(person.offset[t], person.length[t]);
}

namespace {
bool isTrail(unsigned char b)
{
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// True when the text ends in the first byte of a two-byte character: the converter
// drops such a byte silently, and the operator should see that something is missing.
bool endsInHalfCharacter(QByteArrayView bytes)
{
    // Walks from the start because a lead byte value can also be a second byte: B0 A1 is whole, B0
    // A1 B0 ends in half a character.
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x81 || b == 0xFF) ++i;
        else if (i + 1 == bytes.size()) return true;
        else i += isTrail(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
    }
    return false;
}
} // namespace

QString DirectoryPeople::text(const DirectoryPerson &person, PersonText text) const
{
    const QByteArrayView bytes = raw(person, text);
    QString decoded = Cp949::decode(bytes);
    if (endsInHalfCharacter(bytes)) decoded.append(QChar::ReplacementCharacter);
    return decoded;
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
    // Without a filter the list stays empty, and tableRow() returns the shown position unchanged.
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
        // Inverts each tick on its own, so a mixed selection swaps instead of becoming all ticked.
        person.chk = !person.chk;
    }
    if (m_observer) m_observer->shownChanged(0, n - 1);
}

std::vector<qsizetype> DirectoryPeople::tickedShown() const
{
    std::vector<qsizetype> out;
    // Table positions, unlike shown ones, keep their meaning when the filter changes.
    for (qsizetype i = 0; i < shownCount(); ++i)
        if (shown(i).chk) out.push_back(tableRow(i));
    return out;
}

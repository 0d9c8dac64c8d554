/*
 * Keeps attendance as packed records whose texts lie end to end in one shared buffer and whose
 * stretches are chained by index through one shared vector. A record is added once, then joined
 * and left in turn, while changed details are rewritten at the buffer's end and the old run is
 * counted as unused until compaction. Offsets and indexes tie the parts together, so they hold
 * when a vector grows; views and pointers into the texts do not, and must not be kept across a
 * call that writes texts.
 */
#include "AttendanceRecords.h"

#include <algorithm>
#include <cstring>

namespace {
// Stored and compared texts must be cut by this same bound, or a kept text would no longer match
// its source.
quint16 lengthOf(QStringView text)
{
    return quint16(std::min(text.size(), AttendanceRecords::kMaxTextUnits));
}
} // namespace

AttendanceRecords::Texts AttendanceRecords::textsOf(const PackedAttendance &r) const
{
    // The order id, name, phone, company is fixed, as only the lengths tell where each starts:
    // with textsAt 10 and lengths 3 and 5, the name is at 13 and the phone at 18.
    const char16_t *at = m_texts.data() + r.textsAt;
    Texts out;
    out.id = QStringView(at, r.idLength);
    at += r.idLength;
    out.name = QStringView(at, r.nameLength);
    at += r.nameLength;
    out.phone = QStringView(at, r.phoneLength);
    at += r.phoneLength;
    out.company = QStringView(at, r.companyLength);
    return out;
}

AttendanceRecord AttendanceRecords::decode(const PackedAttendance &r) const
{
    const Texts texts = textsOf(r);
    AttendanceRecord out;
    out.partyId = texts.id;
    out.name = texts.name;
    out.phone = texts.phone;
    out.company = texts.company;
    out.firstConnected = dateTime(r.firstMs);
    out.lastDisconnected = dateTime(r.lastOffMs);
    out.presentSince = dateTime(r.sinceMs);
    out.presentSinceMono = r.present() ? r.sinceMono : 0;
    out.connectedMs = r.connectedMs;
    out.connections = r.connections;
    out.host = r.host;
    return out;
}

void AttendanceRecords::makeRoom(qsizetype units)
{
    const size_t needed = m_texts.size() + size_t(units);
    if (needed <= m_texts.capacity()) return;
    // Grows by at least half, so that adding records one by one does not copy the whole buffer
    // each time: at capacity 1000, a need of 1001 reserves 1500 and a need of 2000 reserves 2000.
    m_texts.reserve(std::max(needed, m_texts.capacity() + m_texts.capacity() / 2));
}

size_t AttendanceRecords::add(QStringView id, QStringView name, QStringView phone, QStringView company)
{
    PackedAttendance r;
    r.textsAt = quint32(m_texts.size());
    r.idLength = lengthOf(id);
    r.nameLength = lengthOf(name);
    r.phoneLength = lengthOf(phone);
    r.companyLength = lengthOf(company);
    makeRoom(r.textsLength());
    // The texts come from the row, never from these texts: growing them moves nothing read.
    m_texts.insert(m_texts.end(), id.utf16(), id.utf16() + r.idLength);
    m_texts.insert(m_texts.end(), name.utf16(), name.utf16() + r.nameLength);
    m_texts.insert(m_texts.end(), phone.utf16(), phone.utf16() + r.phoneLength);
    m_texts.insert(m_texts.end(), company.utf16(), company.utf16() + r.companyLength);
    m_records.push_back(r);
    // The index is the handle that join, leave and keepLatest take.
    return m_records.size() - 1;
}

void AttendanceRecords::keepLatest(size_t i, QStringView name, QStringView phone, QStringView company)
{
    PackedAttendance &r = m_records[i];
    const Texts was = textsOf(r);
    // Cut before comparing: an over-long name would otherwise differ from its kept form on every
    // call and be written again each time.
    name = name.first(lengthOf(name));
    phone = phone.first(lengthOf(phone));
    company = company.first(lengthOf(company));
    // An empty text never replaces a known one.
    const bool newName = !name.isEmpty() && name != was.name;
    const bool newPhone = !phone.isEmpty() && phone != was.phone;
    const bool newCompany = !company.isEmpty() && company != was.company;
    if (!newName && !newPhone && !newCompany) return;

    // The texts kept are copied from where they stand by offset: making room may move them.
    struct Piece
    {
        const char16_t *from; // outside these texts, or null for one of ours at `kept`
        qsizetype kept;
        quint16 length;
    };
    auto ours = [&](QStringView inOurs) {
        return Piece{nullptr, qsizetype(inOurs.utf16() - m_texts.data()), quint16(inOurs.size())};
    };
    auto theirs = [](QStringView text) { return Piece{text.utf16(), 0, quint16(text.size())}; };
    const Piece pieces[] = {ours(was.id), newName ? theirs(name) : ours(was.name),
                            newPhone ? theirs(phone) : ours(was.phone),
                            newCompany ? theirs(company) : ours(was.company)};
    // Taken before the lengths below are overwritten, since the old run is counted as unused by
    // its old length.
    const qsizetype oldLength = r.textsLength();
    qsizetype length = 0;
    for (const Piece &p : pieces)
        length += p.length;
    // From here on the views in `was` may point into freed memory; only the pieces may be read.
    makeRoom(length);
    const size_t at = m_texts.size();
    m_texts.resize(at + size_t(length));
    char16_t *to = m_texts.data() + at;
    for (const Piece &p : pieces) {
        if (p.length == 0) continue;
        const char16_t *from = p.from ? p.from : m_texts.data() + p.kept;
        std::memcpy(to, from, size_t(p.length) * sizeof(char16_t));
        to += p.length;
    }
    r.textsAt = quint32(at);
    r.nameLength = pieces[1].length;
    r.phoneLength = pieces[2].length;
    r.companyLength = pieces[3].length;
    // The whole old run goes unused, unchanged texts included, because a record's four texts must
    // stay adjacent.
    m_unused += oldLength;
    // Compacts only when more than half is unused: of 100 units, 50 unused stay and 51 trigger it.
    if (m_unused * 2 > qsizetype(m_texts.size())) compact();
}

void AttendanceRecords::compact()
{
    std::vector<char16_t> kept;
    kept.reserve(m_texts.size() - size_t(m_unused));
    for (PackedAttendance &r : m_records) {
        // The old offset must be read before the next line replaces it. Record indexes stay the
        // same; only where their texts start changes.
        const char16_t *from = m_texts.data() + r.textsAt;
        r.textsAt = quint32(kept.size());
        kept.insert(kept.end(), from, from + r.textsLength());
    }
    m_texts = std::move(kept);
    m_unused = 0;
}

// Call only for a record that is not present: nothing here checks, and a second join would
// overwrite the running start and count another connection.
void AttendanceRecords::join(size_t i, const ClockReading &at)
{
    PackedAttendance &r = m_records[i];
    r.sinceMs = at.wallMs;
    r.sinceMono = at.monoMs;
    if (r.firstMs == PackedAttendance::kNever) r.firstMs = at.wallMs;
    ++r.connections;
    if (r.keptStretches >= kMaxStretches) return; // the last kept takes this one in when it ends
    const auto s = quint32(m_stretches.size());
    // The new stretch is linked behind the record's last one by index, as stretches of different
    // records are interleaved in the vector.
    m_stretches.push_back({at.wallMs, PackedAttendance::kNever, 0, AttendanceStretch::kNone, 0});
    if (r.lastStretch == AttendanceStretch::kNone)
        r.firstStretch = s;
    else
        m_stretches[r.lastStretch].next = s;
    r.lastStretch = s;
    ++r.keptStretches;
}

void AttendanceRecords::leave(size_t i, const ClockReading &at)
{
    PackedAttendance &r = m_records[i];
    // Leaving twice does nothing, so a caller may walk all records without checking; the first
    // leaving time stands.
    if (!r.present()) return;
    // Joined at 1000 and left at 4000 on the monotonic clock adds 3000; a clock that went back
    // adds 0.
    const qint64 length = std::max<qint64>(0, at.monoMs - r.sinceMono);
    r.connectedMs += length;
    r.sinceMs = PackedAttendance::kNever;
    r.sinceMono = PackedAttendance::kNever;
    r.lastOffMs = at.wallMs;
    if (r.lastStretch == AttendanceStretch::kNone) return;
    AttendanceStretch &s = m_stretches[r.lastStretch];
    s.leftMs = at.wallMs;
    // Added, not assigned, as connections past the cap end here too: with 3 stretches kept and 5
    // connections, the third holds the time of the last three and `folded` is 2. Its span then
    // includes the gaps between them, but `ms` does not.
    s.ms += length;
    s.folded = r.connections - r.keptStretches;
}

// Copies records [from, to) behind those already here, without looking for equal ids. `other` must
// be a different set, as a vector cannot insert a range of its own elements.
void AttendanceRecords::appendFrom(const AttendanceRecords &other, size_t from, size_t to)
{
    qsizetype units = 0;
    for (size_t i = from; i < to; ++i)
        units += other.m_records[i].textsLength();
    makeRoom(units);
    for (size_t i = from; i < to; ++i) {
        PackedAttendance r = other.m_records[i];
        const char16_t *texts = other.m_texts.data() + r.textsAt;
        r.textsAt = quint32(m_texts.size());
        m_texts.insert(m_texts.end(), texts, texts + r.textsLength());
        // The stretches come along, chained anew in this set.
        r.firstStretch = r.lastStretch = AttendanceStretch::kNone;
        // Walks the chain from the source record, since the copy's ends were just reset, and its
        // indexes count in the other set's vector.
        for (quint32 s = other.m_records[i].firstStretch; s != AttendanceStretch::kNone;
             s = other.m_stretches[s].next) {
            const auto at = quint32(m_stretches.size());
            m_stretches.push_back(other.m_stretches[s]);
            m_stretches.back().next = AttendanceStretch::kNone;
            if (r.lastStretch == AttendanceStretch::kNone)
                r.firstStretch = at;
            else
                m_stretches[r.lastStretch].next = at;
            r.lastStretch = at;
        }
        m_records.push_back(r);
    }
}

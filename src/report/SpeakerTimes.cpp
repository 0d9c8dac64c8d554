/*
 * Keeps a running talk total and a floor count per participant, created on first need. A stretch
 * opens when the mark appears and is added to the total when it goes or when everyone is stopped.
 * A record is listed in m_talking exactly while its stretch is open.
 */
#include "SpeakerTimes.h"

#include <algorithm>

// The caller must have looked the id up first. Ids and records grow together, since the index's
// number serves both.
qint32 SpeakerTimes::add(QStringView partyId, quint32 hash)
{
    const auto record = qint32(m_records.size());
    m_ids.push_back(partyId.toString());
    m_records.emplace_back();
    m_index.add(record, hash);
    return record;
}

// Needs an open stretch, as kSilent is no usable start time; taking the record out of m_talking is
// left to the caller.
void SpeakerTimes::endStretch(SpeakerRecord &r, qint64 nowMs)
{
    r.talkMs += std::max<qint64>(0, nowMs - r.talkingSinceMs);
    r.talkingSinceMs = SpeakerRecord::kSilent;
}

void SpeakerTimes::talkerChanged(QStringView partyId, bool talking, qint64 nowMs)
{
    // Looked up by the row's own text: a talker message names a known speaker many
    // times a second, and only a new one is worth a string of its own.
    const quint32 hash = FoldedIdSlots::hashOf(partyId);
    qint32 record = recordOf(partyId, hash);
    if (record < 0) {
        if (!talking) return;
        record = add(partyId, hash);
    }
    SpeakerRecord &r = m_records[size_t(record)];
    // A repeated mark must not restart the stretch: on at 1000, again at 1500 and off at 4000
    // counts 3000 ms.
    if (talking == r.talking()) return;
    if (talking) {
        r.talkingSinceMs = nowMs;
        m_talking.push_back(record);
        return;
    }
    endStretch(r, nowMs);
    std::erase(m_talking, record);
}

void SpeakerTimes::floorGiven(const QString &partyId)
{
    if (partyId.isEmpty()) return;
    const quint32 hash = FoldedIdSlots::hashOf(partyId);
    qint32 record = recordOf(partyId, hash);
    if (record < 0) record = add(partyId, hash);
    ++m_records[size_t(record)].floors;
}

void SpeakerTimes::allStopped(qint64 nowMs)
{
    if (m_talking.empty()) return;
    for (const qint32 record : std::exchange(m_talking, {}))
        endStretch(m_records[size_t(record)], nowMs);
}

// Null for an unknown id; adding a participant may move the records and invalidate the pointer.
const SpeakerRecord *SpeakerTimes::find(QStringView partyId) const
{
    const qint32 record = recordOf(partyId, FoldedIdSlots::hashOf(partyId));
    return record < 0 ? nullptr : &m_records[size_t(record)];
}

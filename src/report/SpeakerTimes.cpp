#include "SpeakerTimes.h"

#include <algorithm>

void SpeakerTimes::talkerChanged(QStringView partyId, bool talking, const QDateTime &now)
{
    // Looked up by the row's own text: a talker message names a known speaker many
    // times a second, and only a new one is worth a string of its own.
    auto it = m_records.find(partyId);
    if (it == m_records.end()) {
        if (!talking) return;
        it = m_records.emplace(partyId.toString(), SpeakerRecord{}).first;
    }
    SpeakerRecord &r = it->second;
    if (talking) {
        if (r.talkingSince.isValid()) return;
        r.talkingSince = now;
        m_talking.push_back(it->first);
        return;
    }
    if (!r.talkingSince.isValid()) return;
    r.talkMs += std::max<qint64>(0, r.talkingSince.msecsTo(now));
    r.talkingSince = {};
    FoldedIdEqual same;
    std::erase_if(m_talking, [&](const QString &id) { return same(id, partyId); });
}

void SpeakerTimes::floorGiven(const QString &partyId)
{
    if (partyId.isEmpty()) return;
    auto it = m_records.find(partyId);
    if (it == m_records.end()) it = m_records.emplace(partyId, SpeakerRecord{}).first;
    ++it->second.floors;
}

void SpeakerTimes::allStopped(const QDateTime &now)
{
    for (const QString &id : std::exchange(m_talking, {})) {
        SpeakerRecord &r = m_records.find(id)->second;
        r.talkMs += std::max<qint64>(0, r.talkingSince.msecsTo(now));
        r.talkingSince = {};
    }
}

const SpeakerRecord *SpeakerTimes::find(const QString &partyId) const
{
    const auto it = m_records.find(partyId);
    return it == m_records.end() ? nullptr : &it->second;
}

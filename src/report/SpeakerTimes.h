#pragma once
// Who spoke and for how long: for each participant the time they carried the
// talker mark, summed over every stretch, and how often the host gave them the
// floor. One lookup per talker change; only the few current talkers are walked.
// Every time here is the monotonic clock's: a talk stretch is a length, and a wall
// clock set while someone speaks changes nothing of it.
#include "monitor/FoldedIdSlots.h"

#include <QString>
#include <algorithm>
#include <limits>
#include <vector>

struct SpeakerRecord
{
    static constexpr qint64 kSilent = std::numeric_limits<qint64>::min();
    qint64 talkMs = 0;                // closed stretches only
    qint64 talkingSinceMs = kSilent;  // the monotonic reading, while a stretch is open
    int floors = 0;
    bool talking() const { return talkingSinceMs != kSilent; }
    qint64 totalTalkMs(qint64 nowMono) const
    {
        return talkMs + (talking() ? std::max<qint64>(0, nowMono - talkingSinceMs) : 0);
    }
};

class SpeakerTimes
{
public:
    void talkerChanged(QStringView partyId, bool talking, qint64 nowMono);
    void floorGiven(const QString &partyId);
    // Every stretch ends (the table was emptied, the link lost or the conference
    // over: nobody is heard carrying the mark any more).
    void allStopped(qint64 nowMono);

    const SpeakerRecord *find(QStringView partyId) const;

private:
    qint32 recordOf(QStringView partyId, quint32 hash) const
    {
        return m_index.find(partyId, hash, [this](qint32 k) { return QStringView(m_ids[size_t(k)]); });
    }
    qint32 add(QStringView partyId, quint32 hash);
    void endStretch(SpeakerRecord &r, qint64 nowMs);

    // A record and its id, in the order first heard of.
    std::vector<QString> m_ids;
    std::vector<SpeakerRecord> m_records;
    FoldedIdSlots m_index;
    std::vector<qint32> m_talking; // records whose stretch is open
};

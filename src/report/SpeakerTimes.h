#pragma once
// Who spoke and for how long: for each participant the time they carried the
// talker mark, summed over every stretch, and how often the host gave them the
// floor. One lookup per talker change; only the few current talkers are walked.
#include "monitor/FoldedIdSlots.h"

#include <QDateTime>
#include <QString>
#include <limits>
#include <vector>

struct SpeakerRecord
{
    static constexpr qint64 kSilent = std::numeric_limits<qint64>::min();
    qint64 talkMs = 0;                // closed stretches only
    qint64 talkingSinceMs = kSilent;  // since the epoch, while a stretch is open
    int floors = 0;
    bool talking() const { return talkingSinceMs != kSilent; }
    qint64 totalTalkMs(const QDateTime &now) const
    {
        return talkMs + (talking() ? std::max<qint64>(0, now.toMSecsSinceEpoch() - talkingSinceMs) : 0);
    }
};

class SpeakerTimes
{
public:
    void talkerChanged(QStringView partyId, bool talking, qint64 nowMs); // ms since the epoch
    void floorGiven(const QString &partyId);
    // Every stretch ends (the table was emptied: nobody carries the mark any more).
    void allStopped(const QDateTime &now);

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

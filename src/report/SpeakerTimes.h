#pragma once
// Who spoke and for how long: for each participant the time they carried the
// talker mark, summed over every stretch, and how often the host gave them the
// floor. One lookup per talker change; only the few current talkers are walked.
#include "monitor/FoldedId.h"

#include <QDateTime>
#include <QString>
#include <unordered_map>
#include <vector>

struct SpeakerRecord
{
    qint64 talkMs = 0; // closed stretches only
    QDateTime talkingSince;
    int floors = 0;
    qint64 totalTalkMs(const QDateTime &now) const
    {
        return talkMs + (talkingSince.isValid() ? std::max<qint64>(0, talkingSince.msecsTo(now)) : 0);
    }
};

class SpeakerTimes
{
public:
    void talkerChanged(QStringView partyId, bool talking, const QDateTime &now);
    void floorGiven(const QString &partyId);
    // Every stretch ends (the table was emptied: nobody carries the mark any more).
    void allStopped(const QDateTime &now);

    const SpeakerRecord *find(const QString &partyId) const;
    using Map = std::unordered_map<QString, SpeakerRecord, FoldedIdHash, FoldedIdEqual>;
    const Map &records() const { return m_records; }

private:
    Map m_records;
    std::vector<QString> m_talking; // ids whose stretch is open
};

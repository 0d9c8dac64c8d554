/*
 * Sends the requests that switch participants between listening and talking, and between music and
 * the room. Commands started by the operator first pass refusedWhileUnready, then pick their
 * target from the table's current, ticked or live rows. Single targets go out through m_requests,
 * lists of ids through m_groups. Nothing here changes a row: the table is only read.
 */
#include "ModeControl.h"

#include "control/Batch.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeReadiness.h"
#include "startup/Dialogs.h"
#include "startup/GroupSend.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

using Echo = RequestPath::Echo;

void ModeControl::setListenMode(const QString &mode, const QString &group)
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const QString ment = chkMent ? QStringLiteral("1") : QStringLiteral("0");
    const bool ticked = group == QLatin1String("1");
    const PartyRow *current = m_table.current();
    TextArray ids = ticked ? Batch::tickedIds(m_table) : TextArray();
    // The ticked rows need at least one id, the current row must exist; past this check current
    // may be dereferenced when ticked is false.
    if (ticked ? ids.isEmpty() : !current) {
        m_dialogs.error(QStringLiteral("선택된 참석자가 없습니다."));
        return;
    }
    if (!ticked) {
        m_requests.send(Slot::Control, Wire::Requests::setPartyMode(mode, ment, {current->partyId().toString()}), Echo::Yes);
        return;
    }
    // Only mode "0" takes the listen label; any other mode is labelled as its release.
    const QString label = mode == QLatin1String("0") ? QStringLiteral("그룹듣기모드") : QStringLiteral("그룹듣기모드해제");
    // Counted before the call, because ids is moved in the same argument list and the order of
    // evaluation is not fixed.
    const qsizetype n = ids.size();
    m_groups.batchOf(label, Wire::Requests::setPartyModeHead(mode, ment, n), std::move(ids), Echo::Yes);
}

void ModeControl::listenAll()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    m_requests.send(Slot::Control, Wire::Requests::muteConference(true), Echo::Yes);
}

void ModeControl::talkAll()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    m_requests.send(Slot::Control, Wire::Requests::muteConference(false), Echo::Yes);
}

void ModeControl::musicForCurrent()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const PartyRow *row = m_table.current();
    if (!row) return;
    // The status is the one held in the table, so a row already on music gets a message instead of
    // a second request.
    if (row->conStatus() == QStringLiteral("대기")) {
        m_dialogs.error(QStringLiteral("현재 음악모드 입니다."));
        return;
    }
    musicFor(row->partyId().toString());
}

void ModeControl::roomForCurrent()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // Unlike musicForCurrent, no state is checked: a row already in the room is asked for again.
    if (const PartyRow *row = m_table.current()) roomFor(row->partyId().toString());
}

namespace {
// One call to music (location 1026), the request every music command sends.
Request musicRequest(const QString &partyId)
{
    return Wire::Requests::moveParties("1026", {partyId});
}
} // namespace

void ModeControl::musicForAll()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // One request per call, as the bridge takes music; all are checked before any leaves.
    m_groups.eachOf(QStringLiteral("전체뮤직모드"), Batch::liveIds(m_table), &musicRequest, Echo::Yes);
}

void ModeControl::roomForAll()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    TextArray ids = Batch::liveIds(m_table);
    // Taken before ids is moved away, as in setListenMode; the head of the request carries this
    // count.
    const qsizetype n = ids.size();
    m_groups.batchOf(QStringLiteral("전체회의모드"), Wire::Requests::movePartiesHead("1", n), std::move(ids), Echo::Yes);
}

// Makes no readiness check of its own. musicForCurrent has done so before calling, while
// MusicOnConnect calls straight from a join.
void ModeControl::musicFor(const QString &partyId)
{
    m_requests.send(Slot::Control, musicRequest(partyId), Echo::Yes);
}

void ModeControl::roomFor(const QString &partyId)
{
    m_requests.send(Slot::Control, Wire::Requests::moveParties("1", {partyId}), Echo::Yes);
}

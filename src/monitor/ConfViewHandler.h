#pragma once
// The conference-view channel's messages about the watched conference, its
// participants, talkers and operators, each registered with the router by its
// command. Other subsystems register their own messages of the channel with the
// router too (the question queue, the vote state) and hear here of participants
// who join.
#include "monitor/PartyTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class ConferenceHeader;
class FieldList;
class Operators;
class PartyUpdates;
class RequestPath;
class Router;

class ConfViewHandler
{
public:
    using JoinListener = std::function<void(const QString &partyId, const QString &name)>;

    ConfViewHandler(RequestPath &requests, PartyTable &table, PartyUpdates &updates, Operators &operators,
                    ConferenceHeader &header)
        : m_requests(requests), m_table(table), m_updates(updates), m_operators(operators), m_header(header)
    {
    }

    void registerWith(Router &router);
    void onPartyJoined(JoinListener listener) { m_joinListeners.push_back(std::move(listener)); }
    // Each page of the participant list once its entries are in: page number and the
    // page count the bridge gave.
    // The conference's start as its attributes message tells it (invalid: not told).
    void onConferenceStart(std::function<void(const QDateTime &startedAt)> listener)
    {
        m_startListener = std::move(listener);
    }
    void onListPage(std::function<void(int page, int pageCount)> listener)
    {
        m_pageListener = std::move(listener);
    }

    // The picks to put back as the fresh list of a reconnection arrives.
    void restorePicksFromNextList(PartyTable::Picks picks) { m_picks = std::move(picks); }
    // The fresh list is all in: the picks were put back once and are not applied again.
    void forgetPicks() { m_picks = {}; }

private:
    void channelKey(const FieldList &f);
    void conferenceAttributes(const FieldList &f);
    void participantList(const FieldList &f);
    void participantAttributes(const FieldList &f);
    void participantJoined(const FieldList &f);
    void participantLeft(const FieldList &f);
    void participantDigits(const FieldList &f);
    void participantVetted(const FieldList &f);
    void talkers(const FieldList &f);
    void operatorList(const FieldList &f);
    void operatorAdded(const FieldList &f);

    RequestPath &m_requests;
    PartyTable &m_table;
    PartyUpdates &m_updates;
    Operators &m_operators;
    ConferenceHeader &m_header;
    std::vector<JoinListener> m_joinListeners;
    std::function<void(int, int)> m_pageListener;
    std::function<void(const QDateTime &)> m_startListener;
    PartyTable::Picks m_picks;
};

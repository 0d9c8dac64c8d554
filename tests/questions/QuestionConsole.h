#pragma once
// A console with just what the question tab's core needs: a recording link behind
// the request path, scripted boxes and a participant table filled by hand.
#include "support/SentRequests.h"
#include "base/Cp949.h"
#include "wire/Commands.h"
#include "wire/FieldList.h"
#include "control/QuestionCommands.h"
#include "control/QuestionQueue.h"
#include "monitor/PartyTable.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"

#include <QStringList>

struct QuestionConsole
{
    LogPane log{true};
    RequestPath requests{log};
    FakeLink link;
    ScriptedDialogs dialogs;
    PartyTable party;
    QuestionQueue queue{party};
    QuestionCommands commands{requests, dialogs, party, queue};

    QuestionConsole()
    {
        requests.setLink(&link);
        link.setKey(Slot::Control, QStringLiteral("KC"));
    }

    // Participants "a", "b", "c" ... with a name and company each; the operator line
    // gets category "O" and the given status.
    void participant(const QString &id, const QString &name, const QString &company = {},
                     const QString &category = QStringLiteral("G"), const QString &status = {})
    {
        PartyTexts row;
        row.PartyId = id;
        row.PartyName = name;
        row.UserDefined = company;
        row.gbModerator = category;
        row.ConStatus = status;
        std::vector<PartyTexts> rows;
        rows.push_back(row);
        party.append(std::move(rows));
    }
    void standardParticipants()
    {
        participant("a", QStringLiteral("김철수"), QStringLiteral("한빛상사"));
        participant("b", QStringLiteral("이영희"), QStringLiteral("새솔전자"));
        participant("c", QStringLiteral("박민수"));
    }

    // The question queue of form 2 with the given ids (count = number of ids unless given);
    // form and count go as given, so a test can send ones the bridge never would.
    void queueMessage(const QStringList &ids, const QString &count = QString(), const QString &form = "2")
    {
        const QString n = count.isNull() ? QString::number(ids.size()) : count;
        QString env = QStringLiteral("KV~9~") + QLatin1String(Wire::Command::QuestionQueue) + QLatin1Char('~') + form + QStringLiteral("~0~") + n;
        for (const QString &id : ids)
            env += QLatin1Char('~') + id;
        queue.onQueueMessage(FieldList(Cp949::encode(env)));
    }

    void pick(const QString &id)
    {
        for (qsizetype i = 0; i < queue.size(); ++i)
            if (queue.at(i).PartyId == id) queue.setCurrentPos(i);
    }

    QStringList sent() const { return SentRequests::decoded(link.envelopes); }
    QStringList echoes() const { return SentRequests::echoes(log); }
    // "id@position" for each queued row, in queue order.
    QStringList queued() const
    {
        QStringList out;
        for (qsizetype i = 0; i < queue.size(); ++i)
            out << queue.at(i).PartyId + QLatin1Char('@') + QString::number(queue.at(i).no_sort);
        return out;
    }
    QString pickedId() const { return queue.current() ? queue.current()->PartyId : QStringLiteral("(none)"); }
    QString partyCurrentId() const
    {
        return party.current() ? party.current()->partyId().toString() : QStringLiteral("(none)");
    }
};

#pragma once
// The requests of a command given to a whole conference at once (hang up everyone,
// music for every live call, dial or move the ticked). On 100,000 participants
// building and framing them takes a third of a second, too long for the window to
// stand still, so they are built and sent in slices between which the bridge's
// messages and the grid go on. The participants are those the command named when the
// operator gave it; their requests leave in that order, each with the next sequence
// number of its channel, and a second group command waits for the first.
//
// All or nothing where the console can promise it: every request is built and
// checked before the first leaves, so a participant whose id cannot be sent stops
// the command with nothing sent. Only a link lost part-way leaves it half done, and
// the box then says how many requests went.
#include "base/TextArray.h"
#include "startup/RequestPath.h"

#include <QString>
#include <functional>

class Dialogs;
class SlicedJobs;

class GroupSend
{
public:
    GroupSend(RequestPath &requests, Dialogs &dialogs, SlicedJobs &jobs)
        : m_requests(requests), m_dialogs(dialogs), m_jobs(jobs)
    {
    }

    using Build = std::function<Request(const QString &partyId)>;
    // One request per participant, on the control channel, in the order given.
    // label names the command in the header's progress mark and in a box.
    void eachOf(const QString &label, TextArray partyIds, Build build, RequestPath::Echo echo);

    // count requests, the i-th built by build(i), on the control channel in that order.
    struct Each
    {
        QString label;
        qsizetype count = 0;
        std::function<Request(qsizetype i)> build;
        RequestPath::Echo echo = RequestPath::Echo::Yes;
        // Set: a request that cannot go is left out and the others still go (no sequence
        // number is spent on it); once all went, the box it returns is shown, given how
        // many were left out and the number of the first. Unset: such a request stops
        // the whole command before anything is sent.
        std::function<QString(qsizetype leftOut, qsizetype first)> leftOut = {};
    };
    void each(Each each);
    // One request naming every participant: head (a group request up to its count of
    // partyIds.size()), then the ids one field each.
    void batchOf(const QString &label, Request head, TextArray partyIds, RequestPath::Echo echo);

    // Requests of one slice framed and written together.
    static constexpr qsizetype kWriteChunk = 256;

private:
    // Why the rest cannot go now ("" when it can).
    QString linkRefusal() const;

    RequestPath &m_requests;
    Dialogs &m_dialogs;
    SlicedJobs &m_jobs;
};

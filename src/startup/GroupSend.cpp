/*
 * Turns a command for many participants into a sliced job on the control channel. eachOf wraps a
 * list of party ids for each, which builds one request per step and then sends them in chunks;
 * batchOf gathers the ids into a single request. Both jobs note a failure in their shared state
 * and show it only when the job finishes.
 */
#include "GroupSend.h"

#include "base/ConsoleError.h"
#include "base/SlicedJobs.h"
#include "startup/BridgeReadiness.h"
#include "startup/Dialogs.h"

#include <memory>

QString GroupSend::linkRefusal() const
{
    const BridgeReadiness *readiness = m_requests.readiness();
    return readiness ? readiness->refusal() : QString();
}

namespace {
// What a command stopped by a lost link tells the operator.
QString stoppedPartWay(const QString &label, qsizetype total, qsizetype sent, const QString &why)
{
    return QStringLiteral("%1: %2건 중 %3건만 보내고 멈췄습니다.\r%4").arg(label).arg(total).arg(sent).arg(why);
}
} // namespace

void GroupSend::eachOf(const QString &label, TextArray partyIds, Build build, RequestPath::Echo echo)
{
    const qsizetype n = partyIds.size();
    // Shared, so that copies of the build function do not each carry their own id list.
    auto ids = std::make_shared<const TextArray>(std::move(partyIds));
    each({label, n, [ids, build = std::move(build)](qsizetype i) { return build(ids->at(i).toString()); }, echo});
}

void GroupSend::each(Each each)
{
    if (each.count <= 0) return;
    struct State
    {
        Each each;
        QList<Request> built;
        qsizetype next = 0; // the next request to build, then the next to send
        bool sending = false;
        qsizetype leftOut = 0, firstLeftOut = -1;
        QString failure;
    };
    // The job's done, step and finished functions outlive this call and work on the same state
    // through this pointer.
    auto s = std::make_shared<State>();
    s->built.reserve(each.count);
    s->each = std::move(each);
    const qsizetype n = s->each.count;
    const QString label = s->each.label;

    SlicedJobs::Job job;
    job.label = label;
    // Each request counts twice, once built and once sent: 300 requests give 600, with done at 300
    // after building, 556 after the first chunk and 600 after the second.
    job.total = 2 * n;
    job.done = [s, n] { return s->sending ? n + s->next : s->next; };
    job.step = [this, s, n, label] {
        if (!s->sending) {
            Request request = s->each.build(s->next);
            if (!request.fault().isEmpty()) {
                if (!s->each.leftOut) {
                    s->failure = request.fault();
                    return false;
                }
                // Faults at indexes 2 and 5 end as leftOut 2 and firstLeftOut 2.
                if (s->leftOut++ == 0) s->firstLeftOut = s->next;
            } else {
                s->built.push_back(std::move(request));
            }
            if (++s->next < n) return true;
            s->sending = true;
            s->next = 0;
            // With every request left out there is nothing to send, so the job ends here.
            return !s->built.isEmpty();
        }
        // The link can drop between slices, so it is asked again before each chunk.
        if (const QString why = linkRefusal(); !why.isEmpty()) {
            s->failure = s->next == 0 ? why : stoppedPartWay(label, s->built.size(), s->next, why);
            return false;
        }
        const qsizetype count = std::min(kWriteChunk, s->built.size() - s->next);
        try {
            m_requests.sendAll(Slot::Control, s->built.mid(s->next, count), s->each.echo);
        } catch (const ConsoleError &e) {
            // next has not moved past this chunk yet, so the box counts only the chunks before it.
            s->failure = s->next == 0 ? e.message() : stoppedPartWay(label, s->built.size(), s->next, e.message());
            return false;
        }
        s->next += count;
        return s->next < s->built.size();
    };
    job.finished = [this, s] {
        if (!s->failure.isEmpty()) m_dialogs.error(s->failure);
        if (s->leftOut > 0) m_dialogs.error(s->each.leftOut(s->leftOut, s->firstLeftOut));
    };
    m_jobs.run(std::move(job));
}

void GroupSend::batchOf(const QString &label, Request head, TextArray partyIds, RequestPath::Echo echo)
{
    if (partyIds.isEmpty()) return;
    struct State
    {
        TextArray ids;
        Request request;
        qsizetype next = 0;
        QString failure;
    };
    auto s = std::make_shared<State>(State{std::move(partyIds), std::move(head), 0, {}});
    const qsizetype n = s->ids.size();

    SlicedJobs::Job job;
    job.label = label;
    job.total = n;
    job.done = [s] { return s->next; };
    job.step = [this, s, n, echo] {
        // One id is added per step; the link is asked and the request sent only in the step that
        // adds the last.
        s->request.arg(s->ids.at(s->next));
        if (++s->next < n) return true;
        // Built whole: checked, then sent in one piece, or not at all.
        if (const QString why = linkRefusal(); !why.isEmpty()) {
            s->failure = why;
            return false;
        }
        try {
            m_requests.send(Slot::Control, s->request, echo);
        } catch (const ConsoleError &e) {
            s->failure = e.message();
        }
        return false;
    };
    job.finished = [this, s] {
        if (!s->failure.isEmpty()) m_dialogs.error(s->failure);
    };
    m_jobs.run(std::move(job));
}

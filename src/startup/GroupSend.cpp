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
    if (partyIds.isEmpty()) return;
    struct State
    {
        TextArray ids;
        QList<Request> built;
        qsizetype next = 0; // the next id to build, then the next request to send
        bool sending = false;
        QString failure;
    };
    auto s = std::make_shared<State>();
    s->ids = std::move(partyIds);
    s->built.reserve(s->ids.size());
    const qsizetype n = s->ids.size();

    SlicedJobs::Job job;
    job.label = label;
    job.total = 2 * n;
    job.done = [s, n] { return s->sending ? n + s->next : s->next; };
    job.step = [this, s, n, build = std::move(build), echo, label] {
        if (!s->sending) {
            s->built.push_back(build(s->ids.at(s->next).toString()));
            if (!s->built.back().fault().isEmpty()) {
                s->failure = s->built.back().fault();
                return false;
            }
            if (++s->next < n) return true;
            s->ids = {};
            s->sending = true;
            s->next = 0;
            return true;
        }
        if (const QString why = linkRefusal(); !why.isEmpty()) {
            s->failure = s->next == 0 ? why : stoppedPartWay(label, n, s->next, why);
            return false;
        }
        const qsizetype count = std::min(kWriteChunk, n - s->next);
        try {
            m_requests.sendAll(Slot::Control, s->built.mid(s->next, count), echo);
        } catch (const ConsoleError &e) {
            s->failure = s->next == 0 ? e.message() : stoppedPartWay(label, n, s->next, e.message());
            return false;
        }
        s->next += count;
        return s->next < n;
    };
    job.finished = [this, s] {
        if (!s->failure.isEmpty()) m_dialogs.error(s->failure);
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

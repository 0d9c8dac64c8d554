#include "ConfViewMessages.h"

#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "wire/FieldReader.h"

namespace Wire {

Decoded<ConferenceAttributes> decodeConferenceAttributes(const FieldList &f)
{
    FieldReader r(f);
    ConferenceAttributes a;
    a.form = r.trimmedInteger(3);
    if (!r.failed() && a.form == 1) {
        a.name = r.wide(4);
        a.size = r.trimmed(12);
    }
    return {std::move(a), r.takeError()};
}

Decoded<ParticipantListPage> decodeParticipantListPage(const FieldList &f)
{
    FieldReader r(f);
    ParticipantListPage p;
    p.page = r.integer(3);
    p.pageCount = r.integer(4);
    p.headerRead = !r.failed();
    const int n = r.integerOrZero(5);
    if (r.failed()) return {std::move(p), r.takeError()};
    p.count = n;
    for (int k = 0; k < n; ++k) {
        const qsizetype at = 6 + 2 * qsizetype(k);
        QString id = r.trimmed(at);
        QString name = r.wide(at + 1);
        if (r.failed()) break;
        p.ids << std::move(id);
        p.names << std::move(name);
    }
    return {std::move(p), r.takeError()};
}

Decoded<ParticipantJoined> decodeParticipantJoined(const FieldList &f)
{
    FieldReader r(f);
    ParticipantJoined j;
    j.id = r.trimmed(3);
    j.name = r.wide(4);
    return {std::move(j), r.takeError()};
}

Decoded<QString> decodeParticipantId(const FieldList &f)
{
    FieldReader r(f);
    QString id = r.trimmed(3);
    return {std::move(id), r.takeError()};
}

Decoded<ParticipantDigits> decodeParticipantDigits(const FieldList &f)
{
    FieldReader r(f);
    ParticipantDigits d;
    d.id = r.trimmed(3);
    d.digits = r.trimmed(4);
    return {std::move(d), r.takeError()};
}

namespace {
// Every field of the form, read in any order: nothing can be missing.
void readAll(const FieldList &f, ParticipantAttributes &a)
{
    auto v = [&f](qsizetype i) { return TextUtil::trimmed(f.at(i)); };
    if (a.details) {
        a.initialized = v(5);
        a.name = v(6);
        a.phone = v(7);
        a.operatorId = v(8);
        a.userDefined = v(9);
        a.pin = v(10);
        a.dnis = v(11);
        a.ani = v(12);
        a.billingField = v(13);
        a.billingType = v(14);
        a.moderator = v(15);
        a.hostControl = v(16);
    } else {
        a.location = v(5);
        a.connectState = v(6);
        a.disconnectReason = v(7);
        a.helpRequested = v(8);
        a.note2 = v(9);
        a.note3 = v(10);
        a.note4 = v(11);
        a.vetted = v(12);
        a.dataConfId = v(13);
    }
}
} // namespace

Decoded<ParticipantAttributes> decodeParticipantAttributes(const FieldList &f)
{
    Decoded<ParticipantAttributes> out;
    ParticipantAttributes &a = out.value;
    FieldReader r(f);
    a.id = r.trimmedRaw(3);
    a.details = TextUtil::isChar(r.trimmedRaw(4), '1');
    // The message of every participant update: when it carries all its fields, they
    // are taken without a check each.
    if (!r.failed() && f.count() > (a.details ? 16 : 13)) {
        readAll(f, a);
        return out;
    }
    if (a.details) {
        a.name = r.trimmedRaw(6);
        a.moderator = r.trimmedRaw(15);
    } else {
        a.location = r.trimmedRaw(5);
        a.connectState = r.trimmedRaw(6);
    }
    if (r.failed()) {
        out.error = r.takeError();
        return out;
    }
    if (a.details) {
        a.initialized = r.trimmedRaw(5);
        a.phone = r.trimmedRaw(7);
        a.operatorId = r.trimmedRaw(8);
        a.userDefined = r.trimmedRaw(9);
        a.pin = r.trimmedRaw(10);
        a.dnis = r.trimmedRaw(11);
        a.ani = r.trimmedRaw(12);
        a.billingField = r.trimmedRaw(13);
        a.billingType = r.trimmedRaw(14);
        a.hostControl = r.trimmedRaw(16);
    } else {
        a.disconnectReason = r.trimmedRaw(7);
        a.helpRequested = r.trimmedRaw(8);
        a.note2 = r.trimmedRaw(9);
        a.note3 = r.trimmedRaw(10);
        a.note4 = r.trimmedRaw(11);
        a.vetted = r.trimmedRaw(12);
        a.dataConfId = r.trimmedRaw(13);
    }
    a.rowFieldsMissing = r.takeError();
    return out;
}

Decoded<OperatorListPage> decodeOperatorList(const FieldList &f)
{
    FieldReader r(f);
    OperatorListPage p;
    p.page = r.integer(3);
    p.pageCount = r.integer(4);
    const int n = r.integerOrZero(5);
    for (int k = 0; k < n && !r.failed(); ++k) {
        const qsizetype at = 6 + 3 * qsizetype(k);
        OperatorEntry e;
        e.id = r.trimmed(at);
        e.name = r.wide(at + 1);
        e.location = r.trimmed(at + 2);
        if (!r.failed()) p.entries << std::move(e);
    }
    return {std::move(p), r.takeError()};
}

Decoded<OperatorEntry> decodeOperatorAdded(const FieldList &f)
{
    FieldReader r(f);
    OperatorEntry e;
    // The location is read first: an addition that cannot reach it is refused whole.
    e.location = r.trimmed(5);
    e.id = r.trimmed(3);
    e.name = r.trimmed(4);
    return {std::move(e), r.takeError()};
}

Decoded<QuestionQueueState> decodeQuestionQueue(const FieldList &f)
{
    FieldReader r(f);
    QuestionQueueState q;
    q.form = r.integer(3);
    q.formRead = !r.failed();
    if (!q.formRead || q.form != 2) return {std::move(q), r.takeError()};
    const QByteArrayView countText = r.trimmedRaw(5);
    if (r.failed() || countText.isEmpty()) return {std::move(q), r.takeError()};
    const int count = r.trimmedInteger(5);
    for (int k = 0; k < count && !r.failed(); ++k) {
        QString id = r.text(6 + qsizetype(k));
        if (!r.failed()) q.ids << std::move(id);
    }
    return {std::move(q), r.takeError()};
}

Decoded<VoteState> decodeVoteState(const FieldList &f, int maxSlots)
{
    FieldReader r(f);
    VoteState v;
    v.form = r.integer(3);
    if (r.failed()) return {std::move(v), r.takeError()};
    if (v.form == 1) {
        const bool running = !r.trimmedRaw(4).isEmpty();
        if (r.failed() || !running) return {std::move(v), r.takeError()};
        v.question = r.text(4);
        for (int i = 1; i <= maxSlots && f.has(4 + i); ++i)
            if (!TextUtil::trimmed(f.at(4 + i)).isEmpty()) v.answers.push_back({i, Cp949::decode(f.at(4 + i))});
        return {std::move(v), r.takeError()};
    }
    v.notVotedText = r.trimmed(5);
    if (r.failed()) return {std::move(v), r.takeError()};
    v.over = TextUtil::isChar(TextUtil::trimmed(f.at(4)), '1');
    int n = 0;
    if (TextUtil::tryToInt(TextUtil::trimmed(f.at(5)), n)) v.notVoted = n;
    for (int i = 1; i <= maxSlots && f.has(5 + i); ++i) {
        const QByteArrayView text = TextUtil::trimmed(f.at(5 + i));
        if (text.isEmpty()) continue;
        VoteSlotCount c;
        c.slot = i;
        if (!TextUtil::tryToInt(text, c.count)) c.error = TextUtil::notAnInteger(text);
        v.counts.push_back(std::move(c));
    }
    return {std::move(v), std::nullopt};
}

} // namespace Wire

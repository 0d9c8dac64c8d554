/*
 * Decodes conference-view messages, returning what could be read beside the error, if any. Most
 * decoders use a FieldReader and test failed() before storing a list entry, so lists hold complete
 * entries only. Participant attributes are checked by field count alone and keep pointing at the
 * field list, so that list must stay alive while they are used. Optional parts, such as the start
 * time or a single slot's count, are judged apart so that they do not fail the message.
 */
#include "ConfViewMessages.h"

#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "wire/FieldReader.h"

namespace Wire {

namespace {
// Exactly fourteen digits naming a real date and time, or nothing.
QDateTime startTime(QByteArrayView text)
{
    // With the length fixed at 14 and the widths adding up to 14, the index below cannot run past
    // the text.
    if (text.size() != 14) return {};
    int v[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    qsizetype at = 0;
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < widths[k]; ++i, ++at) {
            const char c = text[at];
            if (c < '0' || c > '9') return {};
            v[k] = v[k] * 10 + (c - '0');
        }
    const QDate date(v[0], v[1], v[2]);
    const QTime time(v[3], v[4], v[5]);
    // Digits alone are not enough: 20240230120000 splits into a 30 February and is refused here.
    if (!date.isValid() || !time.isValid()) return {};
    const QDateTime t(date, time);
    return t.isValid() ? t : QDateTime();
}
} // namespace

Decoded<ConferenceAttributes> decodeConferenceAttributes(const FieldList &f)
{
    FieldReader r(f);
    ConferenceAttributes a;
    a.form = r.trimmedInteger(3);
    if (!r.failed() && a.form == 1) {
        a.name = r.wide(4);
        // Read from the list directly, not through the reader, so a missing or unusable start time
        // raises no error and the size is still read.
        if (f.has(8)) a.startedAt = startTime(f.trimmedRaw(8));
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
    // Leaving here keeps count at 0 when the count field is bad, while headerRead may already be
    // true.
    if (r.failed()) return {std::move(p), r.takeError()};
    p.count = n;
    for (int k = 0; k < n; ++k) {
        const qsizetype at = 6 + 2 * qsizetype(k);
        QString id = r.trimmed(at);
        QString name = r.wide(at + 1);
        // Id and name are appended together or not at all, which keeps the two lists the same
        // length: ids[k] belongs to names[k].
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

Decoded<ParticipantAttributes> decodeParticipantAttributes(const FieldList &f)
{
    // Fields are there up to the count and none past it: the first the message lacks,
    // in the order they are checked, is the one its error names.
    const qsizetype count = f.count();
    Decoded<ParticipantAttributes> out{ParticipantAttributes(f), std::nullopt};
    ParticipantAttributes &a = out.value;
    // Id and form sit in fields 3 and 4, so at least five fields are needed. The lower bound of 3
    // makes an even shorter message report the id as missing.
    if (count <= 4) {
        out.error = f.missing(std::max<qsizetype>(count, 3));
        return out;
    }
    a.id = TextUtil::trimmed(f.at(3));
    a.details = TextUtil::isChar(TextUtil::trimmed(f.at(4)), '1');
    // Checked before the participant is looked up: the name and role, or the location
    // and line state.
    const qsizetype needed = a.details ? 15 : 6;
    // Details name field 6 or 15, the ones checked, not the first gap: a count of 10 reports 15.
    // State reports the gap itself, so a count of 5 reports 5.
    if (count <= needed) {
        out.error = f.missing(a.details ? (count <= 6 ? 6 : 15) : count);
        return out;
    }
    const qsizetype last = a.details ? 16 : 13;
    // Enough to look the participant up but not to fill the row: details with 16 fields lack only
    // field 16, and that is noted without failing the message.
    if (count <= last) a.rowFieldsMissing = f.missing(count);
    return out;
}

Decoded<OperatorListPage> decodeOperatorList(const FieldList &f)
{
    FieldReader r(f);
    OperatorListPage p;
    p.page = r.integer(3);
    p.pageCount = r.integer(4);
    const int n = r.integerOrZero(5);
    // The reader's state is tested before each operator, so a bad header or count yields no
    // entries.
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

// A form other than 2 and a blank count both give an empty queue without an error. Field 5 is
// therefore looked at as raw text first and parsed as a number only when it is not blank.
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
        // A blank question means no vote is running, so the answers are not looked at.
        const bool running = !r.trimmedRaw(4).isEmpty();
        if (r.failed() || !running) return {std::move(v), r.takeError()};
        v.question = r.text(4);
        for (int i = 1; i <= maxSlots && f.has(4 + i); ++i)
            if (!TextUtil::trimmed(f.at(4 + i)).isEmpty()) v.answers.push_back({i, Cp949::decode(f.at(4 + i))});
        return {std::move(v), r.takeError()};
    }
    // Field 5 is read before field 4 is touched: once it is known to be there, field 4 is too, and
    // f.at(4) needs no check of its own.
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
        // A bad count is recorded on its own slot, so the other slots still get through.
        if (!TextUtil::tryToInt(text, c.count)) c.error = TextUtil::notAnInteger(text);
        v.counts.push_back(std::move(c));
    }
    return {std::move(v), std::nullopt};
}

} // namespace Wire

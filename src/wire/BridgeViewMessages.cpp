/*
 * Turns the field lists of bridge messages into plain values, returned together with any read
 * error. The decoders run a FieldReader over the list and hand out its error at the end, so a
 * caller can receive a partly filled value beside an error. Both list messages go through
 * decodePage and differ just in entry width and entry reader.
 */
#include "BridgeViewMessages.h"

#include "wire/FieldReader.h"

namespace Wire {

namespace {
ActiveConference conferenceAt(FieldReader &r, qsizetype first)
{
    ActiveConference c;
    c.id = r.trimmed(first);
    c.name = r.wide(first + 1);
    c.key = r.trimmed(first + 2);
    c.groupKey = r.trimmed(first + 3);
    return c;
}

// Entry i starts at field 7 + width * i: with width 4, entry 2 begins at field 15. A zero or
// negative count reads no entries.
template <typename Entry, typename ReadEntry>
Decoded<BridgeViewPage<Entry>> decodePage(const FieldList &f, qsizetype width, ReadEntry readEntry)
{
    FieldReader r(f);
    BridgeViewPage<Entry> p;
    p.first = r.integer(4);
    p.total = r.integer(5);
    const int n = r.integer(6);
    // Set before the entries are read, so a bad entry later leaves it true.
    p.headerRead = !r.failed();
    for (int i = 0; i < n && !r.failed(); ++i) {
        Entry e = readEntry(r, 7 + width * qsizetype(i));
        // An entry that failed partway is dropped rather than stored half filled.
        if (!r.failed()) p.entries << std::move(e);
    }
    return {std::move(p), r.takeError()};
}
} // namespace

Decoded<QString> decodeBridgeId(const FieldList &f)
{
    FieldReader r(f);
    QString id = r.trimmed(3);
    return {std::move(id), r.takeError()};
}

Decoded<BridgeAttributes> decodeBridgeAttributes(const FieldList &f)
{
    FieldReader r(f);
    BridgeAttributes b;
    b.id = r.trimmed(3);
    b.state = r.integerOrZero(5);
    // The range is judged only on a state that was read without error; 40000, for example, is
    // refused here.
    if (!r.failed() && (b.state < -32768 || b.state > 32767))
        r.fail(ConsoleError(ConsoleError::Kind::Database,
                            QStringLiteral("BrState 값이 범위를 벗어났습니다: %1").arg(b.state)));
    b.name = r.trimmed(6);
    b.type = r.trimmed(7);
    b.softwareVersion = r.trimmed(8);
    b.maxWocs = r.integerOrZero(9);
    b.totalPorts = r.integerOrZero(10);
    b.wocNumber = r.integerOrZero(11);
    return {std::move(b), r.takeError()};
}

Decoded<ActiveConference> decodeActiveConference(const FieldList &f)
{
    FieldReader r(f);
    ActiveConference c = conferenceAt(r, 4);
    return {std::move(c), r.takeError()};
}

Decoded<QString> decodeRemovedConference(const FieldList &f)
{
    FieldReader r(f);
    QString id = r.trimmed(4);
    return {std::move(id), r.takeError()};
}

Decoded<BridgeViewPage<QString>> decodeBridgeList(const FieldList &f)
{
    return decodePage<QString>(f, 1, [](FieldReader &r, qsizetype at) { return r.trimmed(at); });
}

Decoded<BridgeViewPage<ActiveConference>> decodeConferenceList(const FieldList &f)
{
    // The width must equal the number of fields conferenceAt reads, or later entries would start
    // at the wrong field.
    return decodePage<ActiveConference>(f, 4, conferenceAt);
}

} // namespace Wire

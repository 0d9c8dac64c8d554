// A large conference arriving at the console: the participant list in pages of 50,
// then one details and one state message per participant, routed through the console
// core into the participant table with the grid model attached; then a run of talker
// messages on the full table. Measured against a plain console written here: a vector
// of rows, a linear case-insensitive scan per lookup and a full recount walk after
// every stored row, fed the very same envelopes and parsing them with the same
// FieldList. Both sides check what they did (rows, present count, talker mark, model
// notifications), and at the end their tables must agree field by field, so a path
// that skips work cannot pass for a fast one.
//
//   bench_conference_load                    10,000 participants, 1,000 talker messages
//   bench_conference_load --quick            2,000 participants, 200 talker messages (smoke check)
//   bench_conference_load --rounds N         rounds of the console path (best is quoted); default 5
//   bench_conference_load --naive-talkers N  talker messages the plain console runs; default 3 (quick 20)
//   bench_conference_load --only ours        the console path only (for a profiler)
#include "BenchSupport.h"
#include "base/Cp949.h"
#include "wire/WideText.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyRow.h"
#include "monitor/ui/PartyGridModel.h"
#include "core/ConsoleCore.h"
#include "startup/Dialogs.h"
#include "wire/FieldList.h"
#include "wire/Commands.h"
#include "wire/ParticipantListPage.h"
#include "startup/Settings.h"
#include "base/TextUtil.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Reads the steady clock, which a wall-clock adjustment cannot move, and returns fractional
// seconds. ms() and us() do the scaling when the figures are printed.
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}


// Draws precomposed Hangul syllables: offsets 0 to 11171 from U+AC00 end at U+D7A3, so one QChar
// holds a whole character and no surrogate pair can arise.
QString hangul(Rng &rng, int minChars, int maxChars)
{
    QString s;
    const int n = int(rng.between(minChars, maxChars));
    for (int i = 0; i < n; ++i) s.append(QChar(char16_t(0xAC00 + rng.below(11172))));
    return s;
}

// Builds the number as text rather than as an integer, so leading zeros survive and the length is
// exactly n.
QByteArray digits(Rng &rng, int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i) s.append(char('0' + rng.below(10)));
    return s;
}

// Index order in load matters to the timing code: entry 0 is the conference attributes, entries 1
// to listPages are the list pages, and after them each participant has a details message followed
// by a state message. With 10,000 participants that makes 1 + 200 + 20,000 = 20,201 envelopes.
struct Workload
{
    int participants = 0;
    std::vector<QByteArray> ids;
    std::vector<QByteArray> load;      // conference attributes, list pages, details and states
    qsizetype listPages = 0;
    qsizetype detailsAndStates = 0;
    int expectedPresent = 0;           // rows whose last state is 2 or more
    std::vector<QByteArray> talkers;   // talker messages for one talking id, a different id each
    // Runs parallel to talkers: entry k is the row index whose id went into talker message k, so
    // the checks can tell which row must carry the mark after any number of messages.
    std::vector<int> talkerRow;        // the row each talker message marks
};

// Generates the people first and then the messages, so the list pages and the later details carry
// the same id and name. The seed is fixed, and both consoles are handed the one Workload, so
// neither gets different input. The expected counts are gathered here, independently of either
// console.
Workload makeWorkload(int participants, int talkerMessages)
{
    Workload w;
    w.participants = participants;
    Rng rng{0x0C0FFEE10AD5ull};
    quint32 seq = 1000;
    // Puts two fields before the message, for example KV~1000~ and then the command. The command
    // is therefore field 2 and its first argument field 3, which is the numbering used throughout
    // NaiveConsole.
    auto envelope = [&](const QByteArray &message) { return "KV~" + QByteArray::number(seq++) + '~' + message; };

    struct Person
    {
        QByteArray id, name, phone, company;
    };
    std::vector<Person> people;
    people.reserve(size_t(participants));
    for (int i = 0; i < participants; ++i) {
        Person p;
        // Ids step by 7 and so are distinct: participant 0 is P004000 and participant 9999 is
        // P073993. Names are random and may repeat, so lookups and checks go by id.
        p.id = "P" + QByteArray::number(4000 + i * 7).rightJustified(6, '0');
        p.name = WideText::encode(hangul(rng, 2, 4));
        // About one phone in four begins with a dash and the others with 010, so both forms go
        // through the phone handling.
        p.phone = WideText::encode(QString::fromLatin1((rng.below(4) == 0 ? "-031" : "010") + digits(rng, 8)));
        p.company = WideText::encode(hangul(rng, 3, 8));
        w.ids.push_back(p.id);
        people.push_back(std::move(p));
    }

    // Counting the KV prefix, the conference name lands in field 4 and the participant count in
    // field 12, the two fields NaiveConsole reads back.
    w.load.push_back(envelope(QByteArray(Wire::Command::ConferenceAttributes) + "~1~" +
                              WideText::encode(QStringLiteral("대규모 전사 회의")) +
                              "~C0047~K11~G1~20261212090000~0~0~0~" + QByteArray::number(participants)));
    const int perPage = 50;
    // Rounds up so that a partly filled last page is still sent: 10,000 participants give 200
    // pages, and 10,001 would give 201.
    const int pages = (participants + perPage - 1) / perPage;
    for (int page = 0; page < pages; ++page) {
        const int first = page * perPage, n = std::min(perPage, participants - first);
        std::vector<Wire::ListedParty> listed;
        for (int i = first; i < first + n; ++i) listed.push_back({people[size_t(i)].id, people[size_t(i)].name});
        // Page numbers on the wire start at 1. Page 1 is what makes the plain console empty its
        // table, so the pages must go out in ascending order.
        w.load.push_back(envelope(Wire::participantListPage(page + 1, pages, listed)));
        ++w.listPages;
    }
    // Connected, listening or talking mostly; waiting, on hold or music (3 with
    // location 1024 to 1026), cut off or ended now and then.
    static const int states[] = {2, 2, 2, 4, 4, 5, 5, 3, 0, 1};
    for (const Person &p : people) {
        // The 1 after the id marks a details message. Name, phone, operator and company fill
        // fields 6 to 9, the digit strings 10 to 13, and the last three values are billing type,
        // role and host control level in 14 to 16. details() reads by these positions, so a field
        // added here shifts everything after it.
        w.load.push_back(envelope(QByteArray(Wire::Command::ParticipantAttributes) + "~" + p.id + "~1~1~" +
                                  p.name + '~' + p.phone + "~OP" + digits(rng, 2) + '~' + p.company + '~' +
                                  digits(rng, 4) + "~02" + digits(rng, 8) + "~010" + digits(rng, 8) + '~' +
                                  digits(rng, 6) + "~B~" + QByteArray::number(rng.below(3)) + '~' +
                                  QByteArray::number(rng.below(2))));
        const int state = states[rng.below(10)];
        // State 3 alone is ambiguous, because its status text also depends on the location. It
        // therefore gets one of the three special locations, while other states get a small
        // ordinary number.
        const QByteArray location = state == 3 ? QByteArray::number(1024 + rng.below(3)) : QByteArray::number(rng.between(1, 9));
        // The 2 after the id marks a state message. Location and state are fields 5 and 6. The
        // company, when drawn, goes into field 9, the run of three separators leaves fields 10 and
        // 11 empty, and the last two values are fields 12 and 13.
        w.load.push_back(envelope(
            QByteArray(Wire::Command::ParticipantAttributes) + "~" + p.id + "~2~" + location + '~' +
            QByteArray::number(state) + '~' + QByteArray::number(rng.below(4)) + '~' +
            QByteArray::number(rng.below(8) == 0) + '~' + (rng.below(10) == 0 ? p.company : QByteArray()) +
            "~~~" + QByteArray::number(rng.below(3) == 0) + '~' +
            (rng.below(20) == 0 ? QByteArray("D17") : QByteArray())));
        // Adds 1 when the comparison holds. One state message per participant means this state is
        // also the final one, so the sum is the present count both consoles must reach.
        w.expectedPresent += state >= 2;
        w.detailsAndStates += 2;
    }
    // A different participant each time, spread over the table: 7919 is prime and
    // shares no factor with the conference sizes used here.
    for (int k = 0; k < talkerMessages; ++k) {
        // With 10,000 rows the sequence starts 13, 7932, 5851. Because the step and the table size
        // share no factor, no row repeats within the run, and talkOurs relies on this when it
        // expects every message to move the mark.
        const int row = int((qint64(k) * 7919 + 13) % participants);
        w.talkerRow.push_back(row);
        w.talkers.push_back(envelope(QByteArray(Wire::Command::Talkers) + "~" + w.ids[size_t(row)] + "~1"));
    }
    return w;
}


// ---------------------------------------------------------------------------------
// The console: router, participant table, grid model.

struct Console
{
    // The counters are connected before any envelope is routed, so they cover the whole load. The
    // settings file lives in a temporary directory that is removed with this object, which keeps
    // rounds from sharing settings on disk.
    Console() : settings(dir.filePath("orvanta-console.ini")), session(dialogs, settings, false), model(session.table)
    {
        session.values.launch.role = QStringLiteral("A");
        // The signal carries an inclusive range, hence the + 1: rows 0 to 49 count as 50. Summing
        // rows rather than signals keeps the check independent of how insertions are grouped.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            rowsInserted += last - first + 1;
        });
        // Counts signals, not the rows inside their range. The checks expect one signal per
        // changed row, so merging several rows into one notification would change the figures they
        // compare.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++dataChanged; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    // Declaration order is construction order, and later members refer to earlier ones: settings
    // needs dir, session needs dialogs and settings, and model needs session.table. Destruction
    // runs in reverse, so the model goes before the table it was built on.
    QTemporaryDir dir;
    CountingDialogs dialogs;
    Settings settings;
    ConsoleCore session;
    PartyGridModel model;
    qint64 rowsInserted = 0, dataChanged = 0, resets = 0;
};

// ---------------------------------------------------------------------------------
// The plain console: what a straightforward implementation does.

struct NaiveRow
{
    // The member names must match the PartyField enumerators letter for letter, because the SAME
    // macro in sameTables uses one token for both.
    QString PartyId, Initialized, PartyName, Phone, OperatorId, UserDefined, UserDefined2, UserDefined3,
        UserDefined4, PIN, DNIS, ANI, BillingField, BillingType, isModerator, HostCtrlLevel, Location,
        ConnectState, DisconnectReason, BridgeTime, OperatorTime, ConferenceTime, DataConfId, ConStatus,
        gbModerator, ynTalk, OperHelpReq, BeingVetted, AGC, DTMF;
    bool chk = false;
};

// The baseline. route() parses an envelope and hands it to a handler, which finds its row by a
// scan, writes the fields and calls store() for the recount. Cost therefore grows with the square
// of the conference: loading 10,000 participants means 30,000 stores and about 250 million row
// visits in the recounts alone.
class NaiveConsole
{
public:
    std::vector<NaiveRow> rows;
    int present = 0;
    QString qtyconf, confName, confSize;
    quint64 routed = 0, failed = 0, stores = 0;

    // A blank envelope is ignored and not counted. Any other counts as routed before it is parsed,
    // so one that throws appears in both routed and failed, and an unknown command counts as
    // routed without changing a row.
    void route(const QByteArray &envelope)
    {
        if (TextUtil::trimmed(QByteArrayView(envelope)).isEmpty()) return;
        ++routed;
        try {
            f.assign(envelope);
            const QByteArrayView command = f.raw(2);
            if (command == Wire::Command::ConferenceAttributes) {
                // Only subtype 1 carries the name and size used here; other subtypes leave the
                // conference texts as they are.
                if (f.trimmedInteger(3) != 1) return;
                confName = f.wide(4);
                confSize = f.trimmed(12);
                qtyconf = QStringLiteral("0 / ") + confSize + QStringLiteral(" 명");
            } else if (command == Wire::Command::ParticipantList) {
                participantList();
            } else if (command == Wire::Command::ParticipantAttributes) {
                // The subtype in field 4 picks the handler: 1 means details, and anything else is
                // treated as a state message.
                if (f.trimmedRaw(4) == "1")
                    details();
                else
                    state();
            } else if (command == Wire::Command::Talkers) {
                // Id and state pairs start at field 3. A message with one pair has 5 fields, so (5
                // - 3) / 2 = 1 and the pair is fields 3 and 4. The integer division drops an
                // unpaired trailing field.
                const qsizetype pairs = (f.count() - 3) / 2;
                for (qsizetype k = 0; k < pairs; ++k) talk(f.trimmed(3 + 2 * k), f.trimmed(4 + 2 * k));
            }
        } catch (const std::exception &) {
            ++failed;
        }
    }

private:
    static QString cut(const QString &text, int width) { return Cp949::cutToWidth(text, width); }

    // Returns a pointer into the vector, good only until rows grows or is cleared; callers use it
    // within the same message. An unknown id gives null, and the callers then leave without
    // storing. Case is ignored here, whereas talk() compares ids exactly.
    NaiveRow *find(const QString &id)
    {
        for (NaiveRow &r : rows)
            if (r.PartyId.compare(id, Qt::CaseInsensitive) == 0) return &r;
        return nullptr;
    }

    // Every stored row: walk the whole table and count who is present.
    void store(NaiveRow &)
    {
        // The row passed in is not looked at: its fields are already written, and the recount
        // reads the entire table.
        ++stores;
        int n = 0;
        for (const NaiveRow &r : rows) {
            // A row known only from a list page has an empty ConnectState and counts as absent, as
            // does text that is not a number. The threshold of 2 has to stay equal to the one in
            // makeWorkload.
            bool ok = false;
            const int v = r.ConnectState.toInt(&ok);
            if (!r.ConnectState.isEmpty() && ok && v >= 2) ++n;
        }
        present = n;
        qtyconf = QString::number(n) + QStringLiteral(" / ") + confSize + QStringLiteral(" 명");
    }

    void participantList()
    {
        const int page = f.integer(3);
        f.integer(4);
        // A first page starts the list afresh, while later pages append to what is there.
        if (page == 1) rows.clear();
        const QByteArrayView count = f.trimmedRaw(5);
        // An empty count field means a page without rows and is not passed to the number parser.
        const int n = count.isEmpty() ? 0 : TextUtil::toInt(count);
        for (int k = 0; k < n; ++k) {
            NaiveRow r;
            // Entries are id and name pairs from field 6 on: entry 0 is fields 6 and 7, and entry
            // 49 of a full page is fields 104 and 105.
            r.PartyId = cut(f.trimmed(6 + 2 * k), PartyCodes::Width::PartyId);
            r.PartyName = cut(f.wide(7 + 2 * k), PartyCodes::Width::PartyName);
            // Placeholder category and role until the details message overwrites both.
            r.gbModerator = QStringLiteral("A");
            r.isModerator = QStringLiteral("2");
            rows.push_back(std::move(r));
            // Runs after the push so that the recount and its cost include the new row.
            store(rows.back());
        }
    }

    void details()
    {
        namespace W = PartyCodes::Width;
        const QString name = f.wide(6);
        // The operator line is recognised by its name, which overrides the role sent in field 15.
        // The category letter is derived from the resulting role, so this has to come first.
        const QString role = name == PartyCodes::kOperatorLineName ? QStringLiteral("2") : f.trimmed(15);
        const QString letter = PartyCodes::categoryLetter(role);
        NaiveRow *r = find(f.trimmed(3));
        if (!r) return;
        r->Initialized = cut(f.trimmed(5), W::Initialized);
        r->PartyName = cut(name, W::PartyName);
        // The phone rule sees the complete number, and only its result is cut to the column width.
        r->Phone = cut(PartyCodes::phoneRule(f.wide(7)), W::Phone);
        r->OperatorId = cut(f.trimmed(8), W::OperatorId);
        r->UserDefined = cut(f.wide(9), W::UserDefined);
        r->PIN = cut(f.trimmed(10), W::PIN);
        r->DNIS = cut(f.trimmed(11), W::DNIS);
        r->ANI = cut(f.trimmed(12), W::ANI);
        r->BillingField = cut(f.trimmed(13), W::BillingField);
        r->BillingType = cut(f.trimmed(14), W::BillingType);
        r->isModerator = cut(role, W::isModerator);
        r->gbModerator = letter;
        r->HostCtrlLevel = cut(f.trimmed(16), W::HostCtrlLevel);
        store(*r);
    }

    // Replaces the state half of a row and leaves the fields written by details() alone. The
    // status text is worked out from the uncut state and location together, since state 3 has
    // several meanings depending on location.
    void state()
    {
        namespace W = PartyCodes::Width;
        const QString location = f.trimmed(5), connectState = f.trimmed(6);
        const QString status = PartyCodes::statusText(connectState, location);
        NaiveRow *r = find(f.trimmed(3));
        if (!r) return;
        r->Location = cut(location, W::Location);
        r->ConnectState = cut(connectState, W::ConnectState);
        r->ConStatus = cut(status, W::ConStatus);
        r->DisconnectReason = cut(f.trimmed(7), W::DisconnectReason);
        r->OperHelpReq = cut(f.trimmed(8), W::OperHelpReq);
        // The three extra user fields share the width of UserDefined.
        r->UserDefined2 = cut(f.wide(9), W::UserDefined);
        r->UserDefined3 = cut(f.wide(10), W::UserDefined);
        r->UserDefined4 = cut(f.wide(11), W::UserDefined);
        r->BeingVetted = cut(f.trimmed(12), W::BeingVetted);
        // A state message empties these columns rather than keeping old values. sameTables
        // compares them too, so dropping a clear could make the tables differ.
        r->BridgeTime.clear();
        r->OperatorTime.clear();
        r->ConferenceTime.clear();
        r->AGC.clear();
        r->DataConfId = cut(f.trimmed(13), W::DataConfId);
        store(*r);
    }

    // Every row is edited and stored: the mark on the exact id, nothing elsewhere.
    void talk(const QString &id, const QString &state)
    {
        // Only the text 1 sets the mark; any other state clears it on every row, including the
        // named one. Storing all rows, each with a full walk, costs 10,000 x 10,000 = 100 million
        // row visits per message on the full table.
        const bool talking = state == QLatin1String("1");
        for (NaiveRow &r : rows) {
            r.ynTalk = talking && r.PartyId == id ? QStringLiteral("*") : QString();
            store(r);
        }
    }

    FieldList f;
};

// ---------------------------------------------------------------------------------

struct LoadOutcome
{
    double seconds = 0, listSeconds = 0;
    bool ok = false;
    QString detail;
};

// Times the load through the real router and then checks the outcome after the clock has stopped.
// Needs a fresh Console, because the counters and the table are compared with totals for exactly
// one load.
LoadOutcome loadOurs(const Workload &w, Console &c)
{
    LoadOutcome o;
    const auto t0 = Clock::now();
    Clock::time_point tList{};
    for (size_t i = 0; i < w.load.size(); ++i) {
        c.session.router.routeEnvelope(w.load[i]);
        // Entry 0 is the conference attributes, so index listPages is the last list page. The list
        // time thus covers the attributes and all pages.
        if (i == size_t(w.listPages)) tList = Clock::now();
    }
    // Delivers events that were posted during the load while the clock is still running, so work
    // put off to the event queue is charged to the console and its notifications are counted
    // before the checks.
    QCoreApplication::sendPostedEvents();
    o.seconds = since(t0);
    o.listSeconds = std::chrono::duration<double>(tList - t0).count();
    const PartyTable &t = c.session.table;
    const QString qty = QString::number(w.expectedPresent) + QStringLiteral(" / ") + QString::number(w.participants) +
                        QStringLiteral(" 명");
    // Every details or state message must yield one change notification, 20,000 for 10,000
    // participants. Skipped updates and duplicate ones both fail, as does any reported error or
    // dialog box.
    o.ok = c.session.router.routedCount() == quint64(w.load.size()) && t.size() == w.participants &&
           t.presentCount() == w.expectedPresent && c.model.rowCount() == w.participants &&
           c.rowsInserted == w.participants && c.dataChanged == w.detailsAndStates &&
           c.session.header.qtyconf() == qty && c.session.reporter.reportedCount() == 0 && c.dialogs.boxes == 0;
    o.detail = QStringLiteral("%1 routed, %2 rows, %3 present, model: %4 rows inserted, %5 rows changed, %6 errors")
                   .arg(c.session.router.routedCount())
                   .arg(t.size())
                   .arg(t.presentCount())
                   .arg(c.rowsInserted)
                   .arg(c.dataChanged)
                   .arg(c.session.reporter.reportedCount());
    return o;
}

LoadOutcome loadNaive(const Workload &w, NaiveConsole &n)
{
    LoadOutcome o;
    const auto t0 = Clock::now();
    Clock::time_point tList{};
    for (size_t i = 0; i < w.load.size(); ++i) {
        n.route(w.load[i]);
        if (i == size_t(w.listPages)) tList = Clock::now();
    }
    o.seconds = since(t0);
    o.listSeconds = std::chrono::duration<double>(tList - t0).count();
    const QString qty = QString::number(w.expectedPresent) + QStringLiteral(" / ") + QString::number(w.participants) +
                        QStringLiteral(" 명");
    // Each row is stored three times, once from its list page, once for details and once for
    // state, so 10,000 participants must give 30,000 stores.
    o.ok = n.routed == quint64(w.load.size()) && qsizetype(n.rows.size()) == w.participants &&
           n.present == w.expectedPresent && n.qtyconf == qty && n.failed == 0 &&
           n.stores == quint64(w.participants) + quint64(w.detailsAndStates);
    o.detail = QStringLiteral("%1 routed, %2 rows, %3 present, %4 stored rows (each a full walk), %5 errors")
                   .arg(n.routed)
                   .arg(n.rows.size())
                   .arg(n.present)
                   .arg(n.stores)
                   .arg(n.failed);
    return o;
}

struct TalkOutcome
{
    double seconds = 0;
    int messages = 0;
    bool ok = false;
    QString detail;
    // An outcome that ran no messages yields 0 instead of a division by zero.
    double perMessage() const { return messages ? seconds / messages : 0; }
};

// Expects a Console that loadOurs has filled and that has no mark yet. messages must be at least 1
// and no more than w.talkers.size(), since it indexes that vector and messages - 1 picks the last
// talker. Counters are compared as differences because the load has already advanced them.
TalkOutcome talkOurs(const Workload &w, Console &c, int messages)
{
    TalkOutcome o;
    o.messages = messages;
    const quint64 routedBefore = c.session.router.routedCount();
    const qint64 changedBefore = c.dataChanged;
    const auto t0 = Clock::now();
    for (int k = 0; k < messages; ++k) c.session.router.routeEnvelope(w.talkers[size_t(k)]);
    QCoreApplication::sendPostedEvents();
    o.seconds = since(t0);
    int marked = 0;
    bool right = false;
    const PartyTable &t = c.session.table;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i).ynTalk() == QLatin1String("*")) {
            ++marked;
            // A later marked row overwrites this result, which is why the check also demands
            // exactly one marked row.
            right =
                t.at(i).partyId() == QString::fromLatin1(w.ids[size_t(w.talkerRow[size_t(messages - 1)])]);
        }
    // Each message takes the mark off one row and puts it on another: two rows change
    // (one for the first message, when no row was marked before).
    const qint64 changed = c.dataChanged - changedBefore;
    // For 1,000 messages the expected number of changes is 2 x 1000 - 1 = 1999.
    o.ok = c.session.router.routedCount() - routedBefore == quint64(messages) && marked == 1 && right &&
           changed == 2 * qint64(messages) - 1 && c.session.reporter.reportedCount() == 0;
    o.detail = QStringLiteral("%1 routed, %2 row marked (%3), %4 rows changed in the model")
                   .arg(c.session.router.routedCount() - routedBefore)
                   .arg(marked)
                   .arg(right ? QStringLiteral("the last talker") : QStringLiteral("WRONG ROW"))
                   .arg(changed);
    return o;
}

// Must run after the table comparison, because it leaves a mark in the rows. Every message stores
// the whole table, so 3 messages on 10,000 rows must add 30,000 stores.
TalkOutcome talkNaive(const Workload &w, NaiveConsole &n, int messages)
{
    TalkOutcome o;
    o.messages = messages;
    const quint64 routedBefore = n.routed, storesBefore = n.stores;
    const auto t0 = Clock::now();
    for (int k = 0; k < messages; ++k) n.route(w.talkers[size_t(k)]);
    o.seconds = since(t0);
    int marked = 0;
    bool right = false;
    for (const NaiveRow &r : n.rows)
        if (r.ynTalk == QLatin1String("*")) {
            ++marked;
            right = r.PartyId == QString::fromLatin1(w.ids[size_t(w.talkerRow[size_t(messages - 1)])]);
        }
    const quint64 stores = n.stores - storesBefore;
    o.ok = n.routed - routedBefore == quint64(messages) && marked == 1 && right &&
           stores == quint64(messages) * quint64(w.participants) && n.failed == 0;
    o.detail = QStringLiteral("%1 routed, %2 row marked (%3), %4 stored rows (each a full walk)")
                   .arg(n.routed - routedBefore)
                   .arg(marked)
                   .arg(right ? QStringLiteral("the last talker") : QStringLiteral("WRONG ROW"))
                   .arg(stores);
    return o;
}

// Both tables after the load, field by field (before any talker message).
bool sameTables(const PartyTable &t, const NaiveConsole &n, QString &why)
{
    // Sizes are compared first, since the loop below indexes both tables with the same i. Rows are
    // matched by position, so a different order counts as a mismatch.
    if (t.size() != qsizetype(n.rows.size())) {
        why = QStringLiteral("%1 rows against %2").arg(t.size()).arg(n.rows.size());
        return false;
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const PartyRow &a = t.at(i);
        const NaiveRow &b = n.rows[size_t(i)];
// One name supplies the enumerator, the struct member and the text of the message. The first
// difference ends the comparison with why filled in. Both values go into a single arg call, so a
// percent sign and digit inside the first value are not taken for a placeholder.
#define SAME(field)                                                                                          \
    if (a.text(PartyField::field) != b.field) {                                                              \
        why = QStringLiteral("row %1, " #field ": \"%2\" against \"%3\"")                                    \
                  .arg(i)                                                                                    \
                  .arg(a.text(PartyField::field), b.field);                                                  \
        return false;                                                                                        \
    }
        // DTMF, like chk below, is not written by the plain console, so the real table must still
        // hold empty text and false there.
        SAME(PartyId) SAME(Initialized) SAME(PartyName) SAME(Phone) SAME(OperatorId) SAME(UserDefined)
        SAME(UserDefined2) SAME(UserDefined3) SAME(UserDefined4) SAME(PIN) SAME(DNIS) SAME(ANI) SAME(BillingField)
        SAME(BillingType) SAME(isModerator) SAME(HostCtrlLevel) SAME(Location) SAME(ConnectState)
        SAME(DisconnectReason) SAME(BridgeTime) SAME(OperatorTime) SAME(ConferenceTime) SAME(DataConfId)
        SAME(ConStatus) SAME(gbModerator) SAME(ynTalk) SAME(OperHelpReq) SAME(BeingVetted) SAME(AGC) SAME(DTMF)
#undef SAME
        if (a.chk != b.chk) {
            why = QStringLiteral("row %1, chk").arg(i);
            return false;
        }
    }
    return true;
}


// Small values keep more digits: 0.0042 s prints as 4.200 and 0.25 s as 250.0.
QString ms(double s)
{
    return QString::number(s * 1e3, 'f', s < 0.01 ? 3 : 1);
}

// Same idea with the switch at 10 microseconds: 0.0000042 s prints as 4.20.
QString us(double s)
{
    return QString::number(s * 1e6, 'f', s < 1e-5 ? 2 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    // The model is a widgets-library class; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the offscreen default has
    // to be in the environment by now. A value set by the user is left alone.
    QGuiApplication app(argc, argv);

    bool quick = false, oursOnly = false;
    int rounds = 5, naiveTalkers = -1;
    const bool known = BenchArgs("[--quick] [--rounds N] [--naive-talkers N] [--only ours]")
                           .flag("--quick", quick)
                           .integer("--rounds", rounds, 1)
                           .integer("--naive-talkers", naiveTalkers, 1)
                           .option("--only", 1, [&](char **v) { return oursOnly = std::strcmp(v[0], "ours") == 0; })
                           .parse(argc, argv);
    // Exit code 2 stands for bad arguments and 1 for a failed check, so a script can tell them
    // apart.
    if (!known) return 2;
    const int participants = quick ? 2'000 : 10'000;
    const int talkerMessages = quick ? 200 : 1'000;
    // The default depends on --quick, so -1 stands for not given until parsing is complete.
    if (naiveTalkers < 0) naiveTalkers = quick ? 20 : 3;
    // Only talkerMessages envelopes exist, so a larger request is cut down: --quick
    // --naive-talkers 500 runs 200.
    naiveTalkers = std::min(naiveTalkers, talkerMessages);

    const auto tBuild = Clock::now();
    const Workload w = makeWorkload(participants, talkerMessages);
    qint64 bytes = 0;
    for (const QByteArray &e : w.load) bytes += e.size();
    std::printf("bench_conference_load%s: %d participants; %lld envelopes (1 conference attributes, %lld list pages "
                "of 50, %lld details and state messages), %.1f MB; %d talker messages; built in %.2f s\n\n",
                quick ? " --quick" : "", participants, (long long)w.load.size(), (long long)w.listPages,
                (long long)w.detailsAndStates, bytes / 1e6, talkerMessages, since(tBuild));

    bool allOk = true;

    // --- the console: a fresh core and model every round; the best round is quoted.
    std::vector<double> loadSec, listSec, talkPerMsg;
    LoadOutcome lastLoad;
    TalkOutcome lastTalk;
    bool oursOk = true;
    for (int r = 0; r < rounds; ++r) {
        // Built anew each round, outside the timed sections, because loadOurs expects zeroed
        // counters and talkOurs a table without a mark.
        Console c;
        lastLoad = loadOurs(w, c);
        lastTalk = talkOurs(w, c, talkerMessages);
        loadSec.push_back(lastLoad.seconds);
        listSec.push_back(lastLoad.listSeconds);
        talkPerMsg.push_back(lastTalk.perMessage());
        // Accumulates over all rounds, so a failure in an early round still fails the run although
        // only the last round's details are printed.
        oursOk = oursOk && lastLoad.ok && lastTalk.ok;
    }
    allOk = allOk && oursOk;
    // The three minima are taken separately and may come from different rounds.
    const double oursLoad = *std::min_element(loadSec.begin(), loadSec.end());
    const double oursList = *std::min_element(listSec.begin(), listSec.end());
    const double oursTalk = *std::min_element(talkPerMsg.begin(), talkPerMsg.end());

    // --- the plain console, once: it is slow enough that a round is its own average.
    LoadOutcome naiveLoad;
    TalkOutcome naiveTalk;
    QString mismatch;
    bool same = true;
    if (!oursOnly) {
        NaiveConsole n;
        naiveLoad = loadNaive(w, n);
        // The consoles of the timed rounds are gone by now, so one more is loaded for comparison.
        // Its timing is discarded and it gets no talker messages; likewise the comparison must
        // precede talkNaive, or the marks would differ.
        Console reference;
        loadOurs(w, reference);
        same = sameTables(reference.session.table, n, mismatch);
        naiveTalk = talkNaive(w, n, naiveTalkers);
        allOk = allOk && naiveLoad.ok && naiveTalk.ok && same;
    }

    std::printf("%-52s %12s %12s %12s\n", "load (list pages, details, states)", "best ms", "median ms", "list pages ms");
    // The single plain run fills both the best and the median column. The pointers from qPrintable
    // refer to temporaries that live until the end of the full expression, so they may be used
    // inside this call but not kept.
    std::printf("%-52s %12s %12s %12s\n", "a  plain console (baseline)", oursOnly ? "-" : qPrintable(ms(naiveLoad.seconds)),
                oursOnly ? "-" : qPrintable(ms(naiveLoad.seconds)), oursOnly ? "-" : qPrintable(ms(naiveLoad.listSeconds)));
    std::printf("%-52s %12s %12s %12s\n", qPrintable(QStringLiteral("b  console core + grid model (%1 rounds)").arg(rounds)),
                qPrintable(ms(oursLoad)), qPrintable(ms(median(loadSec))), qPrintable(ms(oursList)));
    std::printf("\n%-52s %12s %12s %12s\n", "talker messages on the full table", "messages", "us/message", "median us");
    if (!oursOnly)
        std::printf("%-52s %12d %12s %12s\n", "a  plain console (baseline)", naiveTalk.messages,
                    qPrintable(us(naiveTalk.perMessage())), qPrintable(us(naiveTalk.perMessage())));
    std::printf("%-52s %12d %12s %12s\n", qPrintable(QStringLiteral("b  console core + grid model (%1 rounds)").arg(rounds)),
                talkerMessages, qPrintable(us(oursTalk)), qPrintable(us(median(talkPerMsg))));
    if (!oursOnly && naiveTalk.messages < talkerMessages)
        std::printf("(the plain console runs %d of the %d talker messages: each one stores all %d rows with a full "
                    "walk each; costs are compared per message)\n",
                    naiveTalk.messages, talkerMessages, participants);

    std::printf("\nchecks (last round):\n");
    std::printf("  b load   %s  %s\n", lastLoad.ok ? "ok   " : "WRONG", qPrintable(lastLoad.detail));
    std::printf("  b talk   %s  %s\n", lastTalk.ok ? "ok   " : "WRONG", qPrintable(lastTalk.detail));
    if (!oursOnly) {
        std::printf("  a load   %s  %s\n", naiveLoad.ok ? "ok   " : "WRONG", qPrintable(naiveLoad.detail));
        std::printf("  a talk   %s  %s\n", naiveTalk.ok ? "ok   " : "WRONG", qPrintable(naiveTalk.detail));
        std::printf("  a = b    %s  %s\n", same ? "ok   " : "WRONG",
                    same ? qPrintable(QStringLiteral("both tables hold the same %1 rows, field by field").arg(participants))
                         : qPrintable(mismatch));

        // Divides the one plain run by the best console round.
        const double loadRatio = naiveLoad.seconds / oursLoad;
        // Uses cost per message because the two sides run different numbers of talker messages, by
        // default 3 against 1,000.
        const double talkRatio = naiveTalk.perMessage() / oursTalk;
        std::printf("\nratios (baseline time / console time, same run):\n");
        // A missed target is only printed; the exit code depends on the correctness checks, not on
        // speed.
        std::printf("  load:   %.0fx   target 100x: %s\n", loadRatio, loadRatio >= 100 ? "met" : "MISSED");
        std::printf("  talker: %.0fx   target 1000x: %s\n", talkRatio, talkRatio >= 1000 ? "met" : "MISSED");
        if (quick) std::printf("  (quick run: %d participants; the targets are for 10,000)\n", participants);
        // Ratios only from a run whose tables came out right: a console that skipped
        // work would otherwise post a fine figure.
        if (allOk) {
            reportFigure("load.console_vs_plain", loadRatio, "x", Better::Higher, 250);
            reportFigure("load.talker_vs_plain", talkRatio, "x", Better::Higher, 1000);
        }
    }
    if (!allOk) {
        std::printf("\nFAILED: a count or a table did not come out as expected\n");
        return 1;
    }
    return 0;
}

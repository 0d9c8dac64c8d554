// One console core, kept for the life of the process as a running console is, routes
// the envelopes of each input. Envelopes are separated by ETX (a received envelope
// can never hold one, while "~", CR, LF and zero bytes all mean something inside it).
// A piece that starts with EOT is an operator's action instead (sorting by a column,
// ticking a row, moving the cursor, the music switch, group requests), so that
// server messages also meet a sorted or ticked table.
//
// Findings besides crashes and sanitizer reports: an exception that is not a
// ConsoleError reaching the error reporter, and a participant table that breaks its
// own bookkeeping (positions, index, present count, cursor, sort order).
//
// A failure may depend on inputs routed before the failing one. Every input since the
// last reset is therefore kept in fuzz_router-history-<pid> (working folder), a file
// mapped into memory, so that any death, a sanitizer's included, leaves it behind as
// one self-contained input (a reset, then those inputs, then zero bytes, which change
// nothing). Save it as the reproducer; it is removed when the process ends normally.
// With ORVANTA_FUZZ_FRESH=1 (corpus replay) every input starts from a reset console.
#include "FuzzChecks.h"
#include "control/ModeControl.h"
#include "link/LinkChannel.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "core/ConsoleCore.h"
#include "startup/Dialogs.h"
#include "startup/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reset piece, then ETX and each input routed since the reset.
class History
{
public:
    static constexpr size_t kCapacity = 4 << 20;

    void open()
    {
        m_name = "fuzz_router-history-" + QByteArray::number(getpid());
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (m_fd < 0 || ftruncate(m_fd, kCapacity) != 0) return;
        void *p = mmap(nullptr, kCapacity, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (p != MAP_FAILED) m_data = static_cast<char *>(p);
        restart();
    }
    bool fits(size_t size) const { return m_used + 1 + size <= kCapacity; }
    void restart()
    {
        if (!m_data) return;
        std::memset(m_data, 0, m_used);
        std::memcpy(m_data, "\x04\x0e", 2);
        m_used = 2;
    }
    void add(const uint8_t *data, size_t size)
    {
        if (!m_data || !fits(size)) return;
        m_data[m_used++] = '\x03';
        std::memcpy(m_data + m_used, data, size);
        m_used += size;
    }
    // Our own failure: the file cut to what it holds.
    void keep()
    {
        if (m_fd >= 0 && m_data && ftruncate(m_fd, off_t(m_used)) == 0)
            std::fprintf(stderr, "fuzz_router: the inputs since the last reset are in %s\n", m_name.constData());
    }
    void remove()
    {
        if (m_fd >= 0) ::unlink(m_name.constData());
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    char *m_data = nullptr;
    size_t m_used = 0;
};

History history;

using Fuzz::check;
using Fuzz::fail;

// Boxes answer "No" and remember nothing: the console runs for millions of inputs.
class SilentDialogs : public Dialogs
{
public:
    void inform(const QString &) override {}
    bool ask(const QString &, Default = Default::No) override { return false; }
    void error(const QString &) override {}
    void errorBox(const QString &, const QString &) override {}
};

// A connected link that drops what the console sends (music on join, group requests).
class NullLink : public LinkChannel
{
public:
    bool sendFrames(const QByteArray &) override { return true; }
    bool isConnected() const override { return true; }
};

struct Console
{
    Console()
        : settings(dir.filePath(QStringLiteral("orvanta-console.ini"))), session(dialogs, settings, false)
    {
        session.connection.attachLink(&link);
        session.values.launch.role = QStringLiteral("A");
        session.values.confId = QStringLiteral("C1");
    }
    QTemporaryDir dir;
    SilentDialogs dialogs;
    Settings settings;
    NullLink link;
    ConsoleCore session;
};

Console *console = nullptr;
quint64 inputs = 0;
bool fresh = false;

constexpr qsizetype kMaxRows = 3000;
constexpr size_t kMaxDirectory = 3000;
constexpr quint64 kResetEvery = 256; // inputs

// Back to a console that has just opened its conference view.
void reset(ConsoleCore &s)
{
    s.beginConferenceView();
    s.table.keepArrivalOrder();
    s.directory.bridges.clear();
    s.directory.activeConferences.clear();
    s.operators.currentOperator.clear();
    s.musicOnConnect.enabled = false;
    s.values.confId = QStringLiteral("C1");
}

void operatorAction(ConsoleCore &s, QByteArrayView piece)
{
    const quint8 op = piece.size() > 1 ? quint8(piece[1]) : 0;
    const quint8 arg = piece.size() > 2 ? quint8(piece[2]) : 0;
    switch (op % 15) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6:
        s.grid.sortByColumn(PartyColumn(op % 15));
        break;
    case 7: s.grid.toggleCurrentChk(); break;
    case 8: s.table.setCurrentPos(arg); break;
    case 9: s.musicOnConnect.enabled = !s.musicOnConnect.enabled; break;
    case 10: s.grid.menuOpening(); break;
    case 11: (void)s.operators.selectOperatorLine(); break;
    case 12: s.modes.musicForAll(); break;
    case 13: s.modes.setListenMode(QStringLiteral("0"), QStringLiteral("1")); break;
    case 14: reset(s); break; // the history still holds this input: replaying it resets here too
    }
}

int compareRows(const PartyTable &t, const PartyRow &a, const PartyRow &b)
{
    const PartyColumn column = *t.sortColumn();
    if (column == PartyColumn::chk) return int(a.chk) - int(b.chk);
    return PartyTable::columnText(a, column).compare(PartyTable::columnText(b, column));
}

void checkTable(ConsoleCore &s)
{
    PartyTable &t = s.table;
    int present = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const PartyRow &r = t.at(i);
        check(PartyTable::posOf(r) == i, "row position differs from its place");
        const PartyRow *found = t.find(r.partyId());
        check(found && PartyTable::posOf(*found) <= i && found->partyId().compare(r.partyId(), Qt::CaseInsensitive) == 0,
              "a lookup by id misses the first row with that id");
        if (PartyCodes::countsAsPresent(r.connectState())) ++present;
        if (t.sorted() && i > 0) {
            const int c = compareRows(t, t.at(i - 1), r);
            if (t.sortAscending() ? c > 0 : c < 0)
                fail("rows out of sort order at", QString::number(i) + QStringLiteral(" of ") + QString::number(t.size()));
        }
    }
    check(present == t.presentCount(), "present count differs from the rows");
    const PartyRow *cur = t.current();
    check(t.isEmpty() == (cur == nullptr), "cursor set on an empty table or missing on a filled one");
    if (cur) check(PartyTable::posOf(*cur) >= 0 && PartyTable::posOf(*cur) < t.size() && &t.at(PartyTable::posOf(*cur)) == cur, "cursor off its row");
    // The id lookup agrees with a plain scan (first row in table order, case ignored).
    for (qsizetype i = 0; i < std::min<qsizetype>(t.size(), 16); ++i) {
        const QString &id = t.at(i).partyId().toString();
        const PartyRow *first = nullptr;
        for (qsizetype k = 0; k < t.size() && !first; ++k)
            if (t.at(k).partyId().compare(id, Qt::CaseInsensitive) == 0) first = &t.at(k);
        if (t.find(id) != first) fail("id lookup disagrees with a scan for", id);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    Fuzz::startQt((*argv)[0]);
    Fuzz::beforeFailing = [] { history.keep(); };
    console = new Console;
    fresh = qEnvironmentVariableIntValue("ORVANTA_FUZZ_FRESH") == 1;
    history.open();
    std::atexit([] {
        history.remove();
        QDir(console->dir.path()).removeRecursively();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConsoleCore &s = console->session;
    // The console is kept across inputs; it is reset now and then so that its tables
    // stay small enough for the fuzzer to keep its pace and failures stay replayable.
    if (fresh || ++inputs % kResetEvery == 0 || s.table.size() > kMaxRows ||
        s.directory.bridges.size() > kMaxDirectory || s.directory.activeConferences.size() > kMaxDirectory ||
        !history.fits(size)) {
        reset(s);
        history.restart();
    }

    const QByteArrayView in(reinterpret_cast<const char *>(data), qsizetype(size));
    history.add(data, size);
    qsizetype start = 0;
    while (start <= in.size()) {
        qsizetype end = in.indexOf('\x03', start);
        if (end < 0) end = in.size();
        const QByteArrayView piece = in.sliced(start, end - start);
        start = end + 1;
        if (piece.startsWith('\x04')) {
            operatorAction(s, piece);
            continue;
        }
        const int before = s.reporter.reportedCount();
        s.router.routeEnvelope(piece.toByteArray());
        if (s.reporter.reportedCount() != before) {
            // Only ConsoleErrors are expected; anything else is reported under these captions.
            const QString last = s.reporter.lastMessages().value(s.reporter.lastMessages().size() - 1);
            if (last.startsWith(QStringLiteral("예기치 않은 에러")) || last.startsWith(QStringLiteral("히프 에러")))
                fail("an exception other than ConsoleError escaped a handler:", last);
        }
    }
    checkTable(s);
    // What a running console's event loop would do between reads: show the queued error
    // box and deliver queued calls, so neither piles up.
    s.reporter.flush();
    QCoreApplication::sendPostedEvents();
    return 0;
}

#include "PartyTable.h"

#include "monitor/PartyCodes.h"

#include <QStringList>
#include <algorithm>

const PartyRow *PartyTable::find(QStringView partyId) const
{
    return m_index.first(partyId);
}

PartyTable::Found PartyTable::locate(QStringView partyId)
{
    return Found(m_index.first(partyId));
}

PartyTable::Found PartyTable::locateShown(const PartyRow *shown, QStringView partyId)
{
    PartyRow *first = m_index.first(partyId);
    for (PartyRow *row = first; row; row = m_index.next(row))
        if (row == shown && row->partyId() == partyId) return Found(row);
    return Found(first);
}

bool PartyTable::remove(QStringView partyId)
{
    const Found found = locate(partyId);
    if (found) remove(found.m_row);
    return bool(found);
}

const PartyRow *PartyTable::current() const
{
    return m_current;
}

void PartyTable::setCurrent(PartyRow *row)
{
    if (row == m_current) return;
    m_current = row;
    if (m_observer) m_observer->currentChanged(row ? posOf(*row) : -1);
}

void PartyTable::setCurrentPos(qsizetype pos)
{
    if (m_rows.empty()) return setCurrent(nullptr);
    setCurrent(m_rows.at(std::clamp<qsizetype>(pos, 0, size() - 1)));
}

void PartyTable::drawAttention(const PartyRow *row)
{
    if (row && m_observer) m_observer->attention(posOf(*row));
}

void PartyTable::announcePresent()
{
    // Every stored change is announced, counted or not: whoever shows the count
    // decides whether its text must change.
    if (m_presentListener) m_presentListener(m_present);
}

void PartyTable::clear()
{
    if (m_rows.empty()) return;
    if (m_emptiedListener)
        m_emptiedListener();
    else if (m_presenceListener)
        m_rows.forEach([this](const PartyRow &r) {
            if (r.counted) m_presenceListener(r, false);
        });
    if (m_observer) m_observer->beginReset();
    // Freeing 100,000 rows and their texts holds the window for tens of milliseconds
    // (a reconnection's fresh list empties the table): nothing reads them any more, so
    // they go a block at a time between turns of the event loop.
    if (size() >= kFreeLaterFrom) {
        for (std::unique_ptr<RowBlock> &block : m_rows.takeBlocks()) m_released.release(std::move(block));
    } else {
        m_rows.clear();
    }
    m_index.clear();
    if (sorted()) m_runs.restart(m_sortAscending);
    m_talkers.clear();
    m_present = 0;
    m_statusCounts.fill(0);
    m_current = nullptr;
    if (m_observer) m_observer->endReset();
    if (m_observer) m_observer->currentChanged(-1);
    announcePresent();
}

void PartyTable::recount(PartyRow &row)
{
    const auto status = qint8(PartyCodes::lineStatus(row.conStatus()));
    if (status != row.statusCounted) {
        if (row.statusCounted >= 0) --m_statusCounts[size_t(row.statusCounted)];
        ++m_statusCounts[size_t(status)];
        row.statusCounted = status;
    }
    const bool now = PartyCodes::countsAsPresent(row.connectState());
    if (now == row.counted) return;
    row.counted = now;
    m_present += now ? 1 : -1;
    if (m_presenceListener) m_presenceListener(row, now);
}

void PartyTable::append(const std::vector<PartyTexts> &rows)
{
    appendRows(qsizetype(rows.size()), [&rows](qsizetype i) { return std::make_unique<PartyRow>(rows[size_t(i)]); });
}

void PartyTable::append(std::span<const NewRow> rows)
{
    appendRows(qsizetype(rows.size()), [rows](qsizetype i) { return std::make_unique<PartyRow>(rows[size_t(i)]); });
}

template <typename MakeRow> void PartyTable::appendRows(qsizetype count, const MakeRow &makeRow)
{
    if (count == 0) return;
    const bool wasEmpty = m_rows.empty();
    if (!sorted() || m_rows.empty() || count > 64) {
        // Bulk: one insert notification for the whole batch (a list page), then one
        // re-sort if the table is ordered by a column.
        const qsizetype first = size();
        if (m_observer) m_observer->beginInsert(first, first + count - 1);
        for (qsizetype i = 0; i < count; ++i) {
            std::unique_ptr<PartyRow> row = makeRow(i);
            recount(*row);
            m_index.add(m_rows.insert(size(), std::move(row)));
        }
        if (m_observer) m_observer->endInsert();
        if (sorted()) sortBy(*m_sortColumn, m_sortAscending);
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            std::unique_ptr<PartyRow> row = makeRow(i);
            recount(*row);
            const qsizetype at = sortedPlace(*row);
            m_runs.inserted(at, sortKey(*row));
            if (m_observer) m_observer->beginInsert(at, at);
            m_index.add(m_rows.insert(at, std::move(row)));
            if (m_observer) m_observer->endInsert();
        }
    }
    if (wasEmpty) setCurrent(m_rows.at(0));
    announcePresent();
}

void PartyTable::remove(PartyRow *row)
{
    if (!row) return;
    if (!m_rows.holds(row)) return;
    const qsizetype at = posOf(*row);
    if (m_observer) m_observer->beginRemove(at);
    m_index.remove(row);
    std::erase(m_talkers, row);
    if (row->talking && m_talkerListener) m_talkerListener(*row, false);
    if (m_leaveListener) m_leaveListener(*row);
    if (row->counted) {
        --m_present;
        if (m_presenceListener) m_presenceListener(*row, false);
    }
    if (row->statusCounted >= 0) --m_statusCounts[size_t(row->statusCounted)];
    const bool wasCurrent = m_current == row;
    if (wasCurrent) m_current = nullptr; // never left pointing at the freed row
    m_runs.removed(at);
    const std::unique_ptr<PartyRow> gone = m_rows.take(row);
    if (m_observer) m_observer->endRemove();
    if (wasCurrent) {
        // The cursor's own row left: it stays next to it, on the next row or the
        // previous at the end. Any other removal leaves the operator's cursor alone.
        PartyRow *next = m_rows.empty() ? nullptr : m_rows.at(std::min<qsizetype>(at, size() - 1));
        m_current = next;
    }
    if (m_observer) m_observer->currentChanged(m_current ? posOf(*m_current) : -1);
    announcePresent();
}

namespace {
// The text a column shows and sorts by; none for the tick column. A comparison reads
// both rows' texts in place, which a sort of 100,000 rows does some two million times.
std::optional<PartyField> sortField(PartyColumn column)
{
    switch (column) {
    case PartyColumn::ynTalk: return PartyField::ynTalk;
    case PartyColumn::gbModerator: return PartyField::gbModerator;
    case PartyColumn::PartyName: return PartyField::PartyName;
    case PartyColumn::Phone: return PartyField::Phone;
    case PartyColumn::PIN: return PartyField::PIN;
    case PartyColumn::ConStatus: return PartyField::ConStatus;
    case PartyColumn::chk:
    case PartyColumn::Count: break;
    }
    return std::nullopt;
}
} // namespace

bool PartyTable::less(const PartyRow &a, const PartyRow &b) const
{
    int c;
    if (const std::optional<PartyField> field = sortField(*m_sortColumn))
        c = QtPrivate::compareStrings(a.text(*field), b.text(*field), Qt::CaseSensitive);
    else // "False" before "True", as the grid shows the tick
        c = int(a.chk) - int(b.chk);
    return m_sortAscending ? c < 0 : c > 0;
}

qsizetype PartyTable::sortedPlace(const PartyRow &row) const
{
    if (m_runs.active()) return m_runs.placeFor(sortKey(row));
    return m_rows.upperBound(0, size(), row, [this](const PartyRow &x, const PartyRow &y) { return less(x, y); });
}

void PartyTable::stored(PartyRow *row, PartyColumn first, PartyColumn last)
{
    if (!row) return;
    // Only a change that may reach the line state moves a count (a talker mark, a
    // name or keys pressed never do); every change is announced all the same.
    if (first <= PartyColumn::ConStatus && PartyColumn::ConStatus <= last) recount(*row);
    announcePresent();
    if (sorted() && *m_sortColumn >= first && *m_sortColumn <= last) {
        const qsizetype from = posOf(*row);
        // The row's text may have changed: it leaves its run, and joins one where it ends up.
        m_runs.removed(from);
        const bool afterPrev = from == 0 || !less(*row, *m_rows.at(from - 1));
        const bool beforeNext = from == size() - 1 || !less(*m_rows.at(from + 1), *row);
        qsizetype to = from;
        if (!afterPrev || !beforeNext) {
            // The changed value moved the row: find its sorted place among the others
            // (announced before anything moves), then move it there.
            auto byLess = [this](const PartyRow &x, const PartyRow &y) { return less(x, y); };
            to = m_runs.active()  ? m_runs.placeFor(sortKey(*row))
                 : !afterPrev     ? m_rows.upperBound(0, from, *row, byLess)
                                  : m_rows.upperBound(from + 1, size(), *row, byLess) - 1;
            if (m_observer) m_observer->beginMove(from, to);
            m_rows.move(row, to);
            m_index.moved(row); // it may pass rows of its own id
            if (m_observer) m_observer->endMove();
        }
        m_runs.inserted(to, sortKey(*row));
    }
    if (m_observer) m_observer->rowChanged(posOf(*row), first, last);
}

void PartyTable::toggleChk(qsizetype pos)
{
    if (pos < 0 || pos >= size()) return;
    PartyRow *row = m_rows.at(pos);
    row->chk = !row->chk;
    stored(row, PartyColumn::chk, PartyColumn::chk);
}

qsizetype PartyTable::setTicks(bool on, const std::function<bool(const PartyRow &)> &which)
{
    qsizetype changed = 0;
    m_rows.forEachToChange([&](PartyRow &row) {
        if (row.chk == on || (which && !which(row))) return;
        row.chk = on;
        ++changed;
    });
    if (changed == 0) return 0;
    // Ordered by the tick: the ticked rows take their places again.
    if (m_sortColumn == PartyColumn::chk)
        sortBy(PartyColumn::chk, m_sortAscending);
    else if (m_observer)
        m_observer->rowsChanged();
    return changed;
}

void PartyTable::setTalker(QStringView partyId, bool talking)
{
    // One row at a time: each is stored (and, in a table sorted by the mark, moved)
    // before the next changes, so the table is never out of order in two places.
    // Stack lists: a talker message arrives many times a second and allocates nothing.
    QVarLengthArray<PartyRow *, 4> next;
    if (talking) {
        for (PartyRow *r = m_index.first(partyId); r; r = m_index.next(r))
            if (r->partyId() == partyId) next.push_back(r); // letter case counts for the talker mark
    }
    const QVarLengthArray<PartyRow *, 8> previous(m_talkers.begin(), m_talkers.end());
    m_talkers.clear();
    for (PartyRow *r : previous) {
        if (std::find(next.begin(), next.end(), r) != next.end()) continue;
        r->talking = false;
        if (m_talkerListener) m_talkerListener(*r, false);
        stored(r, PartyColumn::ynTalk, PartyColumn::ynTalk);
    }
    for (PartyRow *r : next) {
        m_talkers.push_back(r);
        if (r->talking) continue;
        r->talking = true;
        if (m_talkerListener) m_talkerListener(*r, true);
        stored(r, PartyColumn::ynTalk, PartyColumn::ynTalk);
    }
}

QStringList PartyTable::selectedIds() const
{
    QStringList ids;
    m_rows.forEach([&ids](const PartyRow &r) {
        if (r.chk) ids << r.partyId().toString();
    });
    return ids;
}

namespace {
// A row's sort text with its first twelve UTF-16 units packed into three numbers
// that order as the text does: most comparisons of a large sort end there, in one
// contiguous array, without reaching the rows or their texts scattered on the heap.
// Two texts of at most twelve units that pack alike differ only in length.
struct SortKey
{
    quint64 packed[3] = {};
    QStringView text;
    qsizetype at = 0; // the row's place before the sort
};
constexpr qsizetype kPackedUnits = 12;

quint64 packUnits(QStringView text, qsizetype from)
{
    quint64 v = 0;
    for (qsizetype i = from; i < from + 4; ++i) v = (v << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return v;
}

int compareKeys(const SortKey &a, const SortKey &b)
{
    for (int i = 0; i < 3; ++i)
        if (a.packed[i] != b.packed[i]) return a.packed[i] < b.packed[i] ? -1 : 1;
    if (a.text.size() <= kPackedUnits && b.text.size() <= kPackedUnits)
        return a.text.size() == b.text.size() ? 0 : a.text.size() < b.text.size() ? -1 : 1;
    return QtPrivate::compareStrings(a.text, b.text, Qt::CaseSensitive);
}
} // namespace

void PartyTable::sortByText(PartyField field)
{
    std::vector<std::unique_ptr<PartyRow>> rows = m_rows.takeAll();
    std::vector<SortKey> keys(rows.size());
    // The rows and their texts lie scattered over the heap: each read would wait for
    // memory in turn. Asking for them some rows ahead lets those waits overlap.
    constexpr size_t kRowsAhead = 16, kTextsAhead = 8;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + kRowsAhead < rows.size()) __builtin_prefetch(rows[i + kRowsAhead].get());
        if (i + kTextsAhead < rows.size()) rows[i + kTextsAhead]->prefetchTexts();
        const QStringView text = rows[i]->text(field);
        keys[i] = {{packUnits(text, 0), packUnits(text, 4), packUnits(text, 8)}, text, qsizetype(i)};
    }
    // Stable, like every sort of the table: rows of the same text keep their order.
    if (m_sortAscending)
        std::stable_sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) { return compareKeys(a, b) < 0; });
    else
        std::stable_sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) { return compareKeys(a, b) > 0; });
    std::vector<std::unique_ptr<PartyRow>> sorted(rows.size());
    for (size_t i = 0; i < keys.size(); ++i) sorted[i] = std::move(rows[size_t(keys[i].at)]);
    m_rows.assign(std::move(sorted));
    // The runs of equal text, read off the sorted keys in their one array.
    m_runs.restart(m_sortAscending);
    for (size_t i = 0; i < keys.size() && m_runs.active(); ++i) {
        if (i > 0 && compareKeys(keys[i - 1], keys[i]) == 0)
            m_runs.appendToLast();
        else
            m_runs.append(keys[i].text);
    }
}

void PartyTable::sortBy(PartyColumn column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    if (m_observer) m_observer->beginReset();
    if (const std::optional<PartyField> field = sortField(column))
        sortByText(*field);
    else {
        std::vector<std::unique_ptr<PartyRow>> rows = m_rows.takeAll();
        std::stable_sort(rows.begin(), rows.end(),
                         [this](const std::unique_ptr<PartyRow> &a, const std::unique_ptr<PartyRow> &b) {
                             return less(*a, *b);
                         });
        m_runs.restart(m_sortAscending);
        for (const std::unique_ptr<PartyRow> &r : rows) m_runs.append(sortKey(*r));
        m_rows.assign(std::move(rows));
    }
    m_index.reorder();
    if (m_observer) m_observer->endReset();
    if (m_observer && m_current) m_observer->currentChanged(posOf(*m_current));
}

QStringView PartyTable::columnView(const PartyRow &row, PartyColumn column)
{
    if (const std::optional<PartyField> field = sortField(column)) return row.text(*field);
    // "False" orders before "True", as less() orders the tick.
    if (column == PartyColumn::chk) return row.chk ? QStringView(u"True") : QStringView(u"False");
    return {};
}

PartyTable::Picks PartyTable::picks() const
{
    Picks p;
    m_rows.forEach([&p](const PartyRow &r) {
        if (r.chk) p.ticked.insert(r.partyId().toString().toCaseFolded());
    });
    if (m_current) p.current = m_current->partyId().toString();
    return p;
}

void PartyTable::restorePicks(const Picks &picks, const QStringList &pageIds)
{
    for (const QString &id : pageIds) {
        const PartyRow *row = find(id);
        if (!row) continue;
        if (!row->chk && picks.ticked.contains(id.toCaseFolded())) toggleChk(posOf(*row));
        if (!picks.current.isEmpty() && picks.current.compare(id, Qt::CaseInsensitive) == 0) setCurrentPos(posOf(*row));
    }
}

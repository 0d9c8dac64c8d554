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
    for (PartyRow *row = first; row; row = row->nextSameId)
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
    if (m_observer) m_observer->currentChanged(row ? row->pos : -1);
}

void PartyTable::setCurrentPos(qsizetype pos)
{
    if (m_rows.empty()) return setCurrent(nullptr);
    setCurrent(m_rows[size_t(std::clamp<qsizetype>(pos, 0, size() - 1))].get());
}

void PartyTable::drawAttention(const PartyRow *row)
{
    if (row && m_observer) m_observer->attention(row->pos);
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
    if (m_presenceListener)
        for (const auto &r : m_rows)
            if (r->counted) m_presenceListener(*r, false);
    if (m_observer) m_observer->beginReset();
    m_rows.clear();
    m_index.clear();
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

void PartyTable::renumberFrom(qsizetype pos)
{
    for (qsizetype i = pos; i < size(); ++i) m_rows[size_t(i)]->pos = i;
}

void PartyTable::append(const std::vector<PartyTexts> &rows)
{
    if (rows.empty()) return;
    const bool wasEmpty = m_rows.empty();
    if (!sorted() || m_rows.empty() || rows.size() > 64) {
        // Bulk: one insert notification for the whole batch (a list page), then one
        // re-sort if the table is ordered by a column.
        const qsizetype first = size();
        if (m_observer) m_observer->beginInsert(first, first + qsizetype(rows.size()) - 1);
        for (const PartyTexts &r : rows) {
            auto row = std::make_unique<PartyRow>(r);
            row->pos = size();
            recount(*row);
            m_index.add(row.get());
            m_rows.push_back(std::move(row));
        }
        if (m_observer) m_observer->endInsert();
        if (sorted()) sortBy(*m_sortColumn, m_sortAscending);
    } else {
        for (const PartyTexts &r : rows) {
            auto row = std::make_unique<PartyRow>(r);
            recount(*row);
            const qsizetype at = sortedPlace(*row);
            if (m_observer) m_observer->beginInsert(at, at);
            PartyRow *added = row.get();
            m_rows.insert(m_rows.begin() + at, std::move(row));
            renumberFrom(at);
            m_index.add(added);
            if (m_observer) m_observer->endInsert();
        }
    }
    if (wasEmpty) setCurrent(m_rows.front().get());
    announcePresent();
}

void PartyTable::remove(PartyRow *row)
{
    if (!row) return;
    const qsizetype at = row->pos;
    if (at < 0 || at >= size() || m_rows[size_t(at)].get() != row) return;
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
    m_rows.erase(m_rows.begin() + at);
    renumberFrom(at);
    if (m_observer) m_observer->endRemove();
    if (wasCurrent) {
        // The cursor's own row left: it stays next to it, on the next row or the
        // previous at the end. Any other removal leaves the operator's cursor alone.
        PartyRow *next = m_rows.empty() ? nullptr : m_rows[size_t(std::min<qsizetype>(at, size() - 1))].get();
        m_current = next;
    }
    if (m_observer) m_observer->currentChanged(m_current ? m_current->pos : -1);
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
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), &row,
                               [this](const PartyRow *x, const std::unique_ptr<PartyRow> &y) { return less(*x, *y); });
    return qsizetype(it - m_rows.begin());
}

void PartyTable::stored(PartyRow *row, PartyColumn first, PartyColumn last)
{
    if (!row) return;
    recount(*row);
    announcePresent();
    if (sorted() && *m_sortColumn >= first && *m_sortColumn <= last && size() > 1) {
        const qsizetype from = row->pos;
        const bool afterPrev = from == 0 || !less(*row, *m_rows[size_t(from - 1)]);
        const bool beforeNext = from == size() - 1 || !less(*m_rows[size_t(from + 1)], *row);
        if (!afterPrev || !beforeNext) {
            // The changed value moved the row: find its sorted place among the others
            // (announced before anything moves), then rotate it there.
            auto byLess = [this](const PartyRow *x, const std::unique_ptr<PartyRow> &y) { return less(*x, *y); };
            qsizetype to;
            if (!afterPrev)
                to = qsizetype(std::upper_bound(m_rows.begin(), m_rows.begin() + from, row, byLess) - m_rows.begin());
            else
                to = qsizetype(std::upper_bound(m_rows.begin() + from + 1, m_rows.end(), row, byLess) - m_rows.begin()) - 1;
            if (m_observer) m_observer->beginMove(from, to);
            m_index.remove(row); // it may pass rows of its own id
            if (to < from)
                std::rotate(m_rows.begin() + to, m_rows.begin() + from, m_rows.begin() + from + 1);
            else
                std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + to + 1);
            const qsizetype lo = std::min(from, to), hi = std::max(from, to);
            for (qsizetype i = lo; i <= hi; ++i) m_rows[size_t(i)]->pos = i;
            m_index.add(row);
            if (m_observer) m_observer->endMove();
        }
    }
    if (m_observer) m_observer->rowChanged(row->pos, first, last);
}

void PartyTable::toggleChk(qsizetype pos)
{
    if (pos < 0 || pos >= size()) return;
    PartyRow *row = m_rows[size_t(pos)].get();
    row->chk = !row->chk;
    stored(row, PartyColumn::chk, PartyColumn::chk);
}

void PartyTable::setTalker(QStringView partyId, bool talking)
{
    // One row at a time: each is stored (and, in a table sorted by the mark, moved)
    // before the next changes, so the table is never out of order in two places.
    // Stack lists: a talker message arrives many times a second and allocates nothing.
    QVarLengthArray<PartyRow *, 4> next;
    if (talking) {
        for (PartyRow *r = m_index.first(partyId); r; r = r->nextSameId)
            if (r->partyId() == partyId) next.push_back(r); // letter case counts for the talker mark
    }
    const QVarLengthArray<PartyRow *, 8> previous(m_talkers.begin(), m_talkers.end());
    m_talkers.clear();
    for (PartyRow *r : previous) {
        if (std::find(next.begin(), next.end(), r) != next.end()) continue;
        r->talking = false;
        r->write(PartyField::ynTalk, {});
        if (m_talkerListener) m_talkerListener(*r, false);
        stored(r, PartyColumn::ynTalk, PartyColumn::ynTalk);
    }
    for (PartyRow *r : next) {
        m_talkers.push_back(r);
        if (r->talking) continue;
        r->talking = true;
        r->write(PartyField::ynTalk, u"*");
        if (m_talkerListener) m_talkerListener(*r, true);
        stored(r, PartyColumn::ynTalk, PartyColumn::ynTalk);
    }
}

QStringList PartyTable::selectedIds() const
{
    QStringList ids;
    for (const auto &r : m_rows)
        if (r->chk) ids << r->partyId().toString();
    return ids;
}

namespace {
// A row's sort text with its first eight UTF-16 units packed into two numbers that
// order as the text does: most comparisons of a large sort end there, in one
// contiguous array, without reaching the rows or their texts scattered on the heap.
struct SortKey
{
    quint64 head = 0, next = 0;
    QStringView text;
    qsizetype at = 0; // the row's place before the sort
};

quint64 packUnits(QStringView text, qsizetype from)
{
    quint64 v = 0;
    for (qsizetype i = from; i < from + 4; ++i) v = (v << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return v;
}

int compareKeys(const SortKey &a, const SortKey &b)
{
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    if (a.next != b.next) return a.next < b.next ? -1 : 1;
    return QtPrivate::compareStrings(a.text, b.text, Qt::CaseSensitive);
}
} // namespace

void PartyTable::sortByText(PartyField field)
{
    std::vector<SortKey> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QStringView text = m_rows[i]->text(field);
        keys[i] = {packUnits(text, 0), packUnits(text, 4), text, qsizetype(i)};
    }
    // Stable, like every sort of the table: rows of the same text keep their order.
    if (m_sortAscending)
        std::stable_sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) { return compareKeys(a, b) < 0; });
    else
        std::stable_sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) { return compareKeys(a, b) > 0; });
    std::vector<std::unique_ptr<PartyRow>> sorted(m_rows.size());
    for (size_t i = 0; i < keys.size(); ++i) sorted[i] = std::move(m_rows[size_t(keys[i].at)]);
    m_rows = std::move(sorted);
}

void PartyTable::sortBy(PartyColumn column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    if (m_observer) m_observer->beginReset();
    if (const std::optional<PartyField> field = sortField(column))
        sortByText(*field);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [this](const std::unique_ptr<PartyRow> &a, const std::unique_ptr<PartyRow> &b) {
                             return less(*a, *b);
                         });
    renumberFrom(0);
    m_index.reorder();
    if (m_observer) m_observer->endReset();
    if (m_observer && m_current) m_observer->currentChanged(m_current->pos);
}

QString PartyTable::columnText(const PartyRow &row, PartyColumn column)
{
    if (const std::optional<PartyField> field = sortField(column)) return row.text(*field).toString();
    if (column == PartyColumn::chk) return row.chk ? QStringLiteral("True") : QStringLiteral("False");
    return {};
}

PartyTable::Picks PartyTable::picks() const
{
    Picks p;
    for (const auto &r : m_rows)
        if (r->chk) p.ticked.insert(r->partyId().toString().toCaseFolded());
    if (m_current) p.current = m_current->partyId().toString();
    return p;
}

void PartyTable::restorePicks(const Picks &picks, const QStringList &pageIds)
{
    for (const QString &id : pageIds) {
        const PartyRow *row = find(id);
        if (!row) continue;
        if (!row->chk && picks.ticked.contains(id.toCaseFolded())) toggleChk(row->pos);
        if (!picks.current.isEmpty() && picks.current.compare(id, Qt::CaseInsensitive) == 0) setCurrentPos(row->pos);
    }
}

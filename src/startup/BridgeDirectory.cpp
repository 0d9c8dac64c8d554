/*
 * Keeps two plain tables, bridges and running conferences, and changes them one row at a time.
 * Texts are trimmed and cut on the way in, and rows are then found by a linear search that ignores
 * letter case. Adding does not look for an existing row, so an id added twice has two rows, and
 * the changes, removals and key lookup act on the first match.
 */
#include "BridgeDirectory.h"

#include "base/TextUtil.h"

#include <algorithm>

namespace {
// Trimming comes before cutting, so leading blanks do not use up the width: "  Main " cut to 3 is
// "Mai".
QString cut(const QString &text, int width)
{
    return TextUtil::leftOf(TextUtil::trimmed(text), width);
}

// Letter case is all that is forgiven: "ab1" equals "AB1", but "AB1 " with a trailing blank does
// not.
bool sameId(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// The new row has its id alone; state, names and counts keep their defaults until updateBridge
// fills them.
void BridgeDirectory::addBridge(const QString &bridgeId)
{
    BridgeRow row;
    row.BridgeId = cut(bridgeId, 32);
    bridges.push_back(row);
}

void BridgeDirectory::removeBridge(const QString &bridgeId)
{
    auto it = std::find_if(bridges.begin(), bridges.end(),
                           [&](const BridgeRow &r) { return sameId(r.BridgeId, bridgeId); });
    if (it != bridges.end()) bridges.erase(it);
}

bool BridgeDirectory::hasBridge(const QString &bridgeId) const
{
    return std::any_of(bridges.begin(), bridges.end(),
                       [&](const BridgeRow &r) { return sameId(r.BridgeId, bridgeId); });
}

// An unknown id changes nothing and adds no row. The stored BridgeId keeps its own spelling.
void BridgeDirectory::updateBridge(const BridgeRow &values)
{
    auto it = std::find_if(bridges.begin(), bridges.end(),
                           [&](const BridgeRow &r) { return sameId(r.BridgeId, values.BridgeId); });
    if (it == bridges.end()) return;
    it->BrState = values.BrState;
    it->BrName = cut(values.BrName, 32);
    it->BrType = cut(values.BrType, 16);
    it->SoftwareVersion = cut(values.SoftwareVersion, 16);
    it->MaxWocs = values.MaxWocs;
    it->TotalPorts = values.TotalPorts;
    it->WocNumber = values.WocNumber;
}

// The values are positional and all strings, so a swapped pair would still compile.
static ActiveConfRow cutEntry(const ActiveConfRow &e)
{
    return {cut(e.ConfId, 16), cut(e.ConfName, 64), cut(e.ConfKey, 32), cut(e.GroupKey, 32)};
}

void BridgeDirectory::addActiveConference(const ActiveConfRow &entry)
{
    activeConferences.push_back(cutEntry(entry));
}

// Replaces the whole row, so a field left empty in the entry empties the stored one.
void BridgeDirectory::modifyActiveConference(const ActiveConfRow &entry)
{
    auto it = std::find_if(activeConferences.begin(), activeConferences.end(),
                           [&](const ActiveConfRow &r) { return sameId(r.ConfId, entry.ConfId); });
    if (it != activeConferences.end()) *it = cutEntry(entry);
}

bool BridgeDirectory::removeActiveConferenceRow(const QString &confId)
{
    auto it = std::find_if(activeConferences.begin(), activeConferences.end(),
                           [&](const ActiveConfRow &r) { return sameId(r.ConfId, confId); });
    if (it == activeConferences.end()) return false;
    activeConferences.erase(it);
    return true;
}

QString BridgeDirectory::findConfIdByKey(const QString &confKey) const
{
    for (const ActiveConfRow &r : activeConferences)
        if (sameId(r.ConfKey, confKey)) return r.ConfId;
    return {};
}

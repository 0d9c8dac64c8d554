/*
 * Turns bridge-view messages into changes of the shared BridgeDirectory. registerWith ties each
 * command to a method; the method decodes the fields, throws the decoder's error if they are bad,
 * and otherwise updates the directory. Lists come in pages, where the page starting at entry 1
 * empties the table and later pages append. Removing the watched conference also tells the
 * operator and asks the console to close.
 */
#include "BridgeViewHandler.h"

#include "startup/BridgeDirectory.h"
#include "startup/ConsoleValues.h"
#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "wire/BridgeViewMessages.h"
#include "wire/Commands.h"
#include "wire/FieldList.h"

namespace {
// The order must follow ActiveConfRow's declaration: its fields are all strings, so a mix-up would
// compile unnoticed.
ActiveConfRow confRow(const Wire::ActiveConference &c)
{
    return {c.id, c.name, c.key, c.groupKey};
}

// Returns a reference into the decoded object, not a copy. Passing a temporary is fine while the
// result is used within the same statement; to keep the result longer, the caller must hold the
// decoded object in a variable.
template <typename T> const T &accepted(const Wire::Decoded<T> &d)
{
    if (!d.ok()) throw *d.error;
    return *d;
}
} // namespace

void BridgeViewHandler::registerWith(Router &router)
{
    using namespace Wire::Command;
    // The registered function keeps this handler's address, so the handler must live as long as
    // the router may call it. The router reference is used during registration alone.
    auto on = [this, &router](const char *command, void (BridgeViewHandler::*handle)(const FieldList &)) {
        router.registerCommand(command,
                               [this, handle](QByteArrayView, const FieldList &f) { (this->*handle)(f); });
    };
    on(BridgeViewKey, &BridgeViewHandler::channelKey);
    on(BridgeList, &BridgeViewHandler::bridgeList);
    on(BridgeAdded, &BridgeViewHandler::bridgeAdded);
    on(BridgeRemoved, &BridgeViewHandler::bridgeRemoved);
    on(BridgeAttributes, &BridgeViewHandler::bridgeAttributes);
    on(ConferenceList, &BridgeViewHandler::conferenceList);
    on(ConferenceAdded, &BridgeViewHandler::conferenceAdded);
    on(ConferenceChanged, &BridgeViewHandler::conferenceChanged);
    on(ConferenceRemoved, &BridgeViewHandler::conferenceRemoved);
    // The bridge's version, and whatever else of the family, changes nothing here.
    router.registerFamily(Wire::Family::BridgeView, [](QByteArrayView, const FieldList &) {});
}

void BridgeViewHandler::channelKey(const FieldList &f)
{
    m_requests.setChannelKey(Slot::BridgeView, f.trimmed(0));
}

void BridgeViewHandler::bridgeAdded(const FieldList &f)
{
    m_directory.addBridge(accepted(Wire::decodeBridgeId(f)));
}

void BridgeViewHandler::bridgeRemoved(const FieldList &f)
{
    m_directory.removeBridge(accepted(Wire::decodeBridgeId(f)));
}

void BridgeViewHandler::conferenceAdded(const FieldList &f)
{
    m_directory.addActiveConference(confRow(accepted(Wire::decodeActiveConference(f))));
}

void BridgeViewHandler::conferenceChanged(const FieldList &f)
{
    m_directory.modifyActiveConference(confRow(accepted(Wire::decodeActiveConference(f))));
}

void BridgeViewHandler::conferenceRemoved(const FieldList &f)
{
    removeActiveConference(accepted(Wire::decodeRemovedConference(f)));
}

void BridgeViewHandler::bridgeAttributes(const FieldList &f)
{
    // Attributes of a bridge the console does not list are ignored before any of
    // their fields is converted.
    if (!m_directory.hasBridge(accepted(Wire::decodeBridgeId(f)))) return;
    // Held in a variable because b refers into it until the row is filled.
    const auto decoded = Wire::decodeBridgeAttributes(f);
    const Wire::BridgeAttributes &b = accepted(decoded);
    BridgeRow row;
    row.BridgeId = b.id;
    row.BrState = b.state;
    row.BrName = b.name;
    row.BrType = b.type;
    row.SoftwareVersion = b.softwareVersion;
    row.MaxWocs = b.maxWocs;
    row.TotalPorts = b.totalPorts;
    row.WocNumber = b.wocNumber;
    m_directory.updateBridge(row);
}

void BridgeViewHandler::bridgeList(const FieldList &f)
{
    // The bridges read before a missing field are taken, then the fault is reported.
    const auto page = Wire::decodeBridgeList(f);
    // Without a readable header the page's position is unknown, so the fault is thrown before
    // anything is cleared and the old table stays.
    if (!page->headerRead) throw *page.error;
    // A page with first = 1 starts the list again; one with first = 21, say, adds to what is
    // there.
    if (page->first == 1) m_directory.bridges.clear();
    for (const QString &id : page->entries)
        m_directory.addBridge(id);
    if (!page.ok()) throw *page.error;
}

void BridgeViewHandler::conferenceList(const FieldList &f)
{
    const auto page = Wire::decodeConferenceList(f);
    if (!page->headerRead) throw *page.error;
    if (page->first == 1) m_directory.activeConferences.clear();
    for (const Wire::ActiveConference &c : page->entries)
        m_directory.addActiveConference(confRow(c));
    if (!page.ok()) throw *page.error;
    // Reached by a page without faults: a damaged one leaves its readable rows in the table but is
    // not counted as a part.
    m_directory.conferenceListFlag = true;
    ++m_directory.conferenceListParts;
}

void BridgeViewHandler::removeActiveConference(const QString &confId)
{
    // The result is not needed: the watched conference ends the console even if it had no row
    // here.
    m_directory.removeActiveConferenceRow(confId);
    // An empty id must not match a console that has no conference id yet, and a console already
    // closing shows no second notice.
    if (!confId.isEmpty() && confId == m_values.confId && !m_lifecycle.closing()) {
        m_dialogs.inform(QStringLiteral("회의가 종료되었습니다.") + m_lifecycle.endNotice());
        m_lifecycle.requestClose();
    }
}

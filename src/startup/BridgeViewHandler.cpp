#include "BridgeViewHandler.h"

#include "base/ConsoleError.h"
#include "startup/BridgeDirectory.h"
#include "startup/ConsoleValues.h"
#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "wire/Commands.h"
#include "wire/FieldList.h"

namespace {
ActiveConfRow entryAt(const FieldList &f, qsizetype first)
{
    return {f.trimmed(first), f.wide(first + 1), f.trimmed(first + 2), f.trimmed(first + 3)};
}

} // namespace

void BridgeViewHandler::registerWith(Router &router)
{
    router.registerFamily(Wire::Family::BridgeView,
                          [this](QByteArrayView command, const FieldList &f) { handleMessage(command, f); });
}

void BridgeViewHandler::handleMessage(QByteArrayView command, const FieldList &f)
{
    BridgeDirectory &dir = m_directory;
    if (command == Wire::Command::BridgeVersion) return;
    if (command == Wire::Command::BridgeViewKey) {
        m_requests.setChannelKey(Slot::BridgeView, f.trimmed(0));
    } else if (command == Wire::Command::BridgeList) {
        bridgeList(f);
    } else if (command == Wire::Command::BridgeAdded) {
        dir.addBridge(f.trimmed(3));
    } else if (command == Wire::Command::BridgeRemoved) {
        dir.removeBridge(f.trimmed(3));
    } else if (command == Wire::Command::BridgeAttributes) {
        bridgeAttributes(f);
    } else if (command == Wire::Command::ConferenceList) {
        conferenceList(f);
    } else if (command == Wire::Command::ConferenceAdded) {
        dir.addActiveConference(entryAt(f, 4));
    } else if (command == Wire::Command::ConferenceChanged) {
        dir.modifyActiveConference(entryAt(f, 4));
    } else if (command == Wire::Command::ConferenceRemoved) {
        removeActiveConference(f.trimmed(4));
    }
}

void BridgeViewHandler::bridgeAttributes(const FieldList &f)
{
    // Attributes of a bridge the console does not list are ignored before any of
    // their fields is converted.
    BridgeRow row;
    row.BridgeId = f.trimmed(3);
    if (!m_directory.hasBridge(row.BridgeId)) return;
    row.BrState = f.integerOrZero(5);
    if (row.BrState < -32768 || row.BrState > 32767)
        throw ConsoleError(ConsoleError::Kind::Database,
                           QStringLiteral("BrState 값이 범위를 벗어났습니다: %1").arg(row.BrState));
    row.BrName = f.trimmed(6);
    row.BrType = f.trimmed(7);
    row.SoftwareVersion = f.trimmed(8);
    row.MaxWocs = f.integerOrZero(9);
    row.TotalPorts = f.integerOrZero(10);
    row.WocNumber = f.integerOrZero(11);
    m_directory.updateBridge(row);
}

void BridgeViewHandler::bridgeList(const FieldList &f)
{
    const int first = f.integer(4);
    f.integer(5);
    const int n = f.integer(6);
    if (first == 1) m_directory.tbBridges.clear();
    // The count never sizes anything: the loop stops at the last field present.
    for (int i = 0; i < n; ++i) m_directory.addBridge(f.trimmed(7 + i));
}

void BridgeViewHandler::conferenceList(const FieldList &f)
{
    const int first = f.integer(4);
    f.integer(5);
    const int n = f.integer(6);
    if (first == 1) m_directory.tbActiveConf.clear();
    for (int i = 0; i < n; ++i) m_directory.addActiveConference(entryAt(f, 7 + 4 * qsizetype(i)));
    m_directory.conferenceListFlag = true;
    ++m_directory.conferenceListParts;
}

void BridgeViewHandler::removeActiveConference(const QString &confId)
{
    m_directory.removeActiveConferenceRow(confId);
    if (!confId.isEmpty() && confId == m_values.confId && !m_lifecycle.closing()) {
        m_dialogs.inform(QStringLiteral("회의가 종료되었습니다.") + m_lifecycle.endNotice());
        m_lifecycle.requestClose();
    }
}

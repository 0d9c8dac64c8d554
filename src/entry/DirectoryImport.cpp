#include "DirectoryImport.h"

#include "entry/NewParty.h"
#include "startup/BridgeReadiness.h"
#include "startup/ConsoleValues.h"
#include "startup/Dialogs.h"
#include "startup/GroupSend.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "startup/Settings.h"

namespace {
const QString kGroups = QStringLiteral("그룹 목록");
const QString kPeople = QStringLiteral("참석자명단");
} // namespace

DirectoryImport::DirectoryImport(RequestPath &requests, const ConsoleValues &values, const Settings &settings,
                                 Dialogs &dialogs, LogPane &log, QObject *parent)
    : QObject(parent), m_requests(requests), m_values(values), m_settings(settings), m_dialogs(dialogs), m_log(log)
{
    connect(&m_fetch, &DirectoryFetch::finished, this, &DirectoryImport::fetched);
    connect(&m_fetch, &DirectoryFetch::failed, this, &DirectoryImport::fetchFailed);
}

QUrl DirectoryImport::url(const QString &script) const
{
    // The two scripts sit at the root of the configured address.
    QUrl u(m_settings.directoryUrl());
    QString path = u.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    u.setPath(path + script);
    u.setQuery(QStringLiteral("no=%1").arg(m_values.launch.directoryNumber));
    return u;
}

void DirectoryImport::setStage(Stage stage)
{
    const bool was = loading();
    m_stage = stage;
    if (was != loading()) emit loadingChanged(loading());
}

void DirectoryImport::startLoading()
{
    if (m_started) return;
    m_started = true;
    m_current = url(QStringLiteral("getGroup.php"));
    setStage(Stage::Groups);
    m_fetch.get(m_current, m_settings.directoryTimeoutMs(), m_maxBytes);
}

void DirectoryImport::fetched(const QByteArray &body)
{
    if (m_stage == Stage::Groups) {
        GroupsRead read = DirectoryReader::groups(body);
        m_groups = std::move(read.groups);
        noteFaults(kGroups, read.faults);
        m_people.showAll();
        emit groupsChanged();
        m_people.clear();
        m_current = url(QStringLiteral("getUser.php"));
        setStage(Stage::People);
        m_fetch.get(m_current, m_settings.directoryTimeoutMs(), m_maxBytes);
        return;
    }
    if (m_stage != Stage::People) return;
    PeopleRead read = DirectoryReader::people(body);
    noteFaults(kPeople, read.faults);
    m_people.load(std::move(read));
    setStage(Stage::Idle);
    showReports();
}

void DirectoryImport::fetchFailed(const QString &cause)
{
    if (m_stage == Stage::Idle) return;
    // Without the groups the people are not asked for: the window works with what it has.
    m_reports << QStringLiteral("%1을 가져오지 못했습니다.\r서버 : %2\r원인 : %3")
                     .arg(m_stage == Stage::Groups ? kGroups : kPeople,
                          m_current.toDisplayString(QUrl::RemoveUserInfo), cause);
    setStage(Stage::Idle);
    showReports();
}

void DirectoryImport::noteFaults(const QString &what, const LineFaults &faults)
{
    if (faults.count == 0) return;
    // The box names the first line itself: delivered consoles have no log pane to look in.
    const QString first = faults.first.trimmed().isEmpty() ? QStringLiteral("(빈 줄)") : faults.first;
    m_reports << QStringLiteral("%1에서 %2줄을 읽지 못했습니다.\r읽지 못한 첫 줄 : %3")
                     .arg(what, QString::number(faults.count), first);
    m_log.show(QStringLiteral("%1 읽기 실패 : %2").arg(what, faults.first));
}

void DirectoryImport::showReports()
{
    if (loading() || m_asking) return;
    while (!m_reports.isEmpty()) m_dialogs.error(m_reports.takeFirst());
}

void DirectoryImport::cbGroupChange(int pickerIndex)
{
    if (pickerIndex <= 0 || pickerIndex > qsizetype(m_groups.size())) {
        m_people.showAll();
        return;
    }
    m_people.showGroup(m_groups[size_t(pickerIndex - 1)].number);
}

void DirectoryImport::toggleTick(qsizetype shownRow)
{
    m_people.toggleShown(shownRow);
}

void DirectoryImport::tickAll()
{
    m_people.toggleAllShown();
}

bool DirectoryImport::confirm()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return false;
    m_asking = true;
    const bool yes = m_dialogs.ask(QStringLiteral("선택한 사용자를 회의에 참석 시키겠습니까?"), Dialogs::Default::Yes);
    m_asking = false;
    showReports(); // what went wrong while the question was open
    // The link may have gone while the question was open: nobody is added then.
    return yes && !refusedWhileUnready(m_requests.readiness(), m_dialogs);
}

void DirectoryImport::cancel()
{
    m_fetch.abort();
    m_reports.clear(); // the operator is leaving; nothing more to tell
    setStage(Stage::Idle);
}

int DirectoryImport::importTicked(GroupSend &groups)
{
    // A directory of 100,000 makes as many requests: built and sent in slices, from a
    // copy that shares the answer's bytes (the window and this object go meanwhile).
    auto people = std::make_shared<DirectoryPeople>(m_people);
    people->setObserver(nullptr);
    auto picked = std::make_shared<const std::vector<qsizetype>>(m_people.tickedShown());
    const QString confId = m_values.confId;
    auto personAt = [people, picked](qsizetype i) -> const DirectoryPerson & { return people->at((*picked)[size_t(i)]); };
    groups.each({QStringLiteral("참석자 추가"), qsizetype(picked->size()),
                 [people, personAt, confId](qsizetype i) {
                     const DirectoryPerson &p = personAt(i);
                     const NewParty party{people->text(p, PersonText::sname),  people->text(p, PersonText::sphone),
                                          people->text(p, PersonText::note1),  people->text(p, PersonText::note2),
                                          people->text(p, PersonText::note3),  people->text(p, PersonText::note4),
                                          false};
                     return party.request(confId);
                 },
                 RequestPath::Echo::Yes,
                 // Details the bridge cannot take (a control character) keep one person out, not the rest.
                 [people, personAt](qsizetype leftOut, qsizetype first) {
                     return QStringLiteral("%1명은 정보에 제어 문자가 있어 추가하지 않았습니다.\r첫 번째 : %2")
                         .arg(QString::number(leftOut), people->text(personAt(first), PersonText::sname));
                 }});
    return int(picked->size());
}

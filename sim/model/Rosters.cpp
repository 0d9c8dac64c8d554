/*
 * Fills conferences with made-up people and hands them to the bridge. Names, numbers and companies
 * are computed from a seed by plain arithmetic, so the same seed gives the same person on every
 * run; the one source of chance is the generator passed in for a dial-in caller. Rosters are built
 * as Participant values that go through the bridge, after which the conference size is set and,
 * where wanted, the conference is activated with its people already in place.
 */
#include "model/Rosters.h"

#include <QRandomGenerator>
#include <QStringList>

namespace sim {

using namespace Qt::StringLiterals;

namespace Rosters {

namespace {

// The list lengths are the divisors in koreanName and companyName, so no list may be empty.
// Changing a length or the order gives other people for the same seeds.
const QStringList kSurnames = {u"김"_s, u"이"_s, u"박"_s, u"최"_s, u"정"_s, u"강"_s, u"조"_s,
                               u"윤"_s, u"장"_s, u"임"_s, u"한"_s, u"오"_s, u"서"_s, u"신"_s,
                               u"권"_s, u"황"_s, u"안"_s, u"송"_s, u"류"_s, u"홍"_s};
const QStringList kGivenNames = {u"민준"_s, u"서연"_s, u"지훈"_s, u"수아"_s, u"예준"_s, u"하은"_s,
                                 u"도윤"_s, u"지우"_s, u"서준"_s, u"하윤"_s, u"지호"_s, u"채원"_s,
                                 u"현우"_s, u"지민"_s, u"준서"_s, u"유진"_s, u"승민"_s, u"수빈"_s,
                                 u"태윤"_s, u"다은"_s, u"건우"_s, u"소윤"_s, u"우진"_s, u"예린"_s,
                                 u"시우"_s, u"나연"_s, u"민재"_s, u"가은"_s, u"정우"_s, u"윤서"_s};
const QStringList kCompanies = {u"한빛전자"_s, u"대성물산"_s, u"청솔건설"_s, u"가온파트너스"_s,
                                u"누리증권"_s, u"새길회계법인"_s, u"다온제약"_s, u"하람물류"_s,
                                u"소망식품"_s, u"이음기술"_s};

// The bridge's access number that callers dial.
const QString kAccessNumber = QStringLiteral("02-3456-7000");

// One row of the hand-made roster, filled by position, so the field order must match the table.
// The char16_t texts hold Korean; the plain char fields are read as Latin-1 and can hold nothing
// beyond it.
struct DemoPerson
{
    const char16_t *name;
    const char *phone;
    const char16_t *company;
    const char *pin;
    const char16_t *note1;
    int role;
    CallState call;
    // A Locations value written out; "0" goes with the rows whose call is not up.
    const char *location;
    bool listenOnly;
    const char *reason;
};

// A shareholders' meeting caught mid-session: most in the room, a few parked, a few gone.
const DemoPerson kDemo[] = {
    {u"김민준", "010-2345-6789", u"한빛전자", "4821", u"의장", Roles::Host, CallState::Connected, "1", false, "0"},
    {u"이서연", "010-3456-7890", u"한빛전자", "1937", u"보유주식 12,000주", 0, CallState::Connected, "1", true, "0"},
    {u"박지훈", "010-4567-8901", u"대성물산", "5560", u"보유주식 8,500주", 0, CallState::Connected, "1", false, "0"},
    {u"최수아", "010-5678-9012", u"청솔건설", "2284", u"위임장 제출", 0, CallState::Connected, "1024", false, "0"},
    {u"정예준", "010-6789-0123", u"가온파트너스", "7713", u"", 0, CallState::Connected, "1026", false, "0"},
    {u"강하은", "010-7890-1234", u"누리증권", "3049", u"보유주식 3,200주", 0, CallState::CutOff, "0", false, "2"},
    {u"조도윤", "010-8901-2345", u"새길회계법인", "6618", u"감사인", 0, CallState::Ended, "0", false, "0"},
    {u"윤지우", "010-9012-3456", u"다온제약", "8402", u"", 0, CallState::Connected, "1", false, "0"},
    {u"장서준", "010-2468-1357", u"하람물류", "1175", u"보유주식 500주", 0, CallState::Connected, "1", true, "0"},
    {u"임하윤", "010-1357-2468", u"소망식품", "9931", u"", 0, CallState::Connected, "1025", false, "0"},
    {u"한지호", "010-3141-5926", u"이음기술", "2718", u"사외이사", Roles::Host, CallState::Connected, "1", false, "0"},
    {u"오채원", "010-2718-2818", u"대성물산", "4455", u"", 0, CallState::CutOff, "0", false, "0"},
};

Participant fromDemo(const DemoPerson &d)
{
    Participant p;
    p.name = QString::fromUtf16(d.name);
    p.phone = QString::fromLatin1(d.phone);
    p.ani = p.phone;
    p.company = QString::fromUtf16(d.company);
    p.pin = QString::fromLatin1(d.pin);
    p.note1 = QString::fromUtf16(d.note1);
    p.role = d.role;
    // Derived from the role, so a row cannot name a host without host control.
    p.hostControl = d.role == Roles::Host;
    p.call = d.call;
    p.location = QString::fromLatin1(d.location);
    p.listenOnly = d.listenOnly;
    p.disconnectReason = QString::fromLatin1(d.reason);
    return p;
}

// Keeps the last four decimal digits and pads with zeros: 42 gives "0042", 15838 gives "5838".
QString digits4(quint32 v)
{
    return QStringLiteral("%1").arg(v % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

// The remainder picks the surname and the quotient the given name, so neighbouring seeds differ in
// surname. With 20 surnames and 30 given names, seed 43 takes entries 3 and 2, "최지훈", and names
// repeat after 600 seeds.
QString koreanName(quint32 seed)
{
    return kSurnames[seed % kSurnames.size()] + kGivenNames[(seed / kSurnames.size()) % kGivenNames.size()];
}

QString mobileNumber(quint32 seed)
{
    // The product wraps at 32 bits, which scatters consecutive seeds. Seed 1 gives 2654435761: the
    // middle group is 2000 + 889 and the last 5761, so "010-2889-5761". The middle group stays
    // within 2000 to 9999.
    const quint32 mixed = seed * 2654435761u;
    return QStringLiteral("010-") + digits4(2000 + (mixed >> 8) % 8000) + QLatin1Char('-') + digits4(mixed);
}

QString companyName(quint32 seed)
{
    return kCompanies[seed % kCompanies.size()];
}

Conference &addDemoConference(Bridge &bridge, const DemoSetup &setup)
{
    Conference &conf = bridge.addConference(kDemoName, setup.key, setup.passcode);
    if (setup.load > 0) {
        fillLoadRoster(bridge, conf, setup.load);
    } else {
        for (const DemoPerson &d : kDemo) bridge.addParticipant(conf, fromDemo(d));
        // The load branch needs no such line, as fillLoadRoster sets the size itself.
        conf.size = conf.count();
    }
    if (setup.active) bridge.activate(conf);
    return conf;
}

void addOtherConferences(Bridge &bridge)
{
    Conference &weekly = bridge.addConference(u"영업본부 주간회의"_s, u"SALES-WEEKLY"_s, u"3141"_s);
    for (quint32 i = 0; i < 4; ++i) {
        Participant p;
        p.name = koreanName(i * 7 + 3);
        p.phone = p.ani = mobileNumber(i + 500);
        p.company = u"영업본부"_s;
        // The fourth participant has hung up, so the list shows an ended call beside three live
        // ones.
        p.call = i < 3 ? CallState::Connected : CallState::Ended;
        p.location = i < 3 ? Locations::Room : Locations::None;
        bridge.addParticipant(weekly, p);
    }
    // Larger than the four participants added, so size and count differ here.
    weekly.size = 6;
    bridge.activate(weekly);

    // Set up but not started: activating it by passcode is a realistic first run.
    Conference &board = bridge.addConference(u"임원 전략회의"_s, u"EXEC-Q2"_s, u"7700"_s);
    board.size = 8;
}

void fillLoadRoster(Bridge &bridge, Conference &conf, int n)
{
    while (conf.count() > 0) bridge.removeParticipant(conf, conf.at(conf.count() - 1).id);
    // With n at zero or below the loop adds nobody, and the conference is left empty.
    for (int i = 0; i < n; ++i) {
        Participant p;
        p.name = koreanName(quint32(i));
        p.phone = p.ani = mobileNumber(quint32(i));
        // Seven neighbours in a row share a company; after 70 participants the ten companies start
        // over.
        p.company = companyName(quint32(i / 7));
        // 7919 shares no factor with 10000, so the first 10000 pins all differ: participant 1 gets
        // "7919", participant 2 "5838".
        p.pin = digits4(quint32(i) * 7919u);
        p.call = CallState::Connected;
        p.location = Locations::Room;
        bridge.addParticipant(conf, p);
    }
    conf.size = n;
}

// Only prepares the caller: the id is taken from the bridge here, but adding them to a conference
// and bringing the call up are left to whoever asked. Until then the call is CutOff, so isLive()
// is false.
Participant dialInCaller(Bridge &bridge, QRandomGenerator &rng)
{
    Participant p;
    p.id = bridge.nextPartyId();
    // One draw serves all three fields; the shifts below make each start from different bits of
    // it.
    const quint32 seed = rng.generate();
    p.name = koreanName(seed);
    p.phone = p.ani = mobileNumber(seed >> 3);
    p.dnis = kAccessNumber;
    p.company = companyName(seed >> 11);
    p.call = CallState::CutOff;
    return p;
}

} // namespace Rosters

} // namespace sim

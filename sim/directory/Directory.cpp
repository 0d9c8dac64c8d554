/*
 * Builds directories and produces their people on demand. demo() fills in hand-made rows,
 * generated() only groups, a seed and a size; person() then returns a listed row or computes one
 * from the seed and the index. Nothing computed is stored, so an index gives the same person again
 * as long as the seed and the groups stay as they are.
 */
#include "directory/Directory.h"

#include "model/Rosters.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace sim {

namespace {

const QStringList kPositions = {u"사원"_s, u"대리"_s, u"과장"_s, u"차장"_s, u"부장"_s, u"이사"_s, u"상무"_s};
const QStringList kRemarks = {u"2026 정기총회 초청"_s, u"위임장 제출"_s, u"온라인 참석"_s, u""_s, u"통역 필요"_s};
const QStringList kCompanyGroups = {u"영업본부"_s, u"기술연구소"_s, u"경영지원실"_s,
                                    u"해외사업부"_s, u"품질보증팀"_s, u"고객지원센터"_s};

// Spreads neighbouring indexes over the whole range, so neighbours differ in every column.
quint32 mix(quint32 x)
{
    // Each step can be undone in 32 bits (the multipliers are odd), so different inputs never
    // share a result; 0 stays 0.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

} // namespace

Directory Directory::demo()
{
    Directory d;
    d.groups = {{1, u"이사회"_s}, {2, u"대주주"_s}, {3, u"소액주주"_s}, {4, u"감사위원회"_s}, {5, u"임직원"_s}, {6, u"외부 초청"_s}};
    // Values follow the member order of DirectoryPerson: group, number, group name, name, phone,
    // four notes. Numbers run 1 to 17 in list order, so the first made-up person, at index 17,
    // continues with 18.
    d.listed = {
        {1, 1, u"이사회"_s, u"김민준"_s, u"010-2345-6789"_s, u"한빛전자"_s, u"대표이사"_s, u"의장"_s, u"A-001"_s},
        {1, 2, u"이사회"_s, u"한지호"_s, u"010-3141-5926"_s, u"이음기술"_s, u"사외이사"_s, u""_s, u"A-002"_s},
        {2, 3, u"대주주"_s, u"이서연"_s, u"010-3456-7890"_s, u"한빛전자"_s, u"상무"_s, u"보유주식 12,000주"_s, u""_s},
        {2, 4, u"대주주"_s, u"박지훈"_s, u"010-4567-8901"_s, u"대성물산"_s, u"부장"_s, u"보유주식 8,500주"_s, u"B-104"_s},
        {3, 5, u"소액주주"_s, u"최수아"_s, u"010-5678-9012"_s, u"청솔건설"_s, u"과장"_s, u"위임장 제출"_s, u""_s},
        {3, 6, u"소액주주"_s, u"정예준"_s, u"010-6789-0123"_s, u"가온파트너스"_s, u""_s, u""_s, u""_s},
        {3, 7, u"소액주주"_s, u"강하은"_s, u"031-123-4567"_s, u"누리증권"_s, u"대리"_s, u"\"전화|문자 모두 가능\""_s, u"C-207"_s},
        {3, 8, u"소액주주"_s, u"박똠이"_s, u"010-1212-3434"_s, u"소망식품"_s, u"사원"_s, u"'오전|오후' 참석 확인"_s, u""_s},
        {4, 9, u"감사위원회"_s, u"조도윤"_s, u"02-555-0199"_s, u"새길회계법인"_s, u"감사인"_s, u"외부감사"_s, u"D-301"_s},
        {4, 10, u"감사위원회"_s, u"윤지우"_s, u"010-9012-3456"_s, u"다온제약"_s, u"위원장"_s, u""_s, u""_s},
        {5, 11, u"임직원"_s, u"장서준"_s, u"010-2468-1357"_s, u"한빛전자"_s, u"차장"_s, u"IR 담당"_s, u"E-501"_s},
        {5, 12, u"임직원"_s, u"임하윤"_s, u""_s, u"한빛전자"_s, u"대리"_s, u"전화번호 미등록"_s, u""_s},
        {5, 13, u""_s, u"오채원"_s, u"010-2718-2818"_s, u"대성물산"_s, u""_s, u""_s, u""_s},
        {5, 14, u"임직원"_s, u""_s, u"010-8888-9999"_s, u"한빛전자"_s, u"인턴"_s, u"이름 미등록"_s, u""_s},
        {6, 15, u"외부 초청"_s, u"서지민"_s, u"010-5555-0101"_s, u"법무법인 하람"_s, u"변호사"_s, u"법률 자문"_s, u"G-601"_s},
        {6, 16, u"외부 초청"_s, u"류건우"_s, u"+82-10-7777-8888"_s, u"Hanbit America"_s, u"Director"_s, u"영문 표기: Gunwoo Ryu"_s, u"G-602"_s},
        {3, 17, u"소액주주"_s, u"신예린"_s, u"010-4444-5555"_s, u""_s, u""_s, u"보유주식 150주"_s, u""_s},
    };
    d.m_size = d.listed.size();
    d.m_seed = quint32(kDemoNumber);
    return d;
}

Directory Directory::generated(qint64 number, qsizetype people)
{
    Directory d;
    for (int g = 0; g < kCompanyGroups.size(); ++g) d.groups.append({g + 1, kCompanyGroups[g]});
    // Mixed because madeUp() adds the index to the seed: with plain numbers, directory 1003 would
    // repeat the names of directory 1002 shifted by one person. Only the low 32 bits of the number
    // count.
    d.m_seed = mix(quint32(quint64(number)));
    d.resize(people);
    return d;
}

DirectoryPerson Directory::person(qsizetype index) const
{
    return index < listed.size() ? listed[index] : madeUp(index);
}

DirectoryPerson Directory::madeUp(qsizetype index) const
{
    const auto i = quint32(index);
    const quint32 s = mix(m_seed + i);
    DirectoryPerson p;
    const DirectoryGroup g = groups.isEmpty() ? DirectoryGroup{1, u"전체"_s} : groups[qsizetype(mix(s) % quint32(groups.size()))];
    p.group = g.number;
    p.groupName = g.name;
    p.number = int(index) + 1;
    p.name = Rosters::koreanName(s);
    // Each column hashes its own offset from s, so that phone, company, position and remark do not
    // change in step.
    p.phone = Rosters::mobileNumber(mix(s + 1));
    p.note1 = Rosters::companyName(mix(s + 2));
    p.note2 = kPositions[qsizetype(mix(s + 3) % quint32(kPositions.size()))];
    p.note3 = kRemarks[qsizetype(mix(s + 4) % quint32(kRemarks.size()))];
    // Indexes 0, 3, 6 and so on leave the column empty; index 4 has number 5 and gives R-000005.
    p.note4 = i % 3 == 0 ? QString() : QStringLiteral("R-%1").arg(p.number, 6, 10, QLatin1Char('0'));
    return p;
}

} // namespace sim

// What the find bar matches: a text in a participant's name, phone, company or id
// (Latin letters in either case), and a line status.
#include "AcvWire.h"
#include "support/SessionFixture.h"
#include "monitor/PartyFilter.h"

#include <QtTest>

namespace {
// Details with the company (field 9), as the bridge sends them.
QByteArray withCompany(const QByteArray &id, const QByteArray &name, const QByteArray &phone, const QByteArray &company)
{
    using AcvWire::wide;
    // The joined list makes each position a field number counted from 0: id is 3, name 6, phone 7,
    // company 9. Empty texts stay in the list because dropping one would shift the fields after
    // it.
    return QByteArrayList{"KV", "7", "ACV.P.A", id, "1", "1", wide(name), wide(phone), "OP0", wide(company), "", "", "",
                          "", "", "0", "0"}
        .join('~');
}
} // namespace

class TstPartyFilter : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
};

void TstPartyFilter::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status"); // -1 any
    QTest::addColumn<QStringList>("shown");
    using S = PartyCodes::LineStatus;
    QTest::newRow("nothing set shows everyone") << "" << -1 << QStringList{"a1", "B2", "c3"};
    QTest::newRow("part of a Korean name") << "민준" << -1 << QStringList{"a1"};
    QTest::newRow("phone digits") << "5678" << -1 << QStringList{"B2"};
    QTest::newRow("company") << "한빛" << -1 << QStringList{"a1", "c3"};
    QTest::newRow("id, other letter case") << "b2" << -1 << QStringList{"B2"};
    QTest::newRow("Latin letters in a name, other case") << "kim" << -1 << QStringList{"c3"};
    // No name holds a blank, so the match comes about only if the outer blanks are dropped before
    // searching.
    QTest::newRow("blanks around the text") << "  민준 " << -1 << QStringList{"a1"};
    QTest::newRow("no match") << "없는사람" << -1 << QStringList{};
    QTest::newRow("status alone") << "" << int(S::Listen) << QStringList{"B2"};
    // The text alone matches a1 and c3; the status then leaves a1, so a row must satisfy both
    // conditions.
    QTest::newRow("text and status") << "한빛" << int(S::Talk) << QStringList{"a1"};
    QTest::newRow("status nobody has") << "" << int(S::Hold) << QStringList{};
}

void TstPartyFilter::matches()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    SessionFixture fx;
    using namespace AcvWire;
    // The list comes first because it creates the rows that the details and states then address by
    // id. The last argument of a state is the connect code: 5 for a1 (talk), 4 for B2 (listen), 2
    // for c3.
    fx.route({list("1", {{"a1", "김민준"}, {"B2", "이서연"}, {"c3", "Kim Ha"}}),
              withCompany("a1", "김민준", "010-1111-2222", "한빛전자"), withCompany("B2", "이서연", "010-5678-0000", "대성"),
              withCompany("c3", "Kim Ha", "02-777", "한빛증권"), state("a1", "1", "5"), state("B2", "1", "4"),
              state("c3", "1", "2")});
    PartyFilter f;
    f.setText(text);
    // With -1 the setter is not called at all, so the filter keeps its initial status setting.
    if (status >= 0) f.setStatus(PartyCodes::LineStatus(status));
    QStringList shown;
    fx.session.table.forEach([&](const PartyRow &r) {
        if (f.accepts(r)) shown << r.partyId().toString();
    });
    // QTEST fetches the "shown" column itself. The ids are collected in table order, so order
    // counts in the comparison too.
    QTEST(shown, "shown");
}

QTEST_GUILESS_MAIN(TstPartyFilter)
#include "tst_party_filter.moc"

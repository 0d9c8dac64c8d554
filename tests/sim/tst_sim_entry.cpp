// Participants added and edited from a console: the bridge announces a new
// participant as any arrival, calls them, and announces every changed detail.
#include "SimHarness.h"
#include "wire/WideText.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Places = QList<QPair<QByteArray, QByteArray>>;

QByteArray wide(const QString &text)
{
    return WideText::encode(text);
}

QString unwide(const QByteArray &field)
{
    return WideText::decode(field);
}

} // namespace

// Each test sends a command from a host console and reads back what the bridge announces. An
// arrival comes as "ACV.P.ADD", and "ACV.P.A" follows in two forms: "1" with the details and "2"
// with the state, which holds the place and the notes.
class TestSimEntry : public QObject
{
    Q_OBJECT

    SimHarness m_h;
    std::unique_ptr<ConsoleProbe> m_console;

    // Waits up to two seconds for one participant's message of the given form. value() yields an
    // empty field when a message is too short, so such a message simply does not match.
    Fields nextOf(const QByteArray &id, const QByteArray &form)
    {
        return m_console->next("ACV.P.A", 2000, [&](const Fields &f) { return f.value(3) == id && f.value(4) == form; });
    }
    // Collects the places in the order they are announced. It stops at the first message that
    // fails to come, so a missing one costs a single wait and the shorter list fails the
    // comparison.
    Places placesOf(const QByteArray &id, int expected)
    {
        Places places;
        for (int i = 0; i < expected; ++i) {
            const Fields f = nextOf(id, "2");
            if (f.isEmpty()) break;
            places.append(placeOf(f));
        }
        return places;
    }

private slots:
    void init()
    {
        QVERIFY(m_h.start());
        m_console = m_h.hostConsole();
        QVERIFY(m_console);
    }

    void cleanup()
    {
        // The console is closed before the bridge it is connected to.
        m_console.reset();
        m_h.sim.reset();
    }

    void creation_data()
    {
        QTest::addColumn<QStringList>("texts"); // name, phone, company, note 1, note 2, note 3
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<Places>("places");
        // The first place comes with the arrival, the other two as the call goes through. A
        // participant without a phone number gets only the first.
        const Places called{{"0", "0"}, {"1024", "3"}, {"1", "2"}};
        QTest::newRow("from the add dialog")
            << QStringList{u"서지민"_s, u"010-5555-0101"_s, u"법무법인 하람"_s, u"변호사"_s, u"법률 자문"_s, u"G-601"_s}
            << QByteArray("0") << QByteArray("0") << called;
        QTest::newRow("a host") << QStringList{u"한지호"_s, u"010-3141-0000"_s, u""_s, u""_s, u""_s, u""_s} << QByteArray("1")
                                << QByteArray("1") << called;
        // The bridge trims the texts, a tab included, and creation() compares with the trimmed
        // form.
        QTest::newRow("blanks around the texts")
            << QStringList{u" 류건우 "_s, u" 010-7777-8888\t"_s, u" Hanbit "_s, u""_s, u""_s, u" 비고 "_s} << QByteArray("0")
            << QByteArray("0") << called;
        QTest::newRow("every field empty: added, nobody to call")
            << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s} << QByteArray("0") << QByteArray("0") << Places{{"0", "0"}};
    }

    void creation()
    {
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, role);
        QFETCH(Places, places);
        QByteArrayList w;
        for (const QString &t : texts) w.append(wide(t));
        // Three empty fields stand between the host flag and the company.
        m_console->control("ACC.P.CREATE~" + m_h.confId() + '~' + w[0] + '~' + w[1] + '~' + host + "~~~~" + w[2] + '~' + w[3] + '~'
                           + w[4] + '~' + w[5]);
        // The bridge chooses the id, so it is read from the arrival and used to find the messages
        // that follow.
        const Fields added = m_console->next("ACV.P.ADD");
        const QByteArray id = added.value(3);
        QVERIFY(!id.isEmpty());
        QCOMPARE(unwide(added.value(4)), texts[0].trimmed());
        const Fields details = nextOf(id, "1");
        QCOMPARE(unwide(details.value(6)), texts[0].trimmed());
        QCOMPARE(unwide(details.value(7)), texts[1].trimmed());
        QCOMPARE(unwide(details.value(9)), texts[2].trimmed());
        QCOMPARE(details.value(11), ""); // dialled out: no number dialled in
        // The phone appears twice in the details: as wide text in field 7 and as plain characters
        // here.
        QCOMPARE(details.value(12), texts[1].trimmed().toLatin1());
        QCOMPARE(details.value(15), role);
        // The notes travel in the state form, fields 9 to 11, not with the details.
        const Fields state = nextOf(id, "2");
        QCOMPARE(placeOf(state), places.first());
        QStringList notes;
        for (const QString &t : texts.mid(3)) notes.append(t.trimmed());
        QCOMPARE((QStringList{unwide(state.value(9)), unwide(state.value(10)), unwide(state.value(11))}), notes);
        // The first place was consumed above. For the empty participant nothing remains to be
        // expected, so this does not wait.
        QCOMPARE(placesOf(id, int(places.size()) - 1), places.mid(1));
        // After the round trip, messages sent before it have arrived, so an empty list means that
        // nothing more was announced.
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.P.A").size(), 0);
    }

    // All 25 requests go out before any answer is read, so arrivals and calls overlap. Phone
    // numbers are padded to four digits: the eighth participant, with i = 7, gets 010-2000-0007.
    void importBurstIsCalledThrough()
    {
        for (int i = 0; i < 25; ++i)
            m_console->control("ACC.P.CREATE~" + m_h.confId() + '~' + wide(u"참석자%1"_s.arg(i)) + '~'
                               + wide(u"010-2000-%1"_s.arg(i, 4, 10, QLatin1Char('0'))) + "~0~~~~~~~");
        QList<QByteArray> ids;
        for (int i = 0; i < 25; ++i) ids.append(m_console->next("ACV.P.ADD").value(3));
        // A repeated id would make the set smaller than 25.
        QCOMPARE(QSet<QByteArray>(ids.begin(), ids.end()).size(), 25);
        // Fields 5 and 6 are the place, so this waits for the last one of a completed call, "1"
        // and "2". The form is tested before field 6 because only the state form holds the place
        // there.
        for (const QByteArray &id : ids)
            QCOMPARE(m_console->next("ACV.P.A", 3000, [&](const Fields &f) { return f[3] == id && f[4] == "2" && f[6] == "2"; }).value(5), "1");
        // The demo conference starts with 12 participants.
        QCOMPARE(m_h.sim->demoConference().count(), 12 + 25);
    }

    void alteration_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<QString>("value");
        // With 0 the details are still expected, but no text in them is compared.
        QTest::addColumn<int>("detailsField"); // where the details form shows it, wide
        QTest::addColumn<int>("stateField");   // where the state form shows it; 0: no state sent
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << u"박지훈"_s << QByteArray("PartyName") << u" 박지훈B "_s << 6 << 0 << u"박지훈B"_s;
        QTest::newRow("phone") << u"박지훈"_s << QByteArray("PartyPhone") << u"010-9999-0000"_s << 7 << 0 << u"010-9999-0000"_s;
        // Only what follows the dialled number is shown: 02-3456-7000-010-1234-5678 becomes
        // 010-1234-5678.
        QTest::newRow("phone of a caller, after the number dialled")
            << u"caller"_s << QByteArray("PartyPhone") << u"02-3456-7000-010-1234-5678"_s << 7 << 0 << u"010-1234-5678"_s;
        QTest::newRow("company") << u"박지훈"_s << QByteArray("PartyUserDefined") << u"대성물산 본사"_s << 9 << 0 << u"대성물산 본사"_s;
        // The attribute numbers run one ahead of the notes, since PartyUserDefined without a
        // number is the company.
        QTest::newRow("note 1") << u"박지훈"_s << QByteArray("PartyUserDefined2") << u"보유주식 9,000주"_s << 0 << 9
                                << u"보유주식 9,000주"_s;
        QTest::newRow("note 2") << u"박지훈"_s << QByteArray("PartyUserDefined3") << u"대리인"_s << 0 << 10 << u"대리인"_s;
        QTest::newRow("note 3") << u"박지훈"_s << QByteArray("PartyUserDefined4") << u"서면 질의"_s << 0 << 11 << u"서면 질의"_s;
    }

    void alteration()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, attribute);
        QFETCH(QString, value);
        QFETCH(int, detailsField);
        QFETCH(int, stateField);
        QFETCH(QString, shown);
        QByteArray id = m_h.idOf(who);
        // Someone who dialled in is needed here. Their call must be through and its messages
        // cleared first, or the state messages of the arrival would be counted below.
        if (who == u"caller") {
            id = m_h.sim->joinParticipant(u"서지민"_s, u"010-5555-0101"_s).toLatin1();
            QVERIFY(!m_console->next("ACV.P.A", 2000, [&](const Fields &f) { return f[3] == id && f[6] == "2"; }).isEmpty());
            m_console->clear();
        }
        m_console->control("ACC.P.A.ALTER~" + id + '~' + attribute + '~' + wide(value));
        // Every alteration sends the details again, even one that changes only a note.
        const Fields details = nextOf(id, "1");
        QVERIFY(!details.isEmpty());
        if (detailsField) QCOMPARE(unwide(details.value(detailsField)), shown);
        if (attribute == "PartyPhone") QCOMPARE(details.value(12), shown.toLatin1());
        QVERIFY(m_console->sync());
        const QList<Fields> states = m_console->takeAll("ACV.P.A");
        // A note brings exactly one state message, any other attribute none.
        QCOMPARE(states.size(), stateField ? 1 : 0);
        if (stateField) QCOMPARE(unwide(states.first().value(stateField)), shown);
    }

    void alterationsThatCannotBeApplied_data()
    {
        QTest::addColumn<QByteArray>("request"); // {id} is a participant of the conference
        QTest::newRow("unknown attribute") << QByteArray("ACC.P.A.ALTER~{id}~PartyColour~") + wide(u"파랑"_s);
        QTest::newRow("value not wide") << QByteArray("ACC.P.A.ALTER~{id}~PartyName~ZZZZ");
        QTest::newRow("unknown participant") << QByteArray("ACC.P.A.ALTER~99999~PartyName~") + wide(u"누구"_s);
        QTest::newRow("creation for another conference") << QByteArray("ACC.P.CREATE~9999~") + wide(u"누구"_s) + "~~0~~~~~~~";
    }

    void alterationsThatCannotBeApplied()
    {
        QFETCH(QByteArray, request);
        // Rows without the {id} marker pass through unchanged.
        m_console->control(request.replace("{id}", m_h.idOf(u"박지훈"_s)));
        // Read before sync(), because the bridge counts that round trip as an ignored request too.
        QTRY_COMPARE(m_h.sim->sessionStats().first().ignoredRequests, 1u);
        QVERIFY(m_console->sync());
        // Neither a change nor an arrival may be announced for a request that was ignored.
        QCOMPARE(m_console->takeAll("ACV.P.A").size() + m_console->takeAll("ACV.P.ADD").size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSimEntry)
#include "tst_sim_entry.moc"

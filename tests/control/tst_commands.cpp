// What each command of the grid's popup menu and the panel sends to the bridge:
// exact envelopes with their keys and sequence numbers, refusals, questions, the
// group and all-participant forms, the operator line and ending the conference.
#include "control/CallControl.h"
#include "control/ConferenceEnd.h"
#include "control/ModeControl.h"
#include "control/OperatorLine.h"
#include "base/Cp949.h"
#include "wire/WideText.h"
#include "monitor/Operators.h"
#include "monitor/PartyUpdates.h"
#include "support/SentRequests.h"
#include "support/SessionFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

using Command = std::function<void(ConsoleCore &)>;
// Lets a command lambda travel as a QVariant, which the addColumn<Command> and QFETCH(Command,
// ...) calls below need to carry it from a data row to its test.
Q_DECLARE_METATYPE(Command)

namespace {

// Diagnostic mode, so that the log pane shows what is echoed. Rows are put in
// through the participant routines, as the conference-view handler would.
struct Console : SessionFixture
{
    Console() : SessionFixture(true)
    {
        // Both channels get a key, so an expected envelope starts with KC (control) or KV
        // (conference view), followed by that channel's own sequence number, which starts at 1 in
        // a fresh console.
        link.setKey(Slot::Control, "KC");
        link.setKey(Slot::ConfView, "KV");
        session.values.confId = "C7";
    }
    // A null connectState leaves the row without any state, while an empty string does not count
    // as null and applies a state with empty fields. So row("p5") and row("p3", "", "") set up two
    // different cases.
    void row(const QString &id, const QString &connectState = QString(), const QString &location = QString(),
             const QString &name = QStringLiteral("참석자"))
    {
        session.updates.addRow(id, name);
        if (connectState.isNull()) return;
        PartyState s;
        s.Location = location;
        s.ConnectState = connectState;
        session.table.applyState(session.table.locate(id), s);
    }
    // The name goes in twice, with the row and again with the details. It is the same name that
    // the create request in operatorLineButton carries as wide text, so this row stands for the
    // participant that such a request brings in.
    void operatorRow(const QString &id, const QString &location)
    {
        row(id, "5", location, QStringLiteral("##관리자"));
        PartyDetails d;
        d.PartyName = QStringLiteral("##관리자");
        d.isModerator = "0";
        session.table.applyDetails(session.table.locate(id), d);
    }
    // Goes from the id to the position at the moment of the call, because sorting moves rows. The
    // lookup is dereferenced unchecked, so the id must already be in the table; tick() has the
    // same precondition.
    void setCurrent(const QString &id) { session.table.setCurrentPos(PartyTable::posOf(*session.table.find(id))); }
    void tick(const QString &id) { session.table.toggleChk(PartyTable::posOf(*session.table.find(id))); }
    QString currentId() const
    {
        const PartyRow *r = session.table.current();
        return r ? r->partyId().toString() : QStringLiteral("(none)");
    }
    // Queues one answer per letter, Y for yes and anything else for no, in the order the questions
    // will come. Calls add to the queue, so a test can script "N", run a command, then script "Y".
    // An empty script queues nothing.
    void answer(const QString &script)
    {
        for (QChar c : script) dialogs.answers.push_back(c == 'Y');
    }
    QStringList echoes() const { return SentRequests::echoes(session.log); }
    // The control sequence number the next request gets: shows that a refusal used none.
    int nextControlSeq() { return link.lastSeq(Slot::Control) + 1; }
};

QStringList texts(const QByteArrayList &envelopes)
{
    return SentRequests::decoded(envelopes);
}

// The trailing underscore matters: inside the members of TstCommands, a plain connect would name
// QObject::connect instead of this command.
Command connect_ = [](ConsoleCore &s) { s.calls.dialCurrent(); };
Command moveToRoom = [](ConsoleCore &s) { s.calls.moveCurrentToRoom(); };
Command hangUp = [](ConsoleCore &s) { s.calls.hangUpCurrent(); };
Command hangUpAll = [](ConsoleCore &s) { s.calls.hangUpEveryone(); };
Command dialAll = [](ConsoleCore &s) { s.calls.dialAll(); };
Command dialTicked = [](ConsoleCore &s) { s.calls.dialTicked(); };
// The first argument is the mode, "0" for listening and "1" for talking. The second chooses whom
// it concerns, "0" for the current row and "1" for the ticked rows. That choice shows in the
// request only as the count and ids at its end.
Command listenOne = [](ConsoleCore &s) { s.modes.setListenMode("0", "0"); };
Command talkOne = [](ConsoleCore &s) { s.modes.setListenMode("1", "0"); };
Command listenTicked = [](ConsoleCore &s) { s.modes.setListenMode("0", "1"); };
Command talkTicked = [](ConsoleCore &s) { s.modes.setListenMode("1", "1"); };
Command listenAll = [](ConsoleCore &s) { s.modes.listenAll(); };
Command listenAllOff = [](ConsoleCore &s) { s.modes.talkAll(); };
Command music = [](ConsoleCore &s) { s.modes.musicForCurrent(); };
// Sends the same MOVE request as moveToRoom, but without the check on where the participant is:
// for a row already in the room this one goes and moveToRoom is refused.
Command conferenceMode = [](ConsoleCore &s) { s.modes.roomForCurrent(); };
Command allMusic = [](ConsoleCore &s) { s.modes.musicForAll(); };
Command allConference = [](ConsoleCore &s) { s.modes.roomForAll(); };

const QString kInRoom = QStringLiteral("현재 회의실에 참석중 입니다.");
const QString kNoneTicked = QStringLiteral("선택된 참석자가 없습니다.");

} // namespace

// Each slot builds its own console, so tables, sequence numbers and recorded boxes never carry
// over from one case to the next. Qt Test pairs a slot with its rows by the _data suffix, so the
// two must be renamed together.
class TstCommands : public QObject
{
    Q_OBJECT
private slots:
    void currentRowCommands_data();
    void currentRowCommands();
    void emptyTable_data();
    void emptyTable();
    void tickedRowsInTableOrder_data();
    void tickedRowsInTableOrder();
    void endAllIsOneWriteOfConsecutiveRequests();
    void allMusicOneByOneAllConferenceAsOneBatch();
    void musicOnConnect_data();
    void musicOnConnect();
    void operatorLineButton();
    void operatorJoin_data();
    void operatorJoin();
    void operatorToRoom_data();
    void operatorToRoom();
    void endConference_data();
    void endConference();
    void talkSlotSwitch();
    void largeGroupCommandsGoWholeAndInOrder();
    void largeGroupCommandStopsWhereTheLinkDropped();
};

// The state and place are those of the current row, p2. An empty "sent" means no envelope at all,
// and "echoed" says whether the log pane must show the same text as the envelope.
void TstCommands::currentRowCommands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("connectState");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("echoed");
    QTest::addColumn<int>("questions");
    QTest::newRow("connect") << connect_ << "0" << "0" << "" << "KC~1~ACC.P.CONNECT~p2" << "" << true << 0;
    // Read the MOVE request from its end: the id, the number of ids before it, and, right after
    // the command name, the place to move to, here 1 for the room. The music rows below carry 1026
    // there.
    QTest::newRow("to the room from hold") << moveToRoom << "3" << "1025" << "" << "KC~1~ACC.P.MOVE~1~1~1~p2" << ""
                                           << true << 0;
    QTest::newRow("to the room from music") << moveToRoom << "3" << "1026" << "" << "KC~1~ACC.P.MOVE~1~1~1~p2"
                                            << "" << true << 0;
    QTest::newRow("to the room refused there") << moveToRoom << "5" << "1" << "" << "" << kInRoom << false << 0;
    // A yes and a no both cost one question; only the yes yields a request. This pair also checks
    // that a declined command uses up no sequence number.
    QTest::newRow("hang up, yes") << hangUp << "2" << "1" << "Y" << "KC~1~ACC.P.DESTROY~p2~1" << "" << true << 1;
    QTest::newRow("hang up, no") << hangUp << "2" << "1" << "N" << "" << "" << false << 1;
    // Dialling everybody carries neither count nor ids and is not echoed. Dialling the ticked rows
    // uses the same command name with both, as in "ACC.P.Blast~3~p4~p2~p1", and is echoed.
    QTest::newRow("dial everybody") << dialAll << "0" << "0" << "" << "KC~1~ACC.P.Blast" << "" << false << 0;
    QTest::newRow("listen") << listenOne << "2" << "1" << "" << "KC~1~ACC.P.MODE~0~0~1~p2" << "" << true << 0;
    QTest::newRow("talk") << talkOne << "4" << "1" << "" << "KC~1~ACC.P.MODE~1~0~1~p2" << "" << true << 0;
    QTest::newRow("all listen") << listenAll << "2" << "1" << "" << "KC~1~ACC.C.MUTE~1" << "" << true << 0;
    QTest::newRow("all listen off") << listenAllOff << "2" << "1" << "" << "KC~1~ACC.C.MUTE~0" << "" << true << 0;
    QTest::newRow("music while talking") << music << "5" << "1" << "" << "KC~1~ACC.P.MOVE~1026~1~1~p2" << ""
                                         << true << 0;
    QTest::newRow("music while in music") << music << "3" << "1026" << "" << "KC~1~ACC.P.MOVE~1026~1~1~p2" << ""
                                          << true << 0;
    // The connect state is the same as in the row above; only the place differs, 1024 instead of
    // 1026, and that alone turns the request into a refusal.
    QTest::newRow("music refused while waiting") << music << "3" << "1024" << "" << ""
                                                 << QStringLiteral("현재 음악모드 입니다.") << false << 0;
    QTest::newRow("conference mode even in the room") << conferenceMode << "5" << "1" << ""
                                                      << "KC~1~ACC.P.MOVE~1~1~1~p2" << "" << true << 0;
}

// The current row stands between two others, so a command that took the first or the last row
// instead would show up as a wrong id in the envelope.
void TstCommands::currentRowCommands()
{
    QFETCH(Command, command);
    QFETCH(QString, connectState);
    QFETCH(QString, location);
    QFETCH(QString, answers);
    QFETCH(QString, sent);
    QFETCH(QString, error);
    QFETCH(bool, echoed);
    QFETCH(int, questions);
    Console c;
    c.row("p1", "2", "1");
    c.row("p2", connectState, location);
    c.row("p3", "2", "1");
    // Only the phone number is given; the name is passed as nullopt and stays as it was. The
    // hang-up question checked below needs both, as "참석자 (010-2222)".
    c.session.table.writeTyped(c.session.table.locate(u"p2"), {std::nullopt, QStringLiteral("010-2222")});
    c.setCurrent("p2");
    c.answer(answers);

    command(c.session);

    // The empty case needs its own branch: QStringList{sent} with an empty string is a list of one
    // empty entry, which would not equal an empty list of envelopes.
    QCOMPARE(texts(c.link.envelopes), sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(c.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    // The count is compared before the first question is read. QCOMPARE leaves the test when it
    // fails, so the index below cannot run past the end.
    QCOMPARE(c.dialogs.questions.size(), questions);
    // The question names whom it hangs up, on a line of its own.
    if (questions) QCOMPARE(c.dialogs.questions[0], QStringLiteral("정말로 종료하시겠습니까?\r참석자 (010-2222)"));
    QCOMPARE(c.echoes(), echoed ? QStringList{sent} : QStringList());
    QCOMPARE(c.nextControlSeq(), c.link.envelopes.size() + 1); // a refusal or a "no" uses up no number
    // The single-row commands leave the cursor where the operator put it, whether they were sent,
    // refused or declined.
    QCOMPARE(c.currentId(), QStringLiteral("p2"));
    QVERIFY(c.session.table.at(1).connectState() == connectState); // commands never change the table
}

void TstCommands::emptyTable_data()
{
    // With no rows nobody is picked: the current-row commands send nothing (never a
    // request with an empty id) and ask nothing.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("questions");
    QTest::newRow("connect") << connect_ << "" << "" << 0;
    QTest::newRow("to the room") << moveToRoom << "" << "" << 0;
    QTest::newRow("hang up") << hangUp << "" << "" << 0;
    // Setting a mode with no current row gives the same box as setting it with nothing ticked,
    // while connect, hang up and music stay silent.
    QTest::newRow("listen") << listenOne << "" << kNoneTicked << 0;
    QTest::newRow("music") << music << "" << "" << 0;
    // The question comes before the rows are looked at, so it is asked even with nobody to hang
    // up; the yes then leads to no request.
    QTest::newRow("hang up everybody") << hangUpAll << "" << "" << 1;
    QTest::newRow("all music") << allMusic << "" << "" << 0;
    QTest::newRow("all conference") << allConference << "" << "" << 0;
    QTest::newRow("dial the ticked") << dialTicked << "" << QStringLiteral("먼저 전화연결할 참석자를 선택하세요!!") << 0;
    QTest::newRow("listen, ticked") << listenTicked << "" << kNoneTicked << 0;
}

void TstCommands::emptyTable()
{
    QFETCH(Command, command);
    QFETCH(QString, sent);
    QFETCH(QString, error);
    QFETCH(int, questions);
    Console c;
    // A yes is ready for every command, so where nothing is sent it is the empty table that
    // stopped it and not a declined question.
    c.answer("Y");
    command(c.session);
    QCOMPARE(texts(c.link.envelopes), sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(c.link.writes, sent.isEmpty() ? 0 : 1);
    QCOMPARE(c.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(c.dialogs.questions.size(), questions);
    QVERIFY(c.session.table.isEmpty());
}

void TstCommands::tickedRowsInTableOrder_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("anyTicked");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("error");
    const QString dialError = QStringLiteral("먼저 전화연결할 참석자를 선택하세요!!");
    // The ids come in table order, p4 p2 p1. They were ticked as p1, p4, p2 and arrived as p1, p2,
    // p4, so neither of those orders could pass. The 3 before them is their count.
    QTest::newRow("dial") << dialTicked << true << "KC~1~ACC.P.Blast~3~p4~p2~p1" << "";
    QTest::newRow("listen") << listenTicked << true << "KC~1~ACC.P.MODE~0~0~3~p4~p2~p1" << "";
    QTest::newRow("talk") << talkTicked << true << "KC~1~ACC.P.MODE~1~0~3~p4~p2~p1" << "";
    QTest::newRow("dial, none ticked") << dialTicked << false << "" << dialError;
    QTest::newRow("listen, none ticked") << listenTicked << false << "" << kNoneTicked;
    QTest::newRow("talk, none ticked") << talkTicked << false << "" << kNoneTicked;
}

void TstCommands::tickedRowsInTableOrder()
{
    QFETCH(Command, command);
    QFETCH(bool, anyTicked);
    QFETCH(QString, sent);
    QFETCH(QString, error);
    Console c;
    c.row("p1", "2", "1", "가");
    c.row("p2", "0", "1", "나");
    c.row("p3", "2", "1", "다");
    c.row("p4", "5", "1", "라");
    c.row("p5", "2", "1", "마");
    // The names rise with the ids, so the descending order that this first sort gives is the exact
    // reverse of arrival.
    c.session.grid.sortByColumn(PartyColumn::PartyName); // table order p5 p4 p3 p2 p1
    if (anyTicked) {
        c.tick("p1");
        c.tick("p4");
        c.tick("p2");
    }
    // The current row is deliberately not ticked: p3 must not appear among the ids of a group
    // command.
    c.setCurrent("p3");

    command(c.session);

    QCOMPARE(texts(c.link.envelopes), sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(c.echoes(), sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(c.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    // A batch takes one number however many it names: after three ids in one request the next
    // number is 2.
    QCOMPARE(c.nextControlSeq(), c.link.envelopes.size() + 1);
    QCOMPARE(c.currentId(), QStringLiteral("p3"));
    // The ticks outlive the command, so a second group command can act on the same people without
    // ticking them again.
    QCOMPARE(c.session.table.selectedIds(), anyTicked ? QStringList({"p4", "p2", "p1"}) : QStringList());
}

void TstCommands::endAllIsOneWriteOfConsecutiveRequests()
{
    Console c;
    c.row("p1", "0", "1", "다");
    c.row("p2", "1", "1", "가");
    c.operatorRow("op", "1");
    c.row("p3", "", "", "나");
    c.session.grid.sortByColumn(PartyColumn::PartyName); // table order p1 p3 p2 op, not arrival order
    // The order is read back from the table, and the expected requests are built from it, so they
    // follow the rows as they really stand after the sort.
    QStringList order;
    c.session.table.forEach([&](const PartyRow &r) { order << r.partyId().toString(); });
    // The cursor starts on the second row, so that its move to the last one, checked at the end,
    // can be seen.
    c.setCurrent(order[1]);
    c.link.nextSequence(Slot::Control); // an earlier request: numbering goes on from there

    c.answer("N");
    c.session.calls.hangUpEveryone();
    QCOMPARE(c.dialogs.questions,
             QStringList{QString::fromUtf8("모든연결이 끊어지고 회의가 종료됩니다!!\r전체연결을 종료하시겠습니까?")});
    QVERIFY(c.link.envelopes.isEmpty());
    // Number 1 went to the earlier request and the declined command took none, so 2 is still free
    // for the first hang-up.
    QCOMPARE(c.nextControlSeq(), 2);

    c.answer("Y");
    c.session.calls.hangUpEveryone();
    QCOMPARE(c.link.writes, 1);
    QStringList expected;
    // Numbers run on without a gap from 2: p1 gets 2, p3 gets 3, p2 gets 4 and op gets 5.
    for (int i = 0; i < order.size(); ++i) expected << QString("KC~%1~ACC.P.DESTROY~%2~1").arg(i + 2).arg(order[i]);
    QCOMPARE(texts(c.link.envelopes), expected); // every row, the operator line's and the dead ones too
    QVERIFY(c.echoes().isEmpty());
    // Unlike the music and room commands for everybody, this one leaves the cursor on the last row
    // it went through.
    QCOMPARE(c.currentId(), order.last());
    QCOMPARE(c.session.table.size(), 4); // the rows go only when the bridge reports it
}

void TstCommands::allMusicOneByOneAllConferenceAsOneBatch()
{
    Console c;
    // Connect states "0" and "1" are the calls that are not live, so p1 and p3 are passed over.
    // The place does not matter: p4 is at 1025 and is still included.
    c.row("p1", "0", "1");
    c.row("p2", "2", "1");
    c.row("p3", "1", "1");
    c.row("p4", "5", "1025");
    c.row("p5"); // no state yet: counts as a live call
    // The cursor sits on a row that both commands skip, so it would show if either of them moved
    // it while going through the table.
    c.setCurrent("p3");

    c.session.modes.musicForAll();
    QCOMPARE(texts(c.link.envelopes), QStringList({"KC~1~ACC.P.MOVE~1026~1~1~p2", "KC~2~ACC.P.MOVE~1026~1~1~p4",
                                                   "KC~3~ACC.P.MOVE~1026~1~1~p5"}));
    QCOMPARE(c.link.writes, 1); // one request each, written together
    QCOMPARE(c.echoes(), texts(c.link.envelopes));
    QCOMPARE(c.currentId(), QStringLiteral("p3"));

    c.session.modes.roomForAll();
    // The first three envelopes are the music requests, so mid(3) leaves what this command sent:
    // one request with number 4, naming the three live rows after their count.
    QCOMPARE(texts(c.link.envelopes.mid(3)), QStringList{"KC~4~ACC.P.MOVE~1~1~3~p2~p4~p5"});
    QCOMPARE(c.link.writes, 2);
    QCOMPARE(c.currentId(), QStringLiteral("p3"));

    // No live call at all: neither sends, neither complains.
    Console dead;
    // With only states "0" and "1" in the table, both commands find nobody and end silently. This
    // differs from the ticked commands, which put up a box when nobody is picked.
    dead.row("p1", "0", "1");
    dead.row("p2", "1", "1");
    dead.session.modes.musicForAll();
    dead.session.modes.roomForAll();
    QVERIFY(dead.link.envelopes.isEmpty());
    QVERIFY(dead.dialogs.errors.isEmpty());
}

void TstCommands::musicOnConnect_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("sent");
    const QByteArray name = WideText::encode(QStringLiteral("홍길동"));
    // The id arrives with blanks around it and must go back without them, as "p7".
    QTest::newRow("joined, ticked") << true << "KV~9~ACV.P.ADD~ p7 ~" + name
                                    << QStringList{"KC~1~ACC.P.MOVE~1026~1~1~p7"};
    QTest::newRow("joined, unticked") << false << "KV~9~ACV.P.ADD~p7~" + name << QStringList{};
    // Only a participant who joins is sent to music. Those named in a list page were there before,
    // and the details message below concerns p1, who is already in the table; both must send
    // nothing even with the box ticked.
    QTest::newRow("listed, ticked") << true << "KV~9~ACV.PL~1~0~2~p7~" + name + "~p8~" + name << QStringList{};
    QTest::newRow("details, ticked") << true << "KV~9~ACV.P.A~p1~1~1~" + name + "~~~~~~~~~~0~0" << QStringList{};
}

void TstCommands::musicOnConnect()
{
    QFETCH(bool, ticked);
    QFETCH(QByteArray, message);
    QFETCH(QStringList, sent);
    SessionFixture fx; // routed: not diagnostic, so no trace files
    fx.link.setKey(Slot::Control, "KC");
    fx.route(Cp949::encode(QStringLiteral("KV~9~ACV.P.ADD~p1~")) + WideText::encode("가"));
    // Switched on only after p1 has joined. Otherwise p1's own arrival would send a request and
    // take number 1, which the first case expects for p7.
    fx.session.musicOnConnect.enabled = ticked;
    fx.link.envelopes.clear();
    fx.route(message);
    QCOMPARE(texts(fx.link.envelopes), sent);
    // Shows that the messages were accepted. Without it, a case that expects no request would also
    // pass if the message had merely been rejected.
    QCOMPARE(fx.session.reporter.reportedCount(), 0);
}

namespace {
// Records the settings file as it is on disk at the moment of every write to the bridge.
struct SettingsWatchingLink : FakeLink
{
    QString iniPath;
    // Gets one entry for each write, not for each envelope, in the order the writes were made.
    QStringList iniAtSend;
    bool sendFrames(const QByteArray &frames) override
    {
        // The file is read before the frames are passed on, so a setting saved only after sending
        // would be missing from the snapshot. If it cannot be opened, the placeholder text makes
        // the later contains() checks fail with a readable message.
        QFile f(iniPath);
        iniAtSend << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(no file)"));
        return FakeLink::sendFrames(frames);
    }
};
} // namespace

void TstCommands::operatorLineButton()
{
    Console c;
    SettingsWatchingLink link;
    link.iniPath = c.settings.path();
    link.setKey(Slot::Control, "KC");
    // The session now writes to this link instead of the fixture's. That is why it was given its
    // own control key above, and why the envelopes are read from link and not from c.link.
    c.session.connection.attachLink(&link);
    QSignalSpy tag(&c.session.operatorLine, &OperatorLine::opLineChanged);
    c.row("p1", "2", "1");
    QCOMPARE(c.session.operatorLine.opLineTag(), 0);

    // Connect: the phone is kept as typed and sent without its blanks.
    c.session.operatorLine.toggleOperatorLine(" 031-777 ");
    // Wide text takes four hex digits for each character, so the seven characters of "031-777"
    // give 28. With the two blanks still in, the field would be 36 digits long.
    const QString create = QStringList{"KC", "1", "ACC.P.CREATE", "C7",
                                       "23F823F8ADF7ACB990C7", // "##관리자"
                                       "30F833F831F82DF837F837F837F8", // "031-777"
                                       "1", "0", "", "", "", "", "",
                                       "4FF850F8"}                      // "OP"
                               .join('~');
    QCOMPARE(texts(link.envelopes), QStringList{create});
    QCOMPARE(c.echoes(), QStringList{create});
    QCOMPARE(link.iniAtSend.size(), 1);
    // The number must already be on disk when the request leaves, so the settings are saved first
    // and the request is sent second.
    QVERIFY2(link.iniAtSend[0].contains("031-777"), qPrintable(link.iniAtSend[0]));
    QCOMPARE(c.settings.opPhone(), QStringLiteral(" 031-777 "));
    QCOMPARE(c.session.operatorLine.opLineTag(), 1);

    // The line's participant arrives; joining leaves the cursor on its row.
    c.operatorRow("op", "1");
    // Moved away from the operator's row first, so that joining has to bring the cursor back
    // there.
    c.setCurrent("p1");
    c.session.operatorLine.joinOperatorLine();
    QCOMPARE(c.currentId(), QStringLiteral("op"));

    // Disconnect ("관리자추가" does the same): the edit's new text is written first.
    c.session.operatorLine.toggleOperatorLine("0209");
    // Envelopes 0 to 2 are the create request and the two requests of the join, so the
    // disconnection starts at index 3 with number 4.
    QCOMPARE(texts(link.envelopes.mid(3)), QStringList({"KC~4~ACC.O.TA", "KC~5~ACC.P.DESTROY~op~1"}));
    QVERIFY2(link.iniAtSend[3].contains("0209"), qPrintable(link.iniAtSend[3]));
    QCOMPARE(c.session.operatorLine.opLineTag(), 0);
    // Once for connecting and once for disconnecting; neither the arrival of the operator's row
    // nor the join changes the tag.
    QCOMPARE(tag.size(), 2);

    // Connect again with an empty edit: nothing is checked, field 5 stays empty.
    c.session.operatorLine.toggleOperatorLine("");
    // Splitting keeps empty fields, so the request still has its 14 fields with the phone left
    // out. Index 5 is the phone's place, counted from the key at 0.
    const QStringList fields = texts(link.envelopes).last().split('~');
    QCOMPARE(fields.size(), 14);
    QCOMPARE(fields[1], QStringLiteral("6"));
    QVERIFY(fields[5].isEmpty());
    QCOMPARE(c.settings.opPhone(), QString());
    QCOMPARE(c.session.operatorLine.opLineTag(), 1);
    QVERIFY(c.dialogs.questions.isEmpty() && c.dialogs.errors.isEmpty());
}

void TstCommands::operatorJoin_data()
{
    QTest::addColumn<bool>("operatorRow");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("current");
    QTest::newRow("operator line present") << true << QStringList{"KC~1~ACC.C.ASSOC~C7", "KC~2~ACC.O.AA~op~0"}
                                           << "op";
    // Without an operator row both requests still go, the second with an empty id between its
    // separators, and the cursor stays where it was.
    QTest::newRow("no operator line") << false << QStringList{"KC~1~ACC.C.ASSOC~C7", "KC~2~ACC.O.AA~~0"} << "p2";
}

void TstCommands::operatorJoin()
{
    QFETCH(bool, operatorRow);
    QFETCH(QStringList, sent);
    QFETCH(QString, current);
    Console c;
    c.row("p1", "2", "1");
    // The operator's row goes between the two others and is not the current one, so it must be
    // found by what it is and not by its position.
    if (operatorRow) c.operatorRow("op", "1025");
    c.row("p2", "2", "1");
    c.setCurrent("p2");
    c.session.operatorLine.joinOperatorLine();
    QCOMPARE(texts(c.link.envelopes), sent);
    QCOMPARE(c.echoes(), sent);
    QCOMPARE(c.currentId(), current);
}

void TstCommands::operatorToRoom_data()
{
    QTest::addColumn<QString>("operatorAt"); // empty: no operator line
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("current");
    QTest::newRow("on hold") << "1025" << QStringList{"KC~1~ACC.P.MOVE~1~1~1~op"} << "" << "op";
    // The refusal also moves the cursor to the operator's row, so the box and the selected row
    // speak of the same participant. With no operator row, nothing is sent, said or moved.
    QTest::newRow("already in the room") << "1" << QStringList{} << kInRoom << "op";
    QTest::newRow("no operator line") << "" << QStringList{} << "" << "p2";
}

void TstCommands::operatorToRoom()
{
    QFETCH(QString, operatorAt);
    QFETCH(QStringList, sent);
    QFETCH(QString, error);
    QFETCH(QString, current);
    Console c;
    c.row("p1", "2", "1025"); // the current row is not in the room: only the operator's place counts
    if (!operatorAt.isEmpty()) c.operatorRow("op", operatorAt);
    c.row("p2", "2", "1");
    c.setCurrent(operatorAt.isEmpty() ? "p2" : "p1");
    c.session.operatorLine.operatorLineToRoom();
    QCOMPARE(texts(c.link.envelopes), sent);
    QCOMPARE(c.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(c.currentId(), current);
    QCOMPARE(c.nextControlSeq(), c.link.envelopes.size() + 1);
}

void TstCommands::endConference_data()
{
    QTest::addColumn<bool>("viewReceived");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closes");
    // Until a conference header has come in, ending only asks for the console to close: no
    // question and no request, although there are rows in the table.
    QTest::newRow("before any conference view") << false << true << "YY" << QStringList{} << 0 << true;
    // With nobody left, the conference itself is ended by its id, without a question. With
    // participants present, two yeses send one hang-up for each of them instead, and no request
    // for the conference.
    QTest::newRow("no participants left") << true << false << "" << QStringList{"KC~1~ACC.C.DESTROY~C7~1"} << 0
                                          << false;
    QTest::newRow("participants, no") << true << true << "N" << QStringList{} << 1 << false;
    QTest::newRow("participants, yes then no") << true << true << "YN" << QStringList{} << 2 << false;
    QTest::newRow("participants, yes twice")
        << true << true << "YY" << QStringList{"KC~1~ACC.P.DESTROY~p1~1", "KC~2~ACC.P.DESTROY~p2~1"} << 2 << false;
}

void TstCommands::endConference()
{
    QFETCH(bool, viewReceived);
    QFETCH(bool, rows);
    QFETCH(QString, answers);
    QFETCH(QStringList, sent);
    QFETCH(int, questions);
    QFETCH(bool, closes);
    Console c;
    QSignalSpy closed(&c.session.lifecycle, &Lifecycle::closeRequested);
    if (viewReceived) c.session.header.setConference(QStringLiteral("정기총회"), QStringLiteral("10"));
    if (rows) {
        c.row("p1", "2", "1");
        // State "0" is not a live call, yet this row gets its hang-up request too.
        c.row("p2", "0", "1");
    }
    c.answer(answers);
    c.session.conferenceEnd.endConference();
    QCOMPARE(texts(c.link.envelopes), sent);
    QCOMPARE(c.link.writes, sent.isEmpty() ? 0 : 1);
    QVERIFY(c.echoes().isEmpty());
    QCOMPARE(c.dialogs.questions.size(), questions);
    if (questions)
        QCOMPARE(c.dialogs.questions[0], QStringLiteral("회의를 종료하시겠습니까? 현재 연결된 사용자들도 같이 종료됩니다."));
    // Lets events still in the queue run before the signals are counted, so that a close asked for
    // through the event loop is not missed, either where one is expected or where none may come.
    QCoreApplication::processEvents();
    QCOMPARE(closed.size(), closes ? 1 : 0);
}

void TstCommands::talkSlotSwitch()
{
    Console c;
    QSignalSpy mark(&c.session.talkSlot, &TalkSlot::changed);
    c.session.talkSlot.toggle();
    QCOMPARE(c.session.talkSlot.mark(), 1); // the entry now reads "TalkSlot 비활성화"
    c.session.talkSlot.toggle();
    QCOMPARE(c.session.talkSlot.mark(), 0); // back to "TalkSlot 활성화"
    c.session.talkSlot.toggle();
    // Each request carries the new value of the mark: 1, 0, then 1 again. They are numbered 1 to 3
    // on the view channel, so the control channel is still at its first number at the end.
    const QStringList sent{"KV~1~ACV.SA.ALTER~TalkerUpdatesEnabled~1", "KV~2~ACV.SA.ALTER~TalkerUpdatesEnabled~0",
                           "KV~3~ACV.SA.ALTER~TalkerUpdatesEnabled~1"};
    QCOMPARE(texts(c.link.envelopes), sent);
    QCOMPARE(c.echoes(), sent);
    QCOMPARE(mark.size(), 3);
    QCOMPARE(c.nextControlSeq(), 1); // the view channel has its own numbering
}

namespace {
// A conference of 10,000 participants, every row ticked: its group commands take
// more than one slice of the event loop.
QStringList fillLarge(Console &c)
{
    // Returns the ids in the order the rows were added, which the caller uses to build the
    // envelopes it expects. Padding to five digits, id00000 to id09999, makes their text order the
    // same as their numeric order.
    QStringList ids, names;
    for (int i = 0; i < 10000; ++i) {
        ids << QString("id%1").arg(i, 5, 10, QChar('0'));
        names << QStringLiteral("참석자");
    }
    c.session.updates.addRows(ids, names);
    // The rows are new and unticked, so one toggle each leaves every one ticked.
    for (qsizetype i = 0; i < c.session.table.size(); ++i) c.session.table.toggleChk(i);
    return ids;
}
} // namespace

void TstCommands::largeGroupCommandsGoWholeAndInOrder()
{
    Console c;
    const QStringList ids = fillLarge(c);
    // The count and the ids as they stand at the end of each batch request; the three group
    // commands that follow the hang-up share this same tail.
    const QString batch = "10000~" + ids.join('~');

    // Given back to back, as fast as an operator's keys: each waits for the one before.
    c.answer("Y");
    // Only this command asks, so one yes is enough for all four.
    c.session.calls.hangUpEveryone();
    c.session.calls.dialTicked();
    c.session.modes.setListenMode("0", "1");
    c.session.modes.roomForAll(); // no state yet: every row is live
    // Runs the event loop until the queued work is done. Checks made before that would see only
    // part of the requests.
    QTRY_VERIFY(c.session.jobs.idle());

    // 10,000 hang-ups, one for each row, and then three batches of one request each.
    QCOMPARE(c.link.envelopes.size(), 10003);
    for (int i = 0; i < 10000; ++i)
        QCOMPARE(c.link.envelopes[i], QString("KC~%1~ACC.P.DESTROY~%2~1").arg(i + 1).arg(ids[i]).toLatin1());
    // A batch stays one request naming everybody, however long.
    QCOMPARE(texts(c.link.envelopes.mid(10000)),
             QStringList({"KC~10001~ACC.P.Blast~" + batch, "KC~10002~ACC.P.MODE~0~0~" + batch,
                          "KC~10003~ACC.P.MOVE~1~1~" + batch}));
    QVERIFY(c.dialogs.errors.isEmpty());
}

void TstCommands::largeGroupCommandStopsWhereTheLinkDropped()
{
    // The link goes down after 1,000 requests have left.
    struct DroppingLink : FakeLink
    {
        bool sendFrames(const QByteArray &frames) override
        {
            // The frames are passed on before the link is marked as down, so the write that
            // reaches 1,000 still counts as sent and it is the next one that finds no link.
            const bool sent = FakeLink::sendFrames(frames);
            if (envelopes.size() >= 1000) connected = false;
            return sent;
        }
    } dropping;
    Console c;
    c.session.connection.attachLink(&dropping);
    dropping.setKey(Slot::Control, "KC");
    fillLarge(c);

    c.answer("Y");
    c.session.calls.hangUpEveryone();
    QTRY_VERIFY(c.session.jobs.idle());
    const qsizetype sent = dropping.envelopes.size();
    // The link can drop only between writes. At most 999 requests stood before the last write, and
    // that write adds at most kWriteChunk, so the total stays below 1000 + kWriteChunk.
    QVERIFY2(sent >= 1000 && sent < 1000 + GroupSend::kWriteChunk, qPrintable(QString::number(sent)));
    // The box says what became of the command: how many went, and why the rest did not.
    QCOMPARE(c.dialogs.errors.size(), 1);
    // The exact count is taken from what reached the link. Only the beginning is compared, because
    // the reason follows after the line break.
    QVERIFY2(c.dialogs.errors[0].startsWith(QStringLiteral("전체연결종료: 10000건 중 %1건만 보내고 멈췄습니다.\r").arg(sent)),
             qPrintable(c.dialogs.errors[0]));

    // A command given while the link is down sends nothing and says so at once.
    c.session.modes.roomForAll();
    // The count has not moved, and the second box belongs to this command: the one that broke off
    // earlier reported itself only once.
    QCOMPARE(dropping.envelopes.size(), sent);
    QCOMPARE(c.dialogs.errors.size(), 2);
}

// Builds a QCoreApplication without any GUI. The event loop it brings is what QTRY_VERIFY and
// processEvents rely on above.
QTEST_GUILESS_MAIN(TstCommands)
#include "tst_commands.moc"

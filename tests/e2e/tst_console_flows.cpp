// The host's longer flows against the simulated bridge over loopback: a question
// period, a vote from setup to its results file, and an import from the directory
// web server. Each checks that what the bridge reports is what the console shows.
#include "BridgeSimulator.h"
#include "directory/Directory.h"
#include "directory/DirectoryServer.h"
#include "model/Conference.h"
#include "model/QuestionDesk.h"
#include "support/ScriptedDialogs.h"
#include "core/ConsoleCore.h"
#include "base/Cp949.h"
#include "entry/DirectoryImport.h"
#include "startup/Settings.h"
#include "vote/FileViewer.h"
#include "vote/VoteRun.h"
#include "vote/VoteSetupPrompt.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Passed to the QTRY macros, which keep running the event loop and testing the condition again
// until it holds. It is an upper limit and not a delay, so a passing check goes on at once.
// Sockets are served only while events are processed, so whatever depends on the bridge's answer
// is polled this way, and a plain QCOMPARE is kept for what must already be true.
constexpr int kWaitMs = 15000; // loopback on a busy machine

// A simulated bridge on free ports and a host console logged in to its demo
// conference, with a settings file that points the directory at the bridge's.
struct LiveConsole
{
    // The steps depend on each other. The simulator has to be listening before its ports can be
    // read, the settings file needs the HTTP port, the core needs the settings, and start-up needs
    // the launch values. The constructor returns once start-up has an outcome, but rows may still
    // be arriving, so a test waits for loaded() before it touches the table.
    LiveConsole()
    {
        sim::SimOptions o;
        o.port = 0;
        o.httpPort = 0;
        o.quiet = true; // nothing happens in the room unless a test makes it happen
        o.ringMs = 50;
        sim = std::make_unique<sim::BridgeSimulator>(o);
        // QVERIFY would only return from the constructor and let the test carry on with half a
        // console, so a failure here ends the whole program.
        if (!sim->start()) qFatal("simulator did not start: %s", qPrintable(sim->errorString()));
        const QString ini = dir.filePath("orvanta-console.ini");
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the settings file");
        file.write(QStringLiteral("[Directory]\r\nUrl=http://127.0.0.1:%1/\r\n").arg(sim->httpPort()).toUtf8());
        // Closing flushes the buffered text, so Settings finds the complete section when it is
        // built from this path on the next line.
        file.close();
        settings = std::make_unique<Settings>(ini);
        core = std::make_unique<ConsoleCore>(dialogs, *settings, false);
        core->values.launch.role = QStringLiteral("A");
        core->values.launch.confKey = o.confKey;
        core->values.launch.passcode = o.passcode;
        core->values.launch.directoryNumber = int(sim::Directory::kDemoNumber);
        outcome = core->startup(QStringLiteral("127.0.0.1"), sim->port()).run();
    }

    sim::Conference &conf() { return sim->demoConference(); }
    // Compares sizes only: it tells that as many rows have arrived as the bridge has participants,
    // not that the rows are right. An outcome other than Running keeps it false, so the wait in
    // the test fails.
    bool loaded() { return outcome == StartupSequence::Outcome::Running && core->table.size() == conf().count(); }
    // Gives the first participant with that name, or an empty string if there is none. Tests check
    // for the empty string first, because an empty id would otherwise be handed on to the bridge.
    QString idOf(const QString &name)
    {
        for (qsizetype i = 0; i < conf().count(); ++i)
            if (conf().at(i).name == name) return conf().at(i).id;
        return {};
    }
    QString status(const QString &id)
    {
        const PartyRow *r = core->table.find(id);
        // The placeholder lets a polled comparison go on failing while the row is absent, with no
        // null pointer followed and a readable value in the failure message.
        return r ? r->conStatus().toString() : QStringLiteral("<none>");
    }
    bool talking(const QString &id)
    {
        const PartyRow *r = core->table.find(id);
        return r && r->talking;
    }
    QStringList queuedIds() const
    {
        QStringList ids;
        for (qsizetype i = 0; i < core->questions.size(); ++i) ids << core->questions.at(i).PartyId;
        return ids;
    }
    // The commands the bridge received, in order.
    QStringList commandsReceived() const
    {
        QStringList out;
        // The command is the third field between tildes: "a~b~ACC.V.STOP" yields "ACC.V.STOP".
        // value() gives an empty string for a request with fewer fields, where an index would be
        // out of range.
        for (const QByteArray &e : sim->receivedRequests()) out << QString::fromLatin1(e.split('~').value(2));
        return out;
    }

    // Members are destroyed in reverse order: the core goes first, then the settings and dialogs
    // it was built with, then the folder, and the simulator last. Keep the core declared after
    // whatever it uses.
    std::unique_ptr<sim::BridgeSimulator> sim;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ConsoleCore> core;
    StartupSequence::Outcome outcome = StartupSequence::Outcome::Running;
};

struct OneForm : VoteSetupPrompt
{
    std::optional<VoteForm> form; // the host's entries, confirmed once
    // Hands out the form and leaves the optional empty, so a second call returns nullopt and the
    // same entries cannot be confirmed twice.
    std::optional<VoteForm> exec() override { return std::exchange(form, std::nullopt); }
};

// Reports success without starting a program, and keeps the path so that the test can find the
// file that was written.
struct RecordingViewer : FileViewer
{
    QStringList opened;
    bool open(const QString &path) override
    {
        opened << path;
        return true;
    }
};

// The working folder for as long as the scope lasts: the results file goes there.
struct WorkingFolder
{
    // The old folder is saved in the initialiser, before the change. The setting belongs to the
    // whole process, so the scope should be kept short and must end before the folder itself is
    // deleted.
    explicit WorkingFolder(const QString &path) : previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    QString previous;
};

} // namespace

class TstConsoleFlows : public QObject
{
    Q_OBJECT
private slots:
    void questionPeriodGivesTheFloorInTurn();
    void voteCountsMatchTheBridgeAndReachTheResultsFile();
    void importedPeopleJoinTheConference();
};

void TstConsoleFlows::questionPeriodGivesTheFloorInTurn()
{
    LiveConsole c;
    QTRY_VERIFY_WITH_TIMEOUT(c.loaded(), kWaitMs);
    ConsoleCore &core = *c.core;
    const QString first = c.idOf(QStringLiteral("박지훈")), waiting = c.idOf(QStringLiteral("윤지우")),
                  second = c.idOf(QStringLiteral("김민준"));
    QVERIFY(!first.isEmpty() && !waiting.isEmpty() && !second.isEmpty());
    core.talkSlot.toggle(); // the bridge marks who talks

    core.questionCommands.startQuestions();
    QVERIFY(core.questionCommands.periodOpen());
    // The room listens before anyone is given the floor.
    QTRY_VERIFY_WITH_TIMEOUT(c.conf().questions.open, kWaitMs);
    // Waiting for the listening state here gives the later checks their meaning: a "연결" seen
    // afterwards can only come from being given the floor, not be left over from before the
    // period.
    for (const QString &id : {first, waiting, second}) QTRY_COMPARE_WITH_TIMEOUT(c.status(id), QStringLiteral("듣기"), kWaitMs);

    for (const QString &id : {first, waiting, second}) QVERIFY(c.sim->askQuestion(id));
    QTRY_COMPARE_WITH_TIMEOUT(c.queuedIds(), (QStringList{first, waiting, second}), kWaitMs);
    for (qsizetype i = 0; i < core.questions.size(); ++i) {
        const QuestionRow &row = core.questions.at(i);
        // Copied from the console's participant row, which holds what the bridge announced.
        const PartyRow *party = core.table.find(row.PartyId);
        const sim::Participant *p = c.conf().find(row.PartyId);
        QVERIFY(party && p);
        QCOMPARE(row.PartyName, party->partyName());
        QCOMPARE(row.UserDefined, party->userDefined());
        QCOMPARE(row.PartyName, p->name);
        QCOMPARE(row.UserDefined, p->company);
        // no_sort counts from 1 while the position counts from 0, so positions 0, 1 and 2 carry 1,
        // 2 and 3.
        QCOMPARE(row.no_sort, int(i) + 1);
    }

    // The first in the queue gets the floor: heard in the room, marked talking.
    core.questions.setCurrentPos(0);
    core.questionCommands.giveFloorToNext();
    // Checked without waiting: the command must have set the current questioner by the time it
    // returns. The queue and line state follow from the bridge and are polled.
    QCOMPARE(core.questionCommands.nowId(), first);
    QCOMPARE(core.questionCommands.nowName(), QStringLiteral("박지훈"));
    QTRY_COMPARE_WITH_TIMEOUT(c.queuedIds(), (QStringList{waiting, second}), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.status(first), QStringLiteral("연결"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(c.talking(first), kWaitMs);

    // The host picks the last in the queue: the first questioner goes back to listening.
    core.questions.setCurrentPos(1);
    // The first questioner has left the queue, so it holds waiting at 0 and second at 1; position
    // 1 therefore skips over waiting, who must stay queued and listening.
    core.questionCommands.giveFloorToNext();
    QCOMPARE(core.questionCommands.nowId(), second);
    QCOMPARE(core.questionCommands.nowCompany(), QStringLiteral("한빛전자"));
    QTRY_COMPARE_WITH_TIMEOUT(c.queuedIds(), QStringList{waiting}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.status(second), QStringLiteral("연결"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(c.talking(second), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.status(first), QStringLiteral("듣기"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!c.talking(first), kWaitMs);
    QCOMPARE(c.status(waiting), QStringLiteral("듣기"));

    core.questionCommands.endQuestions();
    QVERIFY(!core.questionCommands.periodOpen());
    QTRY_VERIFY_WITH_TIMEOUT(core.questions.isEmpty(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!c.conf().questions.acquired, kWaitMs);
    QVERIFY(c.dialogs.errorBoxes.isEmpty());
    QCOMPARE(c.sim->checksumMismatches(), quint64(0));
}

void TstConsoleFlows::voteCountsMatchTheBridgeAndReachTheResultsFile()
{
    LiveConsole c;
    c.sim->setCrowdVoting(false); // every ballot below is cast by hand
    QTRY_VERIFY_WITH_TIMEOUT(c.loaded(), kWaitMs);
    ConsoleCore &core = *c.core;
    const QString question = QStringLiteral("제2호 의안: 정관 일부 변경의 건");
    const QStringList answers{QStringLiteral("찬성"), QStringLiteral("반대"), QStringLiteral("기권")};
    OneForm prompt;
    prompt.form.emplace();
    prompt.form->question = question;
    for (qsizetype i = 0; i < answers.size(); ++i) prompt.form->answers[size_t(i)] = answers[i];
    RecordingViewer viewer;
    VoteRun run(core.requests, core.dialogs, core.log, core.voteBoard, prompt, viewer);

    run.configureVote();
    QTRY_COMPARE_WITH_TIMEOUT(core.voteBoard.table().size(), qsizetype(3), kWaitMs);
    QCOMPARE(core.voteBoard.question(), question);
    c.dialogs.answers = {true};
    run.startVote();
    QCOMPARE(c.dialogs.questions.value(0), QStringLiteral("투표를 시작하시겠습니까?"));
    QTRY_VERIFY_WITH_TIMEOUT(c.conf().vote.running, kWaitMs);
    // Taken before any ballot is cast, because pending shrinks as votes come in. With 10 entitled,
    // six ballots must leave 4 on the board.
    const int entitled = int(c.conf().vote.pending.size());
    QTRY_COMPARE_WITH_TIMEOUT(core.voteBoard.notVoted(), entitled, kWaitMs);

    // Six voters, in roster order: three for, two against, one abstains.
    const QList<int> ballots{1, 1, 1, 2, 2, 3};
    QStringList voters;
    // Only participants still pending are picked, and the loop stops at six. The size check after
    // it must pass before voters is indexed, as a smaller roster would leave the list short.
    for (qsizetype i = 0; i < c.conf().count() && voters.size() < ballots.size(); ++i)
        if (c.conf().vote.pending.contains(c.conf().at(i).id)) voters << c.conf().at(i).id;
    QCOMPARE(voters.size(), ballots.size());
    for (qsizetype i = 0; i < ballots.size(); ++i) QVERIFY(c.sim->castVote(voters[i], ballots[i]));
    // A reference and not a copy: the comparison with the results file further down reads what the
    // bridge holds at that moment. Choices count from 1 and this array from 0, so the three
    // ballots for choice 1 are in counts[0].
    const auto &counts = c.conf().vote.counts;
    QCOMPARE((QList<int>{counts[0], counts[1], counts[2]}), (QList<int>{3, 2, 1}));

    // Builds the list afresh on each call, so every polling turn sees the board as it then is.
    auto boardCounts = [&] {
        QList<int> out;
        for (const VoteRow &r : core.voteBoard.table().rows()) out << r.ChoiceCount;
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(boardCounts(), (QList<int>{3, 2, 1}), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(core.voteBoard.notVoted(), int(c.conf().vote.pending.size()), kWaitMs);
    QCOMPARE(core.voteBoard.notVoted(), entitled - 6);

    c.dialogs.answers = {true};
    run.stopVote();
    QTRY_COMPARE_WITH_TIMEOUT(core.voteBoard.status(), QStringLiteral("투표가 완료 되었습니다."), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(c.commandsReceived().contains(QStringLiteral("ACC.V.RELEASE")), kWaitMs);
    const QStringList commands = c.commandsReceived();
    QVERIFY(commands.contains(QStringLiteral("ACC.V.STOP")));
    // indexOf() gives -1 for a missing command, which would pass as "earlier"; the contains()
    // check above rules that out.
    QVERIFY(commands.indexOf(QStringLiteral("ACC.V.STOP")) < commands.indexOf(QStringLiteral("ACC.V.RELEASE")));
    QTRY_VERIFY_WITH_TIMEOUT(!c.conf().vote.acquired, kWaitMs);
    QCOMPARE(boardCounts(), (QList<int>{3, 2, 1}));
    QVERIFY(run.resultEnabled());

    QTemporaryDir work;
    QVERIFY(work.isValid());
    {
        WorkingFolder in(work.path());
        run.showResults();
    }
    QCOMPARE(viewer.opened.size(), 1);
    const QFileInfo written(viewer.opened.first());
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link. The working folder is already restored, so a relative path would not resolve to the
    // file here.
    QCOMPARE(written.canonicalPath(), QFileInfo(work.path()).canonicalFilePath());
    QFile file(written.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = Cp949::decode(file.readAll());
    QVERIFY(text.contains(question));
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // "No 답변내용 투표수 %" per answer: its slot, its text and its count.
        const QRegularExpression line(QStringLiteral("^\\s*%1 %2\\s+%3\\s").arg(i + 1).arg(answers[i]).arg(counts[size_t(i)]),
                                      QRegularExpression::MultilineOption);
        // For slot 1 with three votes the pattern accepts a line such as "1 찬성   3 ". The
        // multiline option lets ^ match at each line start, and the whitespace required after the
        // count keeps 3 from matching 30.
        QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
    }
    QVERIFY(c.dialogs.errorBoxes.isEmpty());
}

void TstConsoleFlows::importedPeopleJoinTheConference()
{
    LiveConsole c;
    QTRY_VERIFY_WITH_TIMEOUT(c.loaded(), kWaitMs);
    ConsoleCore &core = *c.core;
    DirectoryImport import(core.requests, core.values, *c.settings, core.dialogs, core.log);
    import.startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(!import.loading(), kWaitMs);
    QVERIFY2(c.dialogs.errors.isEmpty(), qPrintable(c.dialogs.errors.join('\n')));

    const sim::Directory served = c.sim->directory().directory(sim::Directory::kDemoNumber);
    QCOMPARE(qsizetype(import.groups().size()), served.groups.size());
    for (qsizetype i = 0; i < served.groups.size(); ++i) {
        QCOMPARE(import.groups()[size_t(i)].number, served.groups[i].number);
        QCOMPARE(import.groups()[size_t(i)].name, served.groups[i].name);
    }
    QCOMPARE(import.mdUser().size(), served.size());

    // The guests: nobody of the demo conference yet.
    int picker = -1;
    // The picker takes the group's index plus one, so the group at index 2 gives 3; -1 remains if
    // no group has the name.
    for (qsizetype i = 0; i < qsizetype(import.groups().size()); ++i)
        if (import.groups()[size_t(i)].name == QStringLiteral("외부 초청")) picker = int(i) + 1;
    QVERIFY(picker > 0);
    import.cbGroupChange(picker);
    DirectoryPeople &people = import.mdUser();
    QVERIFY(people.shownCount() > 0);
    QStringList names, companies;
    // shown(i) turns a position in the filtered list into one in the whole directory. The texts
    // are copied now, to be compared with the table after the import.
    for (qsizetype i = 0; i < people.shownCount(); ++i) {
        names << people.text(people.shown(i), PersonText::sname);
        companies << people.text(people.shown(i), PersonText::note1);
    }
    import.tickAll();
    c.dialogs.answers = {true};
    QVERIFY(import.confirm());
    const qsizetype before = core.table.size();
    // The count must equal the people shown, so ticking all may not reach into the other groups.
    QCOMPARE(import.importTicked(core.groups), int(names.size()));

    QTRY_COMPARE_WITH_TIMEOUT(core.table.size(), before + names.size(), kWaitMs);
    // Scans the table on each call and gives null if the name is absent. The pointer is used
    // within one expression and never kept, since the table changes while events run.
    auto rowNamed = [&](const QString &name) -> const PartyRow * {
        const PartyRow *found = nullptr;
        core.table.forEach([&](const PartyRow &r) {
            if (r.partyName() == name) found = &r;
        });
        return found;
    };
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The row must exist before the next two checks, which follow the pointer without testing
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(names[i]), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rowNamed(names[i])->userDefined(), companies[i], kWaitMs);
        // Whoever is added is called at once, and answers.
        QTRY_COMPARE_WITH_TIMEOUT(rowNamed(names[i])->conStatus(), QStringLiteral("연결"), kWaitMs);
    }
    QVERIFY(c.dialogs.errorBoxes.isEmpty());
}

QTEST_GUILESS_MAIN(TstConsoleFlows)
#include "tst_console_flows.moc"

#pragma once
// A console core whose clocks the test sets, fed one step at a time: talker, queue,
// vote and list messages as the bridge sends them, the host's question commands,
// the link lost and the view rebuilt, the conference's end, and the wall clock set.
#include "base/Cp949.h"
#include "monitor/AcvWire.h"
#include "support/SessionFixture.h"
#include "wire/Commands.h"
#include "wire/ConfViewEncoders.h"

#include <QStringList>

struct Meeting : SessionFixture
{
    const QDateTime t0 = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0), Qt::UTC);
    QDateTime t = t0;   // the wall clock
    qint64 setByMs = 0; // how far the wall clock was set from the monotonic one
    // The monotonic clock: the wall clock's reading less what it was set by.
    qint64 mono() const { return t.toMSecsSinceEpoch() - setByMs; }

    Meeting()
    {
        session.sliceClock.setReads([this] { return t; }, [this] { return mono(); });
        session.report.viewBegins(false);
        route(AcvWire::list("1", {{"p1", "김민준"}, {"p2", "이서연"}, {"p3", "박지호"}}));
    }
    QDateTime at(int second) const { return t0.addSecs(second); }

    // "<second> <what> <args>": T talker pairs ("p1~1"), Q the queued ids, S/F/E the
    // host's start, floor and end of the question period, M the host's controls
    // announced with no floor given (the operator's mute toggled), D a participant removed, C a participant
    // connected, X one that hung up, V a vote message's fields, L the link lost, R the view rebuilt after it
    // (the attendance held, the list sent again), Y the rebuild settled, Z the
    // conference ended, J the wall clock set by the seconds given. The second counts
    // on the monotonic clock; the wall clock reads it plus whatever J set.
    void step(const QString &line)
    {
        const QStringList w = line.split(QLatin1Char(' '));
        t = at(w[0].toInt()).addMSecs(setByMs);
        const QString what = w.value(1);
        const QByteArray arg = w.mid(2).join(QLatin1Char(' ')).toUtf8();
        if (what == "T") route(AcvWire::talkers(arg));
        if (what == "Q") {
            const QStringList ids = arg.isEmpty() ? QStringList() : QString::fromUtf8(arg).split(QLatin1Char(' '));
            route("KV~9~" + Wire::questionQueue(true, QStringLiteral("0"), ids).body());
        }
        if (what == "S") session.questionCommands.startQuestions();
        if (what == "F") session.questionCommands.giveFloorToNext();
        if (what == "E") session.questionCommands.endQuestions();
        if (what == "M") emit session.questionCommands.changed(); // as the operator's mute does
        if (what == "D") route(AcvWire::del(arg));
        if (what == "C") route(AcvWire::state(arg, "1", "2"));
        if (what == "X") route(AcvWire::state(arg, "1", "1"));
        if (what == "V") route("KV~9~" + QByteArray(Wire::Command::VoteState) + "~" + Cp949::encode(QString::fromUtf8(arg)));
        if (what == "L") emit session.connection.linkStateChanged(false);
        if (what == "R") {
            session.attendance.holdOverRebuild();
            session.report.viewBegins(true);
            route(AcvWire::list("1", {{"p1", "김민준"}, {"p2", "이서연"}, {"p3", "박지호"}}));
        }
        if (what == "Y") session.attendance.settleAfterRebuild();
        if (what == "Z") session.lifecycle.endNotice();
        if (what == "J") {
            setByMs += arg.toLongLong() * 1000;
            t = at(w[0].toInt()).addMSecs(setByMs);
        }
        emit session.connection.drainFinished(); // each step is a slice of its own
    }
    void run(const QStringList &steps)
    {
        for (const QString &s : steps)
            step(s);
    }
};

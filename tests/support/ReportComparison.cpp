/*
 * Reads both JSON documents into the same Side structure, with times as whole seconds since the
 * epoch, then walks the two together and adds a line for each disagreement. Only a document that
 * is not a JSON object ends the comparison early. Two allowances are worked out before any
 * participant is looked at: the time between the two writings, and the gaps that take stretches
 * out on both sides. Participants are matched by partyId, but stretches, vote rounds and answers
 * by position, so their counts are checked before they are paired.
 */
#include "support/ReportComparison.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <algorithm>
#include <limits>

namespace ReportComparison {

namespace {

// Being the largest value, it sorts after every real time, so an open stretch reaches past any
// gap. Adding to it would overflow: test for it before doing arithmetic.
constexpr qint64 kNever = std::numeric_limits<qint64>::max();

// Times are written to the second; an invalid or null one is "not yet".
qint64 secondsOf(const QJsonValue &v)
{
    // A missing key and a JSON null both end here, since neither is a string.
    if (!v.isString()) return kNever;
    const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t.isValid() ? t.toSecsSinceEpoch() : kNever;
}

struct Stretch
{
    qint64 from = kNever, to = kNever; // to == kNever: still connected
    qint64 seconds = 0;
    int folded = 0;
    // Kept because stretches near a gap are filtered out later: if the first one is dropped, a
    // message about the next still says "connection 2".
    qsizetype number = 0; // its place in its side's list, from 1
    bool open() const { return to == kNever; }
};

struct Person
{
    QString name;
    QList<Stretch> stretches;
    qint64 talkSeconds = 0;
    int talkCount = 0;
    int floors = 0;
};

struct Side
{
    QString what; // "the console's report", "the simulator's account"
    qint64 writtenAt = kNever;
    // A QHash has no dependable iteration order; this list keeps the document's own, so the
    // messages come out in the same order on every run.
    QList<QString> order;
    QHash<QString, Person> people;
    QJsonArray votes;
};

// Missing or mistyped members are no error here: they read as empty lists, zeros or kNever and
// show up later as differences. The writing time has a different key on each side, hence
// writtenKey.
Side read(const QJsonObject &root, const QString &what, const char *writtenKey)
{
    Side s;
    s.what = what;
    s.writtenAt = secondsOf(root.value("conference").toObject().value(QLatin1String(writtenKey)));
    for (const QJsonValue &pv : root.value("participants").toArray()) {
        const QJsonObject p = pv.toObject();
        Person person;
        person.name = p.value("name").toString();
        for (const QJsonValue &cv : p.value("connections").toArray()) {
            const QJsonObject c = cv.toObject();
            // The values follow the order of Stretch's fields, so the two must change together.
            // The size is taken before the append, which gives the first stretch number 1.
            person.stretches.append({secondsOf(c.value("connectedAt")), secondsOf(c.value("disconnectedAt")),
                                     c.value("seconds").toInteger(), c.value("foldedConnections").toInt(),
                                     person.stretches.size() + 1});
        }
        person.talkSeconds = p.value("talkSeconds").toInteger();
        person.talkCount = p.value("talkCount").toInt();
        person.floors = p.value("floors").toInt();
        const QString id = p.value("partyId").toString();
        s.order.append(id);
        // A partyId that occurs twice keeps only its last entry here but stands twice in the
        // order, so its differences are listed twice.
        s.people.insert(id, person);
    }
    s.votes = root.value("votes").toArray();
    return s;
}

QString at(qint64 seconds)
{
    // Shown in local time for the reader; the comparisons use the epoch seconds and do not depend
    // on the time zone.
    return seconds == kNever ? QStringLiteral("(still connected)")
                             : QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime().toString(Qt::ISODate);
}

// An unknown time is near nothing, not even another unknown one. That is why two open ends need
// their own test in compare().
bool near(qint64 a, qint64 b, qint64 within)
{
    return a != kNever && b != kNever && std::abs(a - b) <= within;
}

} // namespace

QStringList compare(const QByteArray &reportJson, const QByteArray &accountJson)
{
    QStringList out;
    QJsonParseError error;
    const QJsonDocument reportDoc = QJsonDocument::fromJson(reportJson, &error);
    if (!reportDoc.isObject()) return {QStringLiteral("the console's report is not a JSON object: %1").arg(error.errorString())};
    const QJsonDocument accountDoc = QJsonDocument::fromJson(accountJson, &error);
    if (!accountDoc.isObject()) return {QStringLiteral("the simulator's account is not a JSON object: %1").arg(error.errorString())};
    // A wrong source only adds a line; the comparison still goes on.
    if (accountDoc.object().value("source").toString() != u"simulator")
        out << QStringLiteral("the account does not say it is the simulator's (\"source\": \"simulator\")");

    const Side report = read(reportDoc.object(), QStringLiteral("the console's report"), "reportedAt");
    const Side account = read(accountDoc.object(), QStringLiteral("the simulator's account"), "writtenAt");
    // Lengths still running grew between the two writings.
    const qint64 apart = report.writtenAt != kNever && account.writtenAt != kNever
                             ? std::abs(report.writtenAt - account.writtenAt) : 0;

    // Only the report lists gaps. One without a usable "to" gets kNever as its end and so covers
    // everything after its start.
    QList<QPair<qint64, qint64>> gaps;
    for (const QJsonValue &g : reportDoc.object().value("gaps").toArray())
        gaps.append({secondsOf(g.toObject().value("from")), secondsOf(g.toObject().value("to"))});
    auto seen = [&gaps](const Stretch &s) {
        // The console could not see what touches a gap: neither side's stretch is held to it.
        return std::none_of(gaps.begin(), gaps.end(), [&s](const QPair<qint64, qint64> &g) {
            // Both ends count as touching. With a gap from 100 to 120, a stretch from 80 to 100 is
            // left out, while one from 121 to 150 stays.
            return s.from <= g.second && (s.open() || s.to >= g.first);
        });
    };

    auto who = [](const QString &id, const Person &p) { return QStringLiteral("%1 (%2)").arg(p.name, id); };
    for (const QString &id : report.order)
        if (!account.people.contains(id))
            out << QStringLiteral("%1 is in the console's report but not in the simulator's account").arg(who(id, report.people[id]));
    for (const QString &id : account.order)
        if (!report.people.contains(id))
            out << QStringLiteral("%1 is in the simulator's account but not in the console's report").arg(who(id, account.people[id]));

    for (const QString &id : account.order) {
        // Already reported by the loops above, and there is nothing to compare it with.
        if (!report.people.contains(id)) continue;
        const Person &a = account.people[id];
        const Person &r = report.people[id];
        const QString name = who(id, a);
        QList<Stretch> as, rs;
        std::copy_if(a.stretches.begin(), a.stretches.end(), std::back_inserter(as), seen);
        std::copy_if(r.stretches.begin(), r.stretches.end(), std::back_inserter(rs), seen);
        // With unequal counts the positions no longer belong together, and pairing them would
        // report one missing stretch as many wrong times.
        if (as.size() != rs.size()) {
            out << QStringLiteral("%1: the console's report has %2 connection stretches, the simulator's account %3")
                       .arg(name).arg(rs.size()).arg(as.size());
        } else {
            for (qsizetype i = 0; i < as.size(); ++i) {
                const Stretch &x = rs[i], &y = as[i];
                const QString nth = QStringLiteral("%1: connection %2").arg(name).arg(y.number);
                if (!near(x.from, y.from, 1))
                    out << QStringLiteral("%1 began at %2 in the console's report, at %3 in the simulator's account")
                               .arg(nth, at(x.from), at(y.from));
                // Open on one side only: closed after that side was written is no disagreement.
                const bool endsAgree = (x.open() && y.open()) || near(x.to, y.to, 1) ||
                                       (x.open() && !y.open() && y.to + 1 >= report.writtenAt) ||
                                       (y.open() && !x.open() && x.to + 1 >= account.writtenAt);
                // Say the report was written at 1000 with the stretch open. An end at 999 in the
                // account passes, since 999 + 1 reaches 1000; an end at 990 is a disagreement. If
                // the open side has no writing time, no end is late enough.
                if (!endsAgree)
                    out << QStringLiteral("%1 ended at %2 in the console's report, at %3 in the simulator's account")
                               .arg(nth, at(x.to), at(y.to));
                // Two closed lengths may differ by 1 s for rounding. If either is open and the
                // writings are 30 s apart, 600 s against 630 s still passes, as the slack is then
                // 31.
                const qint64 slack = 1 + (x.open() || y.open() ? apart : 0);
                if (std::abs(x.seconds - y.seconds) > slack)
                    out << QStringLiteral("%1 lasted %2 s in the console's report, %3 s in the simulator's account")
                               .arg(nth).arg(x.seconds).arg(y.seconds);
                // Connections folded in during a gap may have escaped the console, so a single gap
                // anywhere turns this check off for everyone.
                if (gaps.isEmpty() && x.folded != y.folded)
                    out << QStringLiteral("%1 took in %2 later connections in the console's report, %3 in the simulator's account")
                               .arg(nth).arg(x.folded).arg(y.folded);
            }
        }
        // Each talk stretch can be a second off, and the errors add up in the total: 4 stretches
        // and writings 10 s apart allow 14 s. The time apart is always added because the totals do
        // not show whether someone was still talking.
        const qint64 talkSlack = std::max(1, a.talkCount) + apart;
        if (std::abs(r.talkSeconds - a.talkSeconds) > talkSlack)
            out << QStringLiteral("%1 talked %2 s in the console's report, %3 s in the simulator's account (%4 stretches)")
                       .arg(name).arg(r.talkSeconds).arg(a.talkSeconds).arg(a.talkCount);
        if (r.floors != a.floors)
            out << QStringLiteral("%1 was given the floor %2 times in the console's report, %3 in the simulator's account")
                       .arg(name).arg(r.floors).arg(a.floors);
    }

    if (report.votes.size() != account.votes.size())
        out << QStringLiteral("the console's report has %1 vote rounds, the simulator's account %2")
                   .arg(report.votes.size()).arg(account.votes.size());
    // Stops at the shorter list. With 3 rounds against 2, the count is reported above and the
    // first two are still compared.
    for (qsizetype i = 0; i < std::min(report.votes.size(), account.votes.size()); ++i) {
        const QJsonObject x = report.votes[i].toObject(), y = account.votes[i].toObject();
        const QString round = QStringLiteral("vote %1 (\"%2\")").arg(i + 1).arg(y.value("question").toString());
        if (x.value("question").toString() != y.value("question").toString())
            out << QStringLiteral("%1: the console's report asks \"%2\"").arg(round, x.value("question").toString());
        const QJsonArray xa = x.value("answers").toArray(), ya = y.value("answers").toArray();
        if (xa.size() != ya.size()) {
            out << QStringLiteral("%1 has %2 answers in the console's report, %3 in the simulator's account")
                       .arg(round).arg(xa.size()).arg(ya.size());
            // The loop below uses one index for both answer lists, so it needs them equally long.
            // Only this round is given up.
            continue;
        }
        for (qsizetype k = 0; k < xa.size(); ++k) {
            const QJsonObject p = xa[k].toObject(), q = ya[k].toObject();
            // Labelled with the account's wording and counted from 1, so a differing text in the
            // report can be quoted against it.
            const QString answer = QStringLiteral("%1, answer %2 (\"%3\")").arg(round).arg(k + 1).arg(q.value("text").toString());
            if (p.value("text").toString() != q.value("text").toString())
                out << QStringLiteral("%1 reads \"%2\" in the console's report").arg(answer, p.value("text").toString());
            if (p.value("count").toInteger() != q.value("count").toInteger())
                out << QStringLiteral("%1 has %2 votes in the console's report, %3 in the simulator's account")
                           .arg(answer).arg(p.value("count").toInteger()).arg(q.value("count").toInteger());
        }
    }
    return out;
}

} // namespace ReportComparison

#pragma once
// The meeting's record on disk, written while the meeting runs, so that a console
// that stops in the second hour (closed, or ended by a fault) starts again with the
// first hour still there. One SQLite file per conference and meeting day in the
// console's data folder; a console that starts again for the same meeting (the same
// conference id and the same start on the bridge) goes on in the same file, and a new
// meeting of the same conference that day gets a file of its own beside it. The
// console never deletes or overwrites a record.
//
// The recorder tells it each change as an event with the wall time it stamped. An
// event costs the window's thread a copy into a queue and no disk access: flush()
// (once per drain slice, and by itself on a short timer) hands the queue to the
// store's own thread, which writes each batch in one transaction.
//
// A record that cannot be opened or written (damaged, held by another program, a
// folder that cannot be written, a full disk) is reported once by failed(), with a
// fresh record started beside it when that is possible; the file that failed is left
// as it was. The console goes on either way: events with nowhere to go are dropped.
#include "report/MeetingHistory.h"
#include "report/QuestionLog.h"
#include "report/VoteLog.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QThread;
struct MeetingStoreRow;

class MeetingStore : public QObject
{
    Q_OBJECT
public:
    // The wall clock (milliseconds since the epoch) and a clock that never jumps
    // (milliseconds from any origin); a test sets both.
    struct Clocks
    {
        std::function<qint64()> wallMs;
        std::function<qint64()> monoMs;
        static Clocks system();
    };

    explicit MeetingStore(const QString &folder, QObject *parent = nullptr);
    MeetingStore(const QString &folder, Clocks clocks, QObject *parent = nullptr);
    // Closes the record as close() does.
    ~MeetingStore() override;

    // Opens the record of this meeting, once per store: bridgeStart is the
    // conference's start as the bridge reports it ("" when unknown; two unknown starts
    // count as the same). The store's thread finds, reads or makes the file; opened()
    // or failed() tells how it went. Events told before this wait for it.
    void open(const QString &confId, const QString &bridgeStart, const QDate &day);
    // The record being written ("" before opened() and when there is none).
    const QString &file() const { return m_file; }

    // --- the events (wallMs: the moment as the recorder's clock read it) -------------
    void presenceOpened(QStringView partyId, QStringView name, int role, qint64 wallMs);
    void presenceClosed(QStringView partyId, qint64 wallMs);
    // The table was emptied: every presence stretch still open closes, in one row.
    void everyoneLeft(qint64 wallMs);
    void talkOpened(QStringView partyId, qint64 wallMs);
    void talkClosed(QStringView partyId, qint64 wallMs);
    void talkAllClosed(qint64 wallMs);
    void queueEvent(QuestionQueueEvent event, const QueuedQuestioner &who, qint64 wallMs);
    // The host gave the floor to this participant (an empty id: to nobody).
    void floorGiven(const QueuedQuestioner &who, qint64 wallMs);
    // A round of voting: round is the caller's number for it, which the counts and
    // the end name again. startSeen: wallMs is when it started; otherwise the console
    // found it running and its start is unknown.
    void voteRound(int round, const QString &question, const std::vector<VoteAnswer> &answers, bool startSeen,
                   qint64 wallMs);
    void voteEnded(int round, qint64 wallMs);
    void voteCounts(int round, bool final, int notVoted, const std::vector<VoteAnswer> &counts, qint64 wallMs);
    // The present count; a count equal to the last one written adds nothing.
    void presenceSample(int present, qint64 wallMs);
    // A stretch in which the console does not see the conference (a lost link to the
    // bridge). The store marks its own restarts: see MeetingHistory::gaps.
    void gapOpened(GapReason reason, qint64 wallMs);
    void gapClosed(GapReason reason, qint64 wallMs);
    // The record holds the meeting up to now: written every kAliveMs on its own, so a
    // console that ends without closing leaves a gap that starts at its last sign.
    void alive();

    // Hands the events queued so far to the store's thread; cheap when there are none.
    void flush();
    // Writes what is queued, marks the record closed (a later start of the console is
    // a restart, not a fault) and ends the store's thread; events after it are dropped.
    // Blocks until that batch is committed: at the console's end, not while it runs.
    void close();
    // For tests: flushes, blocks until the store's thread has committed everything
    // queued so far (or given up on it), and delivers the signals that led to.
    void waitFlushed();

    static QString fileName(const QString &confId, const QDate &day, int number = 1);

    static constexpr int kFlushMs = 250;
    static constexpr int kAliveMs = 5000;
    // A wall clock that moved this much more or less than the clock that never jumps
    // is recorded as a jump.
    static constexpr qint64 kClockJumpMs = 2000;

signals:
    // The record is open: restored holds what it held before (from an earlier start of
    // the console, with the gap since) or is null for a record begun now.
    void opened(const QString &file, std::shared_ptr<const MeetingHistory> restored);
    // Once for each record given up on: the error box's text, naming the file, and
    // whether the meeting is now recorded in a fresh file or not at all.
    void failed(const QString &message);
    // A batch is committed.
    void flushed();

private:
    struct Shared;
    class Writer;

    MeetingStoreRow &push(quint8 kind, qint64 wallMs);
    qint64 sessionMs(qint64 wallMs) const { return wallMs + m_sOffset; }
    void checkClock();
    void stopThread();

    QString m_folder;
    Clocks m_clocks;
    std::vector<MeetingStoreRow> m_pending;
    // The session's own time s = wall + m_sOffset, kept continuous across a jump of
    // the wall clock by anchoring it to the clock that never jumps.
    qint64 m_monoAnchor = 0, m_wallAnchor = 0, m_sAnchor = 0, m_sOffset = 0;
    int m_lastSample = -1;
    bool m_opened = false, m_closed = false;
    QString m_file;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
    QTimer m_flushTimer, m_aliveTimer;
};

#pragma once
// What the black header says about the watched conference: its name and the count
// label "n / size 명". The label follows the participant table's present count,
// told once when a drain slice ends, or once the burst of work that moved it returns
// to the event loop.
#include <QObject>
#include <QString>
#include <functional>

class PartyTable;

class ConferenceHeader : public QObject
{
    Q_OBJECT
public:
    explicit ConferenceHeader(PartyTable &table, QObject *parent = nullptr);

    const QString &confName() const { return m_confName; }
    const QString &confSize() const { return m_confSize; }
    // "12 / 50 명"; rebuilt when asked for after the count changed, not per changed row.
    const QString &qtyconf() const;
    // "대화 3 · 듣기 5 · 뮤직 1 · 대기 0 · 보류 0 · 종료 2": the lines by what they do.
    // Built when asked for or published, never per changed row: a burst of state
    // messages rebuilds it once.
    const QString &stateCounts() const;

    // The conference's attributes arrived: name, size, and the label with today's count.
    void setConference(const QString &name, const QString &size);

    // What the console is busy with before the conference shows ("" when nothing):
    // start-up's steps until the participant list arrives, a reconnection's countdown.
    const QString &activity() const { return m_activity; }
    void setActivity(const QString &text);

    // Long work the operator started and how far it got ("전체연결종료 45%"; "" when none).
    const QString &progress() const { return m_progress; }
    void setProgress(const QString &text);

    // While this holds (envelopes are being routed), label changes wait for flush();
    // otherwise for the event loop.
    void setDeferWhile(std::function<bool()> busy) { m_busy = std::move(busy); }
    void flush();

signals:
    void confNameChanged(const QString &name);
    void qtyconfChanged(const QString &text);
    void stateCountsChanged(const QString &text);
    void activityChanged(const QString &text);
    void progressChanged(const QString &text);

private:
    void presentCountChanged(int count);
    void setQtyconf(const QString &text);
    void publishStateCounts();
    void postPublish();

    const PartyTable &m_table;
    std::function<bool()> m_busy;
    QString m_confName, m_confSize, m_activity, m_progress, m_publishedCounts;
    mutable QString m_qtyconf;
    mutable bool m_qtyconfStale = false; // m_shownCount moved since the text was built
    mutable QString m_stateCounts;
    mutable bool m_countsDirty = false;
    bool m_publishPosted = false;
    bool m_dirty = false;
    int m_shownCount = -1;
};

#pragma once
// What long piece of work the console is doing for the operator right now (a group
// command sent to 100,000 participants, the attendance written), for the header's
// progress mark. Work that ends within 250 ms never shows: the mark is for work the
// operator would otherwise take for a frozen or forgotten command.
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class LongWork : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kShowAfterMs = 250;

    explicit LongWork(QObject *parent = nullptr);

    // Starts a piece of work; the returned number names it to progress() and end().
    int begin(const QString &label);
    // How far it got: the mark shows a percentage once total is known (> 0).
    void progress(int work, qint64 done, qint64 total);
    void end(int work);

    // "전체연결종료 45%"; several at once are joined; "" when nothing has run 250 ms yet.
    const QString &mark() const { return m_mark; }
    bool busy() const { return !m_works.empty(); }

signals:
    void markChanged(const QString &mark);

private:
    struct Work
    {
        int id;
        QString label;
        qint64 done = 0, total = 0;
        QElapsedTimer age;
    };
    void update();

    std::vector<Work> m_works;
    int m_nextId = 1;
    QString m_mark;
    QElapsedTimer m_lastShown; // the mark is redrawn at most every 100 ms
};

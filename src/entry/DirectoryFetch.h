#pragma once
// One GET to the directory web server at a time, asynchronous and bounded: a
// time-out for the whole answer and a limit on its size. Only a 2xx answer is one;
// a redirect is not followed but reported, so the address in the settings gets
// corrected instead of the console trusting wherever the server points. The answer
// or the cause of the failure, in Korean, arrives by signal; abort() ends a request
// without either.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

class DirectoryFetch : public QObject
{
    Q_OBJECT
public:
    explicit DirectoryFetch(QObject *parent = nullptr);
    ~DirectoryFetch() override;

    // Starts a request, ending the one before it quietly.
    void get(const QUrl &url, int timeoutMs, qint64 maxBytes);
    void abort();

    // The cause told when no answer came in time, in whole seconds.
    static QString timeoutCause(int timeoutMs);

signals:
    void finished(const QByteArray &body);
    void failed(const QString &cause);

private:
    void take();
    void fail(const QString &cause);
    void done();
    QNetworkReply *detach();
    bool refuseStatus(QNetworkReply &reply);
    QString causeOf(QNetworkReply &reply) const;
    QString tooLarge() const;

    QNetworkAccessManager m_nam;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    QString m_refused; // an address that is not a web server's, told on the next turn
    qint64 m_maxBytes = 0;
    int m_timeoutMs = 0;
};

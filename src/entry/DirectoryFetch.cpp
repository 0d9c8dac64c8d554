#include "DirectoryFetch.h"

#include "base/TextUtil.h"

#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <utility>

DirectoryFetch::DirectoryFetch(QObject *parent) : QObject(parent)
{
    m_nam.setProxy(QNetworkProxy::NoProxy);
    m_nam.setCookieJar(new QNetworkCookieJar(&m_nam));
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(timeoutCause(m_timeoutMs)); });
}

QString DirectoryFetch::timeoutCause(int timeoutMs)
{
    // Rounded to whole seconds, never "0초" for a short limit.
    return QStringLiteral("%1초 안에 응답이 오지 않았습니다").arg(std::max(1, (timeoutMs + 500) / 1000));
}

DirectoryFetch::~DirectoryFetch()
{
    abort();
}

void DirectoryFetch::get(const QUrl &url, int timeoutMs, qint64 maxBytes)
{
    abort();
    m_body.clear();
    m_maxBytes = maxBytes;
    m_timeoutMs = timeoutMs;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Told after the caller has returned, like every other answer.
        m_refused = QStringLiteral("서버 주소가 올바르지 않습니다");
        QTimer::singleShot(0, this, [this] {
            if (!m_refused.isEmpty()) emit failed(std::exchange(m_refused, {}));
        });
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // The answer is read as it comes; no compressed form whose unpacked size is unknown.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_nam.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A status that is not an answer ends the request before its body is read.
        if (refuseStatus(*m_reply)) return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes) fail(tooLarge());
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &DirectoryFetch::take);
    connect(m_reply, &QNetworkReply::finished, this, &DirectoryFetch::done);
    m_deadline.start(timeoutMs);
}

void DirectoryFetch::abort()
{
    m_refused.clear();
    if (QNetworkReply *reply = detach()) reply->abort();
}

QNetworkReply *DirectoryFetch::detach()
{
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
    }
    return reply;
}

QString DirectoryFetch::tooLarge() const
{
    return QStringLiteral("응답이 허용된 크기(%1바이트)를 넘었습니다").arg(m_maxBytes);
}

void DirectoryFetch::take()
{
    if (!m_reply) return;
    // What has arrived, up to one byte past the allowance: read(n) makes room for n
    // bytes before it reads, and the allowance is tens of megabytes.
    const qint64 room = m_maxBytes + 1 - m_body.size();
    m_body.append(m_reply->read(std::min(room, m_reply->bytesAvailable())));
    if (m_body.size() > m_maxBytes) fail(tooLarge());
}

void DirectoryFetch::fail(const QString &cause)
{
    m_body.clear();
    abort();
    emit failed(cause);
}

void DirectoryFetch::done()
{
    if (!m_reply) return;
    take();
    if (!m_reply) return; // the last bytes were too many
    if (refuseStatus(*m_reply)) return;
    QNetworkReply *reply = detach();
    if (reply->error() != QNetworkReply::NoError) {
        m_body.clear();
        emit failed(causeOf(*reply));
        return;
    }
    emit finished(std::exchange(m_body, {}));
}

namespace {
// The address a redirect names, as the server wrote it: shortened, and without
// control characters that would break the box's lines.
QString shownTarget(const QByteArray &location)
{
    QString target = TextUtil::controlsReplaced(QString::fromUtf8(location.left(300)).trimmed(), QLatin1Char(' '));
    if (target.size() > 200) target = target.left(200) + QStringLiteral("…");
    return target;
}
} // namespace

bool DirectoryFetch::refuseStatus(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return false;
    const int code = status.toInt();
    if (code >= 200 && code <= 299) return false;
    const QString target = shownTarget(reply.rawHeader("Location"));
    if (code >= 300 && code <= 399 && !target.isEmpty())
        fail(QStringLiteral("서버가 다른 주소로 안내했습니다 (HTTP %1, %2)")
                 .arg(QString::number(code), target));
    else
        fail(QStringLiteral("서버가 오류로 응답했습니다 (HTTP %1)").arg(code));
    return true;
}

QString DirectoryFetch::causeOf(QNetworkReply &reply) const
{
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("서버에 연결할 수 없습니다");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("서버 주소를 찾을 수 없습니다");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("응답이 끝나기 전에 연결이 끊겼습니다");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return QStringLiteral("서버가 응답하지 않습니다");
    default: return QStringLiteral("통신 오류 (%1)").arg(reply.errorString());
    }
}

#include "Settings.h"

#include "codec/TextUtil.h"

#include <QHostAddress>
#include <QSettings>

Settings::Settings(const QString &iniPath) : m_ini(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Settings::~Settings() = default;

QString Settings::defaultPath()
{
    return TextUtil::ExeFolder() + QStringLiteral("orvanta-console.ini");
}

QString Settings::path() const
{
    return m_ini->fileName();
}

QString Settings::opPhone() const
{
    return m_ini->value(QStringLiteral("WebConf/opPhone")).toString();
}

void Settings::setOpPhone(const QString &phone)
{
    m_ini->setValue(QStringLiteral("WebConf/opPhone"), phone);
    m_ini->sync();
}

QString Settings::bridgeHost() const
{
    const QString host = m_ini->value(QStringLiteral("Bridge/Host")).toString().trimmed();
    // Only a numeric IPv4 address is a valid bridge address; anything else falls back.
    QHostAddress address;
    if (host.isEmpty() || !address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return QStringLiteral("127.0.0.1");
    return host;
}

quint16 Settings::bridgePort() const
{
    bool ok = false;
    const int port = m_ini->value(QStringLiteral("Bridge/Port")).toString().trimmed().toInt(&ok);
    return (ok && port > 0 && port < 65536) ? quint16(port) : kDefaultBridgePort;
}

QString Settings::directoryUrl() const
{
    const QString url = m_ini->value(QStringLiteral("Directory/Url")).toString().trimmed();
    return url.isEmpty() ? QStringLiteral("http://127.0.0.1/") : url;
}

int Settings::directoryTimeoutMs() const
{
    bool ok = false;
    const int ms = m_ini->value(QStringLiteral("Directory/TimeoutMs")).toString().trimmed().toInt(&ok);
    return (ok && ms > 0) ? ms : 10000;
}

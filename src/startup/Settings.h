#pragma once
// The settings file beside the executable ("orvanta-console.ini"): the operator's
// phone and the deployment addresses of the bridge and the directory server.
#include <QString>
#include <memory>

class QSettings;

class Settings
{
public:
    static constexpr quint16 kDefaultBridgePort = 7100;

    explicit Settings(const QString &iniPath = defaultPath());
    ~Settings();

    static QString defaultPath(); // ExeFolder() + "orvanta-console.ini"
    QString path() const;

    QString opPhone() const;
    void setOpPhone(const QString &phone); // written exactly as typed

    QString bridgeHost() const;    // IPv4 text, default 127.0.0.1
    quint16 bridgePort() const;    // default 7100
    QString directoryUrl() const;  // default http://127.0.0.1/
    int directoryTimeoutMs() const; // [Directory] TimeoutMs, default 10000

private:
    std::unique_ptr<QSettings> m_ini;
};

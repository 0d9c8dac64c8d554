#pragma once
// The settings file ("orvanta-console.ini", beside the executable or in the user's
// configuration folder): the operator's phone and the deployment addresses of the
// bridge and the directory server.
#include <QString>
#include <QStringList>
#include <memory>

class IniFile;

class Settings
{
public:
    static constexpr quint16 kDefaultBridgePort = 7100;

    explicit Settings(const QString &iniPath = defaultPath());
    ~Settings();

    // Beside the executable when there is one there, else the user's configuration folder.
    static QString defaultPath();
    QString path() const;

    QString opPhone() const;
    // Written exactly as typed; the file's other lines and comments stay.
    void setOpPhone(const QString &phone);

    QString bridgeHost() const;    // IPv4 text, default 127.0.0.1
    quint16 bridgePort() const;    // default 7100
    QString directoryUrl() const;  // default http://127.0.0.1/
    int directoryTimeoutMs() const; // [Directory] TimeoutMs, default 10000
    bool reconnect() const;         // [Bridge] Reconnect, default on; "0" turns it off

    // Values present but unusable, each with the default used instead, for the log:
    // a deployment mistake must be visible, not silently replaced.
    QStringList problems() const;

private:
    std::unique_ptr<IniFile> m_ini;
};

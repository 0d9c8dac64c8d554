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
    // Why a typed phone cannot be kept (a line break or another control character);
    // empty when it can.
    static QString phoneRefusal(const QString &phone);
    // Written exactly as typed; the file's other lines and comments stay. Returns an
    // empty text when written, else the error box's text (the refusal above, or the
    // file that could not be written, which then stays as it was).
    QString setOpPhone(const QString &phone);

    QString bridgeHost() const;    // IPv4 text, default 127.0.0.1
    quint16 bridgePort() const;    // default 7100
    QString directoryUrl() const;  // default http://127.0.0.1/
    int directoryTimeoutMs() const; // [Directory] TimeoutMs, default 10000
    bool reconnect() const;         // [Bridge] Reconnect, default on; "0" turns it off
    // [Bridge] SilenceTimeoutMs, default 30000; 0 turns it off. Any other value is kept
    // between twice the bridge's keep-alive interval and an hour.
    int silenceTimeoutMs() const;

    // Values present but unusable, each with the default used instead, and lines that
    // cannot be read, for the log: a deployment mistake must be visible, not silently
    // replaced.
    QStringList problems() const;
    // The one of those the operator must see at start-up, where delivered builds show
    // no log: a line that starts like a section's name but is none, so that the values
    // under it are not used. Empty when there is none.
    QString startupError() const;

private:
    std::unique_ptr<IniFile> m_ini;
};

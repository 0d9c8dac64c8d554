/*
 * Turns the text of the settings file into usable values, putting a default or a limit in place of
 * what cannot be used. The getters read through m_ini at each call and say nothing of a fallback;
 * problems() runs the same checks again and words the reasons as messages. silenceOf() serves both
 * sides, so the silence used and the one reported agree. The host and directory timeout defaults
 * are written out in both places and must be changed together. Broken section headers are also
 * picked out by startupError().
 */
#include "Settings.h"

#include "base/ConsoleFolders.h"
#include "base/TextUtil.h"
#include "startup/IniFile.h"
#include "wire/FrameCodec.h"

#include <QDir>
#include <QHostAddress>

#include <algorithm>

namespace {
// setAddress() parses numeric addresses and looks up no names, so "localhost" fails. It accepts
// IPv6 too, so the protocol test is what turns "::1" away.
bool usableHost(const QString &host)
{
    QHostAddress address;
    return address.setAddress(host) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

int positiveInt(const QString &text, int upTo, bool &ok)
{
    // A failed conversion yields 0, but a number out of range comes back as it was: "70000" with a
    // limit of 65535 returns 70000 with ok false. Callers must test ok before they use the result.
    const int n = text.toInt(&ok);
    ok = ok && n > 0 && n <= upTo;
    return n;
}

constexpr int kDefaultSilenceTimeoutMs = 30000;

// A file of many lines that cannot be read names the first few, and counts the rest.
constexpr size_t kNamedLines = 10;

// A line of the file as a message quotes it: short, and on one line.
QString quotedLine(const QString &text)
{
    // The limit leaves out the ellipsis, so a shortened quote is 61 characters long.
    constexpr qsizetype kShown = 60;
    const QString shown = TextUtil::controlsReplaced(text.trimmed(), QLatin1Char('?'));
    return shown.size() > kShown ? shown.left(kShown) + QChar(0x2026) : shown;
}

QString brokenHeaderText(const IniFile::Unreadable &line)
{
    return QStringLiteral("설정 파일의 %1번째 줄 \"%2\"을(를) 섹션 이름으로 읽을 수 없어, 다음 섹션까지의 설정 대신 "
                          "기본값을 사용합니다.")
        .arg(line.number)
        .arg(quotedLine(line.text));
}

// A silence shorter than two of the bridge's keep-alives drops a healthy idle link;
// one longer than an hour leaves a dead link unnoticed for most of a meeting.
constexpr int kShortestSilenceMs = std::max(2 * FrameCodec::kKeepAliveIntervalMs, 5000);
constexpr int kLongestSilenceMs = 3600000;

// [Bridge] SilenceTimeoutMs as used, and what the text it was read from was.
struct Silence
{
    enum class Read { Fine, Unusable, TooShort, TooLong };
    int ms;
    Read read;
};

// Text that is no number, or is negative, gives the default; a number outside the limits is moved
// to the nearer one. So "abc" and "-5" give 30000 as Unusable, "7200000" gives 3600000 as TooLong,
// and empty text gives 30000 without complaint.
Silence silenceOf(const QString &text)
{
    if (text.isEmpty()) return {kDefaultSilenceTimeoutMs, Silence::Read::Fine};
    bool ok = false;
    const qlonglong ms = text.toLongLong(&ok);
    // More digits than any integer holds are a time longer than any.
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if ((!ok && !digits) || (ok && ms < 0)) return {kDefaultSilenceTimeoutMs, Silence::Read::Unusable};
    // Tested before the lower limit, which would otherwise raise 0 to kShortestSilenceMs and take
    // away the way to switch the timeout off.
    if (ok && ms == 0) return {0, Silence::Read::Fine}; // never
    // A failed conversion that gets this far is all digits, so it can only have overflowed.
    if (!ok || ms > kLongestSilenceMs) return {kLongestSilenceMs, Silence::Read::TooLong};
    if (ms < kShortestSilenceMs) return {kShortestSilenceMs, Silence::Read::TooShort};
    return {int(ms), Silence::Read::Fine};
}
} // namespace

Settings::Settings(const QString &iniPath) : m_ini(std::make_unique<IniFile>(iniPath)) {}

// Defined here because deleting through the unique_ptr needs IniFile to be a complete type.
Settings::~Settings() = default;

QString Settings::defaultPath()
{
    return ConsoleFolders::settingsFile();
}

QString Settings::path() const
{
    return m_ini->path();
}

QString Settings::opPhone() const
{
    return m_ini->value(QStringLiteral("WebConf"), QStringLiteral("opPhone"));
}

QString Settings::phoneRefusal(const QString &phone)
{
    if (TextUtil::firstControl(phone) < 0) return {};
    return QStringLiteral("관리자전화번호에 줄바꿈이나 제어 문자는 사용할 수 없습니다.");
}

QString Settings::setOpPhone(const QString &phone)
{
    const QString refusal = phoneRefusal(phone);
    // A refused number is not written; otherwise the caller gets whatever message setValue()
    // returns.
    if (!refusal.isEmpty()) return refusal;
    return m_ini->setValue(QStringLiteral("WebConf"), QStringLiteral("opPhone"), phone);
}

QString Settings::bridgeHost() const
{
    // Only a numeric IPv4 address is a valid bridge address; anything else falls back.
    const QString host = m_ini->value(QStringLiteral("Bridge"), QStringLiteral("Host"));
    return usableHost(host) ? host : QStringLiteral("127.0.0.1");
}

quint16 Settings::bridgePort() const
{
    bool ok = false;
    const int port = positiveInt(m_ini->value(QStringLiteral("Bridge"), QStringLiteral("Port")), 65535, ok);
    // "0", "70000" and "abc" all end at the default port; ok also guarantees that the cast loses
    // nothing.
    return ok ? quint16(port) : kDefaultBridgePort;
}

QString Settings::directoryUrl() const
{
    const QString url = m_ini->value(QStringLiteral("Directory"), QStringLiteral("Url"));
    return url.isEmpty() ? QStringLiteral("http://127.0.0.1/") : url;
}

int Settings::directoryTimeoutMs() const
{
    bool ok = false;
    const int ms = positiveInt(m_ini->value(QStringLiteral("Directory"), QStringLiteral("TimeoutMs")), 3600000, ok);
    return ok ? ms : 10000;
}

bool Settings::reconnect() const
{
    // Only the exact text "0" switches reconnecting off; "false" or "no" leaves it on.
    return m_ini->value(QStringLiteral("Bridge"), QStringLiteral("Reconnect")) != QLatin1String("0");
}

int Settings::silenceTimeoutMs() const
{
    return silenceOf(m_ini->value(QStringLiteral("Bridge"), QStringLiteral("SilenceTimeoutMs"))).ms;
}

QStringList Settings::problems() const
{
    // An empty value takes its default without a message; only text that was written and could not
    // be used as it stands is reported.
    QStringList out;
    const QString host = m_ini->value(QStringLiteral("Bridge"), QStringLiteral("Host"));
    if (!host.isEmpty() && !usableHost(host))
        out << QStringLiteral("설정 파일의 [Bridge] Host 값 \"%1\"은(는) IPv4 주소가 아니어서 127.0.0.1을 사용합니다.")
                   .arg(host);
    const QString port = m_ini->value(QStringLiteral("Bridge"), QStringLiteral("Port"));
    bool ok = false;
    positiveInt(port, 65535, ok);
    if (!port.isEmpty() && !ok)
        out << QStringLiteral("설정 파일의 [Bridge] Port 값 \"%1\"을(를) 쓸 수 없어 %2을(를) 사용합니다.")
                   .arg(port)
                   .arg(kDefaultBridgePort);
    const QString timeout = m_ini->value(QStringLiteral("Directory"), QStringLiteral("TimeoutMs"));
    // Each positiveInt() call sets ok afresh, so the port's result does not carry over to the
    // timeout.
    positiveInt(timeout, 3600000, ok);
    if (!timeout.isEmpty() && !ok)
        out << QStringLiteral("설정 파일의 [Directory] TimeoutMs 값 \"%1\"을(를) 쓸 수 없어 10000을 사용합니다.").arg(timeout);
    const QString silence = m_ini->value(QStringLiteral("Bridge"), QStringLiteral("SilenceTimeoutMs"));
    const Silence used = silenceOf(silence);
    switch (used.read) {
    case Silence::Read::Fine: break;
    case Silence::Read::Unusable:
        // Both texts go into one arg() call, so a "%2" typed in the file is quoted as it stands
        // and not filled in.
        out << QStringLiteral("설정 파일의 [Bridge] SilenceTimeoutMs 값 \"%1\"을(를) 쓸 수 없어 %2을(를) 사용합니다.")
                   .arg(quotedLine(silence), QString::number(used.ms));
        break;
    case Silence::Read::TooShort:
        out << QStringLiteral("설정 파일의 [Bridge] SilenceTimeoutMs 값 \"%1\"은(는) 너무 짧아 %2을(를) 사용합니다.")
                   .arg(quotedLine(silence), QString::number(used.ms));
        break;
    case Silence::Read::TooLong:
        out << QStringLiteral("설정 파일의 [Bridge] SilenceTimeoutMs 값 \"%1\"은(는) 너무 길어 %2을(를) 사용합니다.")
                   .arg(quotedLine(silence), QString::number(used.ms));
        break;
    }
    const std::vector<IniFile::Unreadable> lines = m_ini->unreadableLines();
    // With 13 unreadable lines, ten are named here and the closing message counts the other 3.
    for (size_t i = 0; i < lines.size() && i < kNamedLines; ++i) {
        if (lines[i].section)
            out << brokenHeaderText(lines[i]);
        else
            out << QStringLiteral("설정 파일의 %1번째 줄 \"%2\"을(를) 읽을 수 없어 무시합니다.")
                       .arg(lines[i].number)
                       .arg(quotedLine(lines[i].text));
    }
    if (lines.size() > kNamedLines)
        out << QStringLiteral("설정 파일에 읽을 수 없는 줄이 %1개 더 있습니다.").arg(lines.size() - kNamedLines);
    return out;
}

QString Settings::startupError() const
{
    std::vector<IniFile::Unreadable> headers = m_ini->unreadableLines();
    // Keeps the broken section headers only, since each costs every setting up to the next
    // section; other unreadable lines are left to problems().
    std::erase_if(headers, [](const IniFile::Unreadable &line) { return !line.section; });
    if (headers.empty()) return {};
    QString text = brokenHeaderText(headers.front());
    // The first header is already quoted, so three broken ones are counted as 2 more.
    if (headers.size() > 1)
        text += QStringLiteral("\r섹션 이름으로 읽을 수 없는 줄이 %1개 더 있습니다.").arg(headers.size() - 1);
    return text + QStringLiteral("\r설정 파일: ") + QDir::toNativeSeparators(m_ini->path());
}

#include "IniFile.h"

#include "base/Cp949.h"
#include "base/SafeFileWrite.h"
#include "base/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// A line that starts with "[": "[Name]", blanks and a comment after it allowed, gives
// Name; anything else starting so is broken. Other lines give a null name.
struct Header
{
    QString name;
    bool broken = false;
};

Header headerOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return {QString(), true};
    const QString name = t.mid(1, close - 1).trimmed();
    const QString after = t.mid(close + 1).trimmed();
    // An editor's note after the name ("[Bridge]  ; the bridge control server") is a
    // comment like any other.
    if (name.isEmpty() || !(after.isEmpty() || isComment(after))) return {QString(), true};
    return {name, false};
}

bool isKeyLine(const QString &line, const QString &key, qsizetype &equals)
{
    if (isComment(line.trimmed())) return false;
    equals = line.indexOf(QLatin1Char('='));
    return equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

// A value's text and where a trailing "; comment" starts. A value that starts with a
// quote runs to the last quote followed by nothing but blanks or a comment, so quotes
// and ";" inside it are kept; any other value ends at its first ";".
struct ValueSpan
{
    QString text;
    qsizetype commentAt; // in the text after "=", or its length
};

ValueSpan valueOf(const QString &rest)
{
    const QString lead = rest.trimmed();
    if (lead.startsWith(QLatin1Char('"'))) {
        const qsizetype open = rest.indexOf(QLatin1Char('"'));
        for (qsizetype close = rest.size() - 1; close > open; --close) {
            if (rest[close] != QLatin1Char('"')) continue;
            const QString after = rest.mid(close + 1).trimmed();
            if (after.isEmpty() || after.startsWith(QLatin1Char(';'))) {
                const qsizetype comment = after.isEmpty() ? rest.size() : rest.indexOf(QLatin1Char(';'), close + 1);
                return {rest.mid(open + 1, close - open - 1), comment};
            }
        }
    }
    qsizetype comment = rest.indexOf(QLatin1Char(';'));
    if (comment < 0) comment = rest.size();
    return {rest.left(comment).trimmed(), comment};
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    load();
}

QString IniFile::decode(QByteArrayView bytes) const
{
    return m_cp949 ? Cp949::decode(bytes) : QString::fromUtf8(bytes);
}

QByteArray IniFile::encode(const QString &text) const
{
    return m_cp949 ? Cp949::encode(text) : text.toUtf8();
}

QString IniFile::load()
{
    m_lines.clear();
    m_cp949 = false;
    m_newLineEnd = "\n";
    QFile file(m_path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("설정 파일을 읽을 수 없습니다: %1 (%2)")
            .arg(QDir::toNativeSeparators(m_path), file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("설정 파일을 읽을 수 없습니다: %1 (%2)")
            .arg(QDir::toNativeSeparators(m_path), file.errorString());
    // A file written by an editor on the operator's PC may be CP949: read and written
    // back as such, so its Korean comments keep their bytes.
    m_cp949 = !QByteArrayView(bytes).isValidUtf8();
    // CR LF, LF and a lone CR (an old editor's) each end a line; neither byte occurs
    // inside a CP949 character.
    qsizetype crlf = 0, lf = 0, cr = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        Line line;
        line.bytes = bytes.sliced(start, end - start);
        qsizetype next = end;
        if (end < bytes.size()) {
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
                line.end = "\r\n";
                ++crlf;
            } else if (bytes[end] == '\r') {
                line.end = "\r";
                ++cr;
            } else {
                line.end = "\n";
                ++lf;
            }
            next = end + line.end.size();
        }
        line.text = decode(line.bytes);
        // A byte-order mark is no part of the first section's name.
        if (m_lines.empty() && line.text.startsWith(QChar(0xFEFF))) line.text.remove(0, 1);
        m_lines.push_back(std::move(line));
        start = next;
    }
    // Lines the console adds end as most of the file's lines do.
    if (crlf > 0 && crlf >= lf && crlf >= cr)
        m_newLineEnd = "\r\n";
    else if (cr > lf)
        m_newLineEnd = "\r";
    return {};
}

std::vector<IniFile::Unreadable> IniFile::unreadableLines() const
{
    std::vector<Unreadable> out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i].text;
        const Header header = headerOf(line);
        if (header.broken) {
            out.push_back({int(i + 1), line, true});
            continue;
        }
        const QString t = line.trimmed();
        if (!header.name.isNull() || t.isEmpty() || isComment(t)) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.left(eq).trimmed().isEmpty()) continue;
        out.push_back({int(i + 1), line, false});
    }
    return out;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    QString current;
    for (const Line &l : m_lines) {
        const QString &line = l.text;
        const Header header = headerOf(line);
        if (header.broken || !header.name.isNull()) {
            // Under a broken header a key belongs to no section: taken for the section
            // above, a value meant for another would be used.
            current = header.name;
            continue;
        }
        qsizetype eq;
        if (current.isNull() || current.compare(section, Qt::CaseInsensitive) != 0 ||
            !isKeyLine(line, key, eq))
            continue;
        const QString v = valueOf(line.mid(eq + 1)).text;
        return v.isNull() ? QStringLiteral("") : v;
    }
    return {};
}

QString IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A line break would start lines of its own: "[Bridge]" in a pasted phone moves
    // the console to another bridge on its next start.
    if (TextUtil::firstControl(value) >= 0 || TextUtil::firstControl(key) >= 0 || TextUtil::firstControl(section) >= 0)
        return QStringLiteral("설정 값에 줄바꿈이나 제어 문자는 사용할 수 없습니다: [%1] %2").arg(section, key);
    // Another program may have changed the file meanwhile; one that cannot be read is
    // not replaced by the few lines the console knows.
    const QString unreadable = load();
    if (!unreadable.isEmpty()) return unreadable;
    // Blanks at either end, a ";" or a quote survive only inside quotes; the reader takes them off.
    const bool quote = value != value.trimmed() || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'));
    const QString written = quote ? QLatin1Char('"') + value + QLatin1Char('"') : value;
    if (decode(encode(written)) != written)
        return QStringLiteral("설정 파일의 문자 코드로 쓸 수 없는 문자가 있습니다: [%1] %2").arg(section, key);
    auto lineOf = [this](const QString &text, const QByteArray &end) { return Line{encode(text), end, text}; };
    qsizetype sectionEnd = -1; // the line after the section's last non-blank line
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const QString &line = m_lines[size_t(i)].text;
        const Header header = headerOf(line);
        if (header.broken || !header.name.isNull()) {
            inSection = !header.name.isNull() && header.name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (!line.trimmed().isEmpty()) sectionEnd = i + 1;
        qsizetype eq;
        if (!isKeyLine(line, key, eq)) continue;
        const QString rest = line.mid(eq + 1);
        const qsizetype comment = valueOf(rest).commentAt;
        QString kept;
        if (comment < rest.size()) {
            // Keep the comment where it stood, one blank after the value at least.
            const QString old = rest.left(comment);
            const qsizetype width = std::max<qsizetype>(old.size(), written.size() + 1);
            kept = QString(width - written.size(), QLatin1Char(' ')) + rest.mid(comment);
            // A quote in the comment can make a quoted value read on into it: the
            // value matters more than the comment, which then goes.
            if (valueOf(written + kept).text != value) kept.clear();
        }
        // Only this line is encoded anew; a byte-order mark at the file's start stays.
        const QByteArray mark = i == 0 && m_lines[0].bytes.startsWith("\xEF\xBB\xBF") && !m_cp949
                                    ? QByteArray("\xEF\xBB\xBF")
                                    : QByteArray();
        Line changed = lineOf(line.left(eq + 1) + written + kept, m_lines[size_t(i)].end);
        changed.bytes.prepend(mark);
        m_lines[size_t(i)] = std::move(changed);
        sectionEnd = -2; // written
        break;
    }
    const QString entry = key + QLatin1Char('=') + written;
    // A last line without its line end gets one before anything follows it.
    auto endLastLine = [this] {
        if (!m_lines.empty() && m_lines.back().end.isEmpty()) m_lines.back().end = m_newLineEnd;
    };
    if (sectionEnd >= 0) {
        if (sectionEnd == qsizetype(m_lines.size())) endLastLine();
        m_lines.insert(m_lines.begin() + sectionEnd, lineOf(entry, m_newLineEnd));
    } else if (sectionEnd == -1) {
        endLastLine();
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) m_lines.push_back(lineOf({}, m_newLineEnd));
        m_lines.push_back(lineOf(QLatin1Char('[') + section + QLatin1Char(']'), m_newLineEnd));
        m_lines.push_back(lineOf(entry, m_newLineEnd));
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) // a user's configuration folder may not exist yet
        return QStringLiteral("폴더를 만들 수 없습니다: ") + QDir::toNativeSeparators(folder);
    QByteArray bytes;
    for (const Line &l : m_lines) bytes += l.bytes + l.end;
    return SafeFileWrite::replaceWhole(m_path, bytes);
}

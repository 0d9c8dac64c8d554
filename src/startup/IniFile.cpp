#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// "[Name]" gives Name; anything else a null string.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return {};
    return t.mid(1, t.size() - 2).trimmed();
}

bool isKeyLine(const QString &line, const QString &key, qsizetype &equals)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return false;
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

void IniFile::load()
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(file.readAll());
    m_crlf = text.contains(QStringLiteral("\r\n"));
    m_lines = text.split(QLatin1Char('\n'));
    for (QString &l : m_lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
}

QString IniFile::value(const QString &section, const QString &key) const
{
    QString current;
    for (const QString &line : m_lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            current = s;
            continue;
        }
        qsizetype eq;
        if (current.compare(section, Qt::CaseInsensitive) != 0 || !isKeyLine(line, key, eq)) continue;
        const QString v = valueOf(line.mid(eq + 1)).text;
        return v.isNull() ? QStringLiteral("") : v;
    }
    return {};
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    load(); // another program may have changed the file meanwhile
    // Blanks at either end, a ";" or a quote survive only inside quotes; the reader takes them off.
    const bool quote = value != value.trimmed() || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'));
    const QString written = quote ? QLatin1Char('"') + value + QLatin1Char('"') : value;
    QString current;
    qsizetype sectionEnd = -1; // the line after the section's last non-blank line
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString s = sectionOf(m_lines[i]);
        if (!s.isNull()) {
            current = s;
            inSection = current.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (!m_lines[i].trimmed().isEmpty()) sectionEnd = i + 1;
        qsizetype eq;
        if (!isKeyLine(m_lines[i], key, eq)) continue;
        const QString rest = m_lines[i].mid(eq + 1);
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
        m_lines[i] = m_lines[i].left(eq + 1) + written + kept;
        sectionEnd = -2; // written
        break;
    }
    const QString entry = key + QLatin1Char('=') + written;
    if (sectionEnd >= 0) {
        m_lines.insert(sectionEnd, entry);
    } else if (sectionEnd == -1) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(entry);
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath()); // a user's configuration folder may not exist yet
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    file.write((m_lines.join(eol) + eol).toUtf8());
    return file.commit();
}

#include "LogPane.h"

#include "codec/Cp949.h"
#include "codec/ConsoleError.h"

#include <QFile>

void LogPane::Display(const QString &text)
{
    if (!m_enabled) return;
    if (m_lines.size() > 200) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + 50);
        emit trimmedFront(50);
    }
    m_lines.append(text);
    emit appended(text);
}

void LogPane::saveTo(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ConsoleError::inOut(file.errorString() + QStringLiteral(": ") + path);
    for (const QString &line : m_lines) {
        QByteArray bytes = Cp949::encode(line);
        bytes.append("\r\n");
        file.write(bytes);
    }
}

/*
 * Holds a bounded list of diagnostic lines and saves it as CP949 text.
 */
#include "LogPane.h"

#include "base/Cp949.h"
#include "base/ConsoleError.h"
#include "base/SafeFileWrite.h"

void LogPane::show(const QString &text)
{
    if (!m_enabled) return;
    // Tested before the append: at 201 lines the oldest 50 go, and the new line makes 152.
    if (m_lines.size() > 200) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + 50);
        emit trimmedFront(50);
    }
    m_lines.append(text);
    emit appended(text);
}

void LogPane::saveTo(const QString &path) const
{
    QByteArray bytes;
    for (const QString &line : m_lines) {
        bytes += Cp949::encode(line);
        bytes += "\r\n";
    }
    const QString failed = SafeFileWrite::replaceWhole(path, bytes);
    if (!failed.isEmpty()) throw ConsoleError::inOut(failed);
}

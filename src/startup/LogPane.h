#pragma once
// The lines of the log pane. Only diagnostic mode adds lines; the pane keeps at
// most 201, dropping the oldest 50 when a line would make it longer.
#include <QObject>
#include <QStringList>

class LogPane : public QObject
{
    Q_OBJECT
public:
    explicit LogPane(bool diagnostic, QObject *parent = nullptr) : QObject(parent), m_enabled(diagnostic) {}

    bool enabled() const { return m_enabled; }
    void show(const QString &text);
    const QStringList &lines() const { return m_lines; }

    // Writes every line to the file, replacing it whole; throws ConsoleError (in/out)
    // naming the file when it cannot be written.
    void saveTo(const QString &path) const;

signals:
    void trimmedFront(int count); // the oldest lines were removed
    void appended(const QString &line);

private:
    bool m_enabled;
    QStringList m_lines;
};

#pragma once
// The settings file as text: values are read whole (a comma is part of a phone
// number, not a list separator), and a written value replaces just its own line,
// so the operator's other lines and comments stay as they were.
#include <QString>
#include <QStringList>

class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The trimmed value of section/key, without a trailing "; comment" or quotes;
    // a null string when the file has no such key.
    QString value(const QString &section, const QString &key) const;

    // Writes section/key=value: in place on its line (keeping a comment after it),
    // else at the end of its section, else in a new section at the end of the file.
    // Returns false when the file cannot be written.
    bool setValue(const QString &section, const QString &key, const QString &value);

private:
    void load();
    QString m_path;
    QStringList m_lines;
    bool m_crlf = false;
};

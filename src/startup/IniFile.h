#pragma once
// The settings file as text: values are read whole (a comma is part of a phone
// number, not a list separator), and a written value replaces just its own line,
// so the operator's other lines and comments stay as they were, byte for byte, in
// the file's own encoding (UTF-8, or CP949 when the file is not valid UTF-8).
#include <QByteArray>
#include <QString>
#include <vector>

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
    // Returns an empty text when written, else the error box's text: a value with a
    // line break or another control character is refused (it would add lines to the
    // file), as is one the file's encoding cannot hold; a file that cannot be read or
    // written is named, and stays as it was.
    QString setValue(const QString &section, const QString &key, const QString &value);

    // A line that is neither blank, a comment, a section's name nor key=value. One
    // that starts like a section's name but is none hides the values under it (they
    // belong to no section until the next one), which the operator must be told.
    struct Unreadable
    {
        int number;   // from 1
        QString text; // as read, without its line end
        bool section; // it starts with "["
    };
    std::vector<Unreadable> unreadableLines() const;

private:
    struct Line
    {
        QByteArray bytes; // as in the file, without its line end
        QByteArray end;   // "\r\n", "\n", "\r", or nothing on a last line without one
        QString text;
    };
    QString load();
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(const QString &text) const;

    QString m_path;
    std::vector<Line> m_lines;
    bool m_cp949 = false;
    QByteArray m_newLineEnd = "\n"; // for lines the console adds: the file's most common line end
};

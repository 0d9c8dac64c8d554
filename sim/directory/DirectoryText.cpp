/*
 * Writes a directory's groups or people as text lines into one string and encodes that string once
 * at the end, taking the people one at a time from person().
 */
#include "directory/DirectoryText.h"

#include "base/Cp949.h"
#include "directory/Directory.h"

#include <initializer_list>

namespace sim::DirectoryText {

namespace {

void appendLine(QString &out, std::initializer_list<QString> columns)
{
    // Columns go out unescaped, so a "|" inside one appears as it is; "1" and an empty column give
    // "1||" and the line end.
    for (const QString &c : columns) {
        out += c;
        out += QLatin1Char('|');
    }
    out += QLatin1String("\r\n");
}

} // namespace

QByteArray groups(const Directory &directory)
{
    QString text;
    for (const DirectoryGroup &g : directory.groups) appendLine(text, {QString::number(g.number), g.name});
    return Cp949::encode(text);
}

QByteArray people(const Directory &directory)
{
    QString text;
    for (qsizetype i = 0; i < directory.size(); ++i) {
        const DirectoryPerson p = directory.person(i);
        appendLine(text, {QString::number(p.group), QString::number(p.number), p.groupName, p.name, p.phone, p.note1,
                          p.note2, p.note3, p.note4});
    }
    // One conversion for the whole body: a hundred thousand lines convert in one go.
    return Cp949::encode(text);
}

} // namespace sim::DirectoryText

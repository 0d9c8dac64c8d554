#pragma once
// The two answers of the directory web server as the console reads them: one line per
// record, CR LF at its end, every column followed by "|" (so that an empty last column
// is still a column), the whole in CP949.
#include <QByteArray>

namespace sim {

class Directory;

namespace DirectoryText {

// "group number|group name|"
QByteArray groups(const Directory &directory);
// "pin_grp|no_name|nm_grp|sname|sphone|note1|note2|note3|note4|"
QByteArray people(const Directory &directory);

} // namespace DirectoryText

} // namespace sim

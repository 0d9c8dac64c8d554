#pragma once
// Where .vote files live, and which titles may name one. One function decides the
// folder for saving and for the chooser alike.
#include <QString>
#include <QStringList>

namespace VoteFolder {

// The program's folder when a file can be created there, else the application's
// data folder (created if need be). Ends with a separator.
QString path();
// The same decision for a given preferred folder (tests).
QString choose(const QString &preferred);

// Every ordinary *.vote file of the folder (no folders, no hidden files), names
// without the folder, in the order the listing returns them.
QStringList list(const QString &folder);

// Why a title cannot name a file in the folder; empty when it can. A title is
// used trimmed; blanks only, a path separator, "..", a leading "." (a hidden file
// the chooser would never list) or a control character refuse it.
QString titleRefusal(const QString &title);
QString fileFor(const QString &folder, const QString &title);

// A file name from the chooser: a plain name inside the folder, never a path.
bool isPlainName(const QString &name);

} // namespace VoteFolder

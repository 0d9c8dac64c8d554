#pragma once
// The .vote file: the question on line 1, answers 1 to 9 on lines 2 to 10, each
// answer followed by one blank; CP949, every line ending with CR LF.
#include "vote/VoteForm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace VoteFile {

constexpr qsizetype kLines = 1 + VoteForm::kSlots;
// More than any file the dialog writes; a larger file is read only this far.
constexpr qsizetype kReadLimit = 64 * 1024;

QByteArray encode(const VoteForm &form);
// At most the first ten lines, split at CR LF, lone CR and lone LF; a break at the
// very end adds no empty line.
QStringList lines(QByteArrayView bytes);
// The form with the file's lines placed: line 1 into the question, the next ones
// into answers 1, 2, ... in turn. Fields the file has no line for keep their text.
VoteForm apply(const QStringList &lines, VoteForm form);

// Replaces the file whole (never half-written); throws ConsoleError (in/out).
void write(const QString &path, const VoteForm &form);
// Throws ConsoleError (in/out) when the file cannot be read.
VoteForm read(const QString &path, const VoteForm &current);

} // namespace VoteFile

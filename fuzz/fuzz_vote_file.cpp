// The .vote file loader on arbitrary bytes: whatever a file holds, it is read into
// at most ten lines without line breaks, within the edits' limits, and a form read
// from it is written back and read again as the dialog would show it.
// A ConsoleError is how the loader refuses a file; anything else is a finding.
#include "FuzzChecks.h"
#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "vote/VoteFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using Fuzz::check;
using Fuzz::fail;

bool sameForm(const VoteForm &a, const VoteForm &b)
{
    return a.question == b.question && a.answers == b.answers;
}

void checkLimits(const VoteForm &f)
{
    check(f.question.size() <= VoteForm::kQuestionMax, "question longer than its edit allows");
    for (const QString &a : f.answers) check(a.size() <= VoteForm::kAnswerMax, "answer longer than its edit allows");
}

// What the file's CP949 form gives back for a text.
QString throughCodePage(const QString &text)
{
    return Cp949::decode(Cp949::encode(VoteForm::oneLine(text)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    Fuzz::startQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QStringList lines = VoteFile::lines(bytes);
    check(lines.size() <= VoteFile::kLines, "more lines than a vote file has");
    for (const QString &l : lines)
        check(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')), "a line keeps a line break");

    // Fields the file has no line for keep what the dialog held.
    VoteForm current;
    current.question = QStringLiteral("이전 질문");
    for (int i = 0; i < VoteForm::kSlots; ++i) current.answers[size_t(i)] = QString::number(i + 1);

    const QString path = Fuzz::memoryFolder().filePath(QStringLiteral("input.vote"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) fail("cannot write the input file");
    }
    VoteForm read;
    try {
        read = VoteFile::read(path, current);
    } catch (const ConsoleError &) {
        return 0;
    }
    checkLimits(read);
    check(sameForm(read, VoteFile::apply(VoteFile::lines(QByteArrayView(bytes).first(std::min(bytes.size(), VoteFile::kReadLimit))), current)),
          "the file read differs from its bytes' lines");
    for (qsizetype i = lines.size(); i < VoteFile::kLines; ++i)
        check(i == 0 ? read.question == current.question : read.answers[size_t(i - 1)] == current.answers[size_t(i - 1)],
              "a field the file has no line for lost its text");

    // Saved and loaded again: each text on one line, through the code page; each
    // answer with the blank the file puts after it.
    const QString saved = Fuzz::memoryFolder().filePath(QStringLiteral("saved.vote"));
    try {
        VoteFile::write(saved, read);
        const VoteForm again = VoteFile::read(saved, VoteForm{});
        checkLimits(again);
        check(again.question == throughCodePage(read.question).left(VoteForm::kQuestionMax), "question changed on its way through a file");
        for (size_t i = 0; i < read.answers.size(); ++i)
            check(again.answers[i] == (throughCodePage(read.answers[i]) + QLatin1Char(' ')).left(VoteForm::kAnswerMax),
                  "answer changed on its way through a file");
    } catch (const ConsoleError &) {
        fail("a form read from a file could not be saved and read again");
    }
    return 0;
}

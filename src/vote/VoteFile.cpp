#include "VoteFile.h"

#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "base/SafeFileWrite.h"

#include <QFile>

namespace VoteFile {

QByteArray encode(const VoteForm &form)
{
    QByteArray out = Cp949::encode(VoteForm::oneLine(form.question));
    out.append("\r\n");
    for (const QString &answer : form.answers) {
        out.append(Cp949::encode(VoteForm::oneLine(answer)));
        out.append(" \r\n");
    }
    return out;
}

QStringList lines(QByteArrayView bytes)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size() && out.size() < kLines; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        out << Cp949::decode(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size() && out.size() < kLines) out << Cp949::decode(bytes.sliced(start));
    return out;
}

VoteForm apply(const QStringList &lines, VoteForm form)
{
    // Texts are placed as they stand, the answers' trailing blank included; the
    // edits' own limits apply as if typed.
    if (!lines.isEmpty()) form.question = lines.at(0).left(VoteForm::kQuestionMax);
    for (qsizetype i = 1; i < lines.size() && i <= VoteForm::kSlots; ++i)
        form.answers[size_t(i - 1)] = lines.at(i).left(VoteForm::kAnswerMax);
    return form;
}

void write(const QString &path, const VoteForm &form)
{
    const QString failed = SafeFileWrite::replaceWhole(path, encode(form));
    if (!failed.isEmpty()) throw ConsoleError::inOut(failed);
}

VoteForm read(const QString &path, const VoteForm &current)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConsoleError::inOut(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.read(kReadLimit);
    if (file.error() != QFileDevice::NoError)
        throw ConsoleError::inOut(
            QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    // A line carrying a control character would cut the configuration request short
    // on the bridge: the file is refused whole, the fields keep what they hold.
    const QStringList got = lines(bytes);
    for (qsizetype i = 0; i < got.size(); ++i)
        if (VoteForm::holdsControl(got.at(i)))
            throw ConsoleError::inOut(VoteForm::controlRefusal(VoteForm::fieldName(int(i))) +
                                      QStringLiteral("\r파일 : ") + path);
    return apply(got, current);
}

} // namespace VoteFile

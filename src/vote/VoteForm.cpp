/*
 * Prepares the typed texts for the request and the file and finds the first field that may not go.
 * oneLine is the common step: the wire texts are flattened by it before trimming, and the control
 * check runs on its result, so a typed line break becomes a blank instead of a refusal.
 */
#include "VoteForm.h"

#include "base/TextUtil.h"

QString VoteForm::oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            out.append(QLatin1Char(' ')); // CR LF is one break
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0) ||
                   c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            // Each of these gives its own blank, so LF followed by CR becomes two.
            out.append(QLatin1Char(' '));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString VoteForm::wireQuestion() const
{
    return TextUtil::trimmed(oneLine(question));
}

QStringList VoteForm::keptAnswers() const
{
    QStringList kept;
    // Skipping closes the gaps: with only slots 1 and 3 filled the list holds two entries, and
    // slot 3's answer is second.
    for (const QString &a : answers) {
        const QString t = TextUtil::trimmed(oneLine(a));
        if (!t.isEmpty()) kept << t;
    }
    return kept;
}

QString VoteForm::fieldName(int index)
{
    return index == 0 ? QStringLiteral("질문내용") : QStringLiteral("답변 %1").arg(index);
}

QString VoteForm::fieldWithTilde() const
{
    if (question.contains(QLatin1Char('~'))) return fieldName(0);
    for (int i = 0; i < kSlots; ++i)
        if (answers[size_t(i)].contains(QLatin1Char('~'))) return fieldName(i + 1);
    return {};
}

bool VoteForm::holdsControl(const QString &text)
{
    // Untrimmed: the file keeps the texts as typed, and must load again.
    return TextUtil::firstControl(oneLine(text)) >= 0;
}

QString VoteForm::controlRefusal(const QString &field)
{
    return field + QStringLiteral("에 제어 문자는 사용할 수 없습니다.");
}

QString VoteForm::refusal() const
{
    // Fields are judged in order, question first, and within a field the "~" is reported before a
    // control character.
    for (int i = 0; i <= kSlots; ++i) {
        const QString &text = i == 0 ? question : answers[size_t(i - 1)];
        if (text.contains(QLatin1Char('~'))) return tildeRefusal(fieldName(i));
        if (holdsControl(text)) return controlRefusal(fieldName(i));
    }
    return {};
}

QString VoteForm::tildeRefusal(const QString &field)
{
    return field + QStringLiteral("에 '~' 문자는 사용할 수 없습니다.");
}

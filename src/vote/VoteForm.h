#pragma once
// What the host types in the vote setup: a question and up to nine answers, by slot.
// The same texts travel in the configuration request and are kept in .vote files,
// whose fields and lines neither a "~", a line break nor another control character
// may break.
#include <QString>
#include <QStringList>
#include <array>

struct VoteForm
{
    static constexpr int kSlots = 9;
    static constexpr int kQuestionMax = 255; // characters, as the question memo allows
    static constexpr int kAnswerMax = 32;    // characters, as each answer edit allows

    QString question;
    std::array<QString, kSlots> answers; // answers[0] is slot 1

    // Line breaks (and zero characters) typed into the question become blanks: the
    // envelope and the file both end a field or a line at them.
    static QString oneLine(const QString &text);

    // The question as it goes on the wire: on one line, trimmed.
    QString wireQuestion() const;
    // The non-blank answers, trimmed, in slot order; blank slots are skipped.
    QStringList keptAnswers() const;

    // The first field that holds a "~" (the envelope's separator), named as the
    // dialog labels it; empty when every field is clean.
    QString fieldWithTilde() const;
    static QString tildeRefusal(const QString &field);

    // Field 0 is the question, 1 to 9 the answers, named as the dialog labels them.
    static QString fieldName(int index);
    // True when the text, made one line, still holds a control character (an ETX
    // would end the request on the bridge).
    static bool holdsControl(const QString &text);
    static QString controlRefusal(const QString &field);
    // The error box for the first field holding a "~" or a control character; ""
    // when every field may go.
    QString refusal() const;
};

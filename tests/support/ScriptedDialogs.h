#pragma once
// Message boxes for tests: records every box and answers questions from a script.
#include "startup/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>

class ScriptedDialogs : public Dialogs
{
public:
    QStringList informs, questions, errors, errorBoxes;
    std::deque<bool> answers; // next answers to ask(); "No" when the script runs out
    int beeps = 0;
    std::function<void()> whileOpen; // runs while a box is "open" (what an operator could do meanwhile)

    void inform(const QString &m) override { informs << m; }
    bool ask(const QString &m) override
    {
        questions << m;
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void error(const QString &m) override
    {
        errors << m;
        if (whileOpen) whileOpen();
    }
    void errorBox(const QString &caption, const QString &m) override { errorBoxes << caption + "|" + m; }
    void beep() override { ++beeps; }
};

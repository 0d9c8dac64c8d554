#pragma once
// Message boxes for tests: records every box and answers questions from a script.
#include "startup/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public Dialogs
{
public:
    QStringList informs, questions, errors, errorBoxes;
    std::deque<bool> answers; // next answers to ask(); "No" when the script runs out
    int beeps = 0;
    std::function<void()> whileOpen; // runs while a box is "open" (what an operator could do meanwhile)

    void inform(const QString &m) override { informs << m; }
    std::vector<Default> presets; // the preset button of every question, in order
    bool ask(const QString &m, Default preset = Default::No) override
    {
        questions << m;
        presets.push_back(preset);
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
    bool open = false; // an operator's box is open: the reporter must wait for it
    mutable int openLooks = 0; // how often someone asked whether a box is open
    bool boxOpen() const override
    {
        ++openLooks;
        return open;
    }
};

#pragma once
// The console's three message boxes and the beep, as the core sees them. The
// window implements them with real dialogs; tests script the answers.
#include <QString>

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual void inform(const QString &message) = 0;       // caption "안내"
    // Which button a question box starts on: "아니요" where Yes hangs up or ends something.
    enum class Default { No, Yes };
    virtual bool ask(const QString &message, Default preset = Default::No) = 0; // caption "질문"; true on Yes
    virtual void error(const QString &message) = 0;        // caption "에러"
    virtual void errorBox(const QString &caption, const QString &message) = 0; // application-wide errors
    virtual void beep() {}
    // True while one of these boxes is open: the error reporter waits for it instead of nesting.
    virtual bool boxOpen() const { return false; }
};

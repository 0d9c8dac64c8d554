#pragma once
// The console's message boxes: modal, centred over the console window.
#include "startup/Dialogs.h"

#include <QPointer>
#include <QWidget>

class MessageBoxes : public Dialogs
{
public:
    void setParentWindow(QWidget *window) { m_parent = window; }

    void inform(const QString &message) override;
    bool ask(const QString &message, Default preset = Default::No) override;
    void error(const QString &message) override;
    void errorBox(const QString &caption, const QString &message) override;
    void beep() override;

    // Texts carry "\r" as their line break.
    static QString displayText(const QString &message);
    bool boxOpen() const override { return m_open > 0; }

private:
    template <typename F> auto modal(F &&show);
    QPointer<QWidget> m_parent;
    int m_open = 0;
};

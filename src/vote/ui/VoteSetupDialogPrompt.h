#pragma once
// The setup action's dialog: a fresh, empty VoteSetupDialog, shown modally over the window.
#include "vote/VoteSetupPrompt.h"

#include <QPointer>
#include <QWidget>

class ErrorReporter;
class VoteSetup;

class VoteSetupDialogPrompt : public VoteSetupPrompt
{
public:
    VoteSetupDialogPrompt(VoteSetup &setup, ErrorReporter &reporter, QWidget *parentWindow = nullptr)
        : m_setup(setup), m_reporter(reporter), m_parent(parentWindow)
    {
    }
    void setParentWindow(QWidget *window) { m_parent = window; }
    std::optional<VoteForm> exec() override;

private:
    VoteSetup &m_setup;
    ErrorReporter &m_reporter;
    QPointer<QWidget> m_parent;
};

#pragma once
// The application object with the console's last line of defence: an error that
// escapes an event handler is reported in an error box instead of ending the run.
#include <QApplication>

class ErrorReporter;

class ApplicationGuard : public QApplication
{
public:
    ApplicationGuard(int &argc, char **argv) : QApplication(argc, argv) {}
    void setReporter(ErrorReporter *reporter) { m_reporter = reporter; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    ErrorReporter *m_reporter = nullptr;
};

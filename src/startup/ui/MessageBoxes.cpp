/*
 * Shows Qt's modal boxes with line breaks normalised, and counts the open ones so that boxOpen()
 * can tell. The boxes all go through modal(), which keeps that count.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

QString MessageBoxes::displayText(const QString &message)
{
    QString text = message;
    // The pair goes first; otherwise "\r\n" would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

template <typename F> auto MessageBoxes::modal(F &&show)
{
    // A count, not a flag, because a modal box runs its own event loop and a second box may open
    // inside it. The destructor lowers it even if showing throws.
    struct Depth
    {
        int &n;
        Depth(int &d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(m_open);
    return show();
}

void MessageBoxes::inform(const QString &message)
{
    modal([&] { QMessageBox::information(m_parent, QStringLiteral("안내"), displayText(message)); });
}

bool MessageBoxes::ask(const QString &message, Default preset)
{
    return modal([&] {
        // The preset only picks the default button; any result but Yes is false.
        return QMessageBox::question(m_parent, QStringLiteral("질문"), displayText(message),
                                     QMessageBox::Yes | QMessageBox::No,
                                     preset == Default::Yes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
    });
}

void MessageBoxes::error(const QString &message)
{
    modal([&] { QMessageBox::critical(m_parent, QStringLiteral("에러"), displayText(message)); });
}

void MessageBoxes::errorBox(const QString &caption, const QString &message)
{
    modal([&] { QMessageBox::critical(m_parent, caption, displayText(message)); });
}

void MessageBoxes::beep()
{
    QApplication::beep();
}

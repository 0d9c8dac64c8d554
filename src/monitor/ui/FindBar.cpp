/*
 * Turns the typed text and the picked line status into a PartyFilter and sends it out whole on
 * every change. Both controls lead to announce(), which reads them afresh, so no filter is kept
 * here, and clearing ends in the same call. The count it shows is handed in through
 * setShownCount().
 */
#include "FindBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

FindBar::FindBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(new QLabel(QStringLiteral("찾기:"), this));
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("findText"));
    text->setPlaceholderText(QStringLiteral("이름, 전화번호, 회사명, ID"));
    text->setClearButtonEnabled(true);
    layout->addWidget(text, 1);
    status = new QComboBox(this);
    status->setObjectName(QStringLiteral("findStatus"));
    // The -1 is what announce() takes as no status. This item must stay first, since
    // clearAndClose() goes back to index 0.
    status->addItem(QStringLiteral("전체 상태"), -1);
    using S = PartyCodes::LineStatus;
    for (S s : {S::Talk, S::Listen, S::Wait, S::Music, S::Hold, S::Ended, S::Dropped, S::Connected, S::Other})
        status->addItem(PartyCodes::lineStatusName(s), int(s));
    layout->addWidget(status);
    shown = new QLabel(this);
    shown->setObjectName(QStringLiteral("findShown"));
    layout->addWidget(shown);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("닫기 (Esc)"));
    layout->addWidget(close);
    connect(text, &QLineEdit::textChanged, this, &FindBar::announce);
    // Connected only once the items are in: adding the first one makes it current, which would
    // announce a filter during construction.
    connect(status, &QComboBox::currentIndexChanged, this, &FindBar::announce);
    connect(close, &QToolButton::clicked, this, &FindBar::clearAndClose);
    // An explicit hide keeps the bar out of sight when its parent is shown, until open().
    hide();
}

void FindBar::open()
{
    show();
    text->setFocus();
    text->selectAll();
}

void FindBar::clearAndClose()
{
    // Both cleared first, then told once: a half-cleared filter must not move the pick.
    {
        const QSignalBlocker quietText(text), quietStatus(status);
        text->clear();
        status->setCurrentIndex(0);
    }
    announce();
    hide();
    emit closed();
}

void FindBar::setShownCount(int shownRows, int allRows)
{
    shown->setText(QStringLiteral("%1 / %2").arg(shownRows).arg(allRows));
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        clearAndClose();
        return;
    }
    // Other keys the bar gets go to the base class, which leaves them for the parent widget.
    QWidget::keyPressEvent(event);
}

void FindBar::announce()
{
    PartyFilter f;
    f.setText(text->text());
    const int s = status->currentData().toInt();
    if (s >= 0) f.setStatus(PartyCodes::LineStatus(s));
    emit filterChanged(f);
}

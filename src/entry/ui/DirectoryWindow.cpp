#include "DirectoryWindow.h"

#include "entry/DirectoryImport.h"
#include "entry/ui/DirectoryModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

DirectoryWindow::DirectoryWindow(DirectoryImport &core, QWidget *parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("fmConf2"));
    setWindowTitle(QStringLiteral("참석자명단"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);
    setFixedSize(607, 386);

    auto *strip = new QWidget(this);
    strip->setFixedHeight(37);
    cbGroup = new QComboBox(strip);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setGeometry(6, 7, 145, 23);
    Button2 = new QPushButton(QStringLiteral("전체선택"), strip);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(157, 6, 75, 25);
    loadingLabel = new QLabel(QStringLiteral("불러오는 중…"), strip);
    loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    loadingLabel->setGeometry(240, 6, 180, 25);
    loadingLabel->hide();
    Button3 = new QPushButton(QStringLiteral("확인"), strip);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(444, 6, 75, 25);
    Button1 = new QPushButton(QStringLiteral("취소"), strip);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(525, 6, 75, 25);
    // Enter in the grid must not answer for the operator.
    for (QPushButton *b : {Button2, Button3, Button1}) b->setAutoDefault(false);

    dg = new QTableView(this);
    dg->setObjectName(QStringLiteral("dg"));
    model = new DirectoryModel(m_core.mdUser(), this);
    dg->setModel(model);
    dg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dg->setSelectionMode(QAbstractItemView::SingleSelection);
    dg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dg->setWordWrap(false);
    dg->verticalHeader()->setDefaultSectionSize(18);
    dg->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dg->verticalHeader()->setFixedWidth(12);
    for (int c = 0; c < DirectoryModel::ColumnCount; ++c) dg->setColumnWidth(c, DirectoryModel::kWidths[c]);
    dg->horizontalHeader()->setStretchLastSection(true);
    dg->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(dg, 1);

    connect(&m_core, &DirectoryImport::loadingChanged, loadingLabel, &QLabel::setVisible);
    connect(&m_core, &DirectoryImport::groupsChanged, this, &DirectoryWindow::fillGroups);
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int index) { m_core.cbGroupChange(index); });
    connect(model, &QAbstractItemModel::modelReset, this, &DirectoryWindow::toFirstRow);
    connect(dg, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { m_core.toggleTick(index.row()); });
    connect(Button2, &QPushButton::clicked, this, [this] { m_core.tickAll(); });
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (m_core.confirm()) accept();
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

int DirectoryWindow::openDirectory(RequestPath &requests, const ConsoleValues &values, const Settings &settings,
                            Dialogs &dialogs, LogPane &log, QWidget *owner)
{
    DirectoryImport core(requests, values, settings, dialogs, log);
    DirectoryWindow window(core, owner);
    if (window.exec() != QDialog::Accepted) return 0;
    return core.importTicked();
}

void DirectoryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_core.startLoading(); // once: later showings leave the lists as they are
}

void DirectoryWindow::done(int result)
{
    m_core.cancel();
    QDialog::done(result);
}

void DirectoryWindow::fillGroups()
{
    const QSignalBlocker quiet(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(QStringLiteral("전체보기"));
    for (const DirectoryGroup &g : m_core.groups()) cbGroup->addItem(g.name, g.number);
    cbGroup->setCurrentIndex(0);
    m_core.cbGroupChange(0);
}

void DirectoryWindow::toFirstRow()
{
    if (model->rowCount() > 0) dg->setCurrentIndex(model->index(0, 0));
}

bool DirectoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dg && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (dg->currentIndex().isValid()) m_core.toggleTick(dg->currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

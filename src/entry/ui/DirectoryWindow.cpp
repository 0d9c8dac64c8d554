/*
 * Lays out the directory import dialog and forwards the operator's actions to the core, which
 * holds the groups, people and ticks. The first showing starts the loading, the arriving groups
 * fill the picker, and each pick goes back to the core. The grid reads the core's list through the
 * model, and a model reset moves the cursor to the first row. OK closes the window only when the
 * core confirms; the import itself runs after the modal loop has ended.
 */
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
    setObjectName(QStringLiteral("directoryWindow"));
    setWindowTitle(QStringLiteral("참석자명단"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);
    setFixedSize(607, 386);

    auto *strip = new QWidget(this);
    strip->setFixedHeight(37);
    groupChooser = new QComboBox(strip);
    groupChooser->setObjectName(QStringLiteral("groupChooser"));
    groupChooser->setGeometry(6, 7, 145, 23);
    tickAllButton = new QPushButton(QStringLiteral("전체선택"), strip);
    tickAllButton->setObjectName(QStringLiteral("tickAllButton"));
    tickAllButton->setGeometry(157, 6, 75, 25);
    loadingLabel = new QLabel(QStringLiteral("불러오는 중…"), strip);
    loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    loadingLabel->setGeometry(240, 6, 180, 25);
    loadingLabel->hide();
    okButton = new QPushButton(QStringLiteral("확인"), strip);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(444, 6, 75, 25);
    cancelButton = new QPushButton(QStringLiteral("취소"), strip);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(525, 6, 75, 25);
    // Enter in the grid must not answer for the operator.
    for (QPushButton *b : {tickAllButton, okButton, cancelButton}) b->setAutoDefault(false);

    peopleGrid = new QTableView(this);
    peopleGrid->setObjectName(QStringLiteral("peopleGrid"));
    model = new DirectoryModel(m_core.mdUser(), this);
    peopleGrid->setModel(model);
    peopleGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    peopleGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    peopleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peopleGrid->setWordWrap(false);
    peopleGrid->verticalHeader()->setDefaultSectionSize(18);
    peopleGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    peopleGrid->verticalHeader()->setFixedWidth(12);
    // The widths add up to 570; with the 12 pixel row header that makes 582 of the window's 607,
    // and the last column stretches over what the frame and scroll bar leave.
    for (int c = 0; c < DirectoryModel::ColumnCount; ++c) peopleGrid->setColumnWidth(c, DirectoryModel::kWidths[c]);
    peopleGrid->horizontalHeader()->setStretchLastSection(true);
    // The view gets its key presses first, so Space has to be caught before it arrives there.
    peopleGrid->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(peopleGrid, 1);

    connect(&m_core, &DirectoryImport::loadingChanged, loadingLabel, &QLabel::setVisible);
    connect(&m_core, &DirectoryImport::groupsChanged, this, &DirectoryWindow::fillGroups);
    // The index counts the fixed first entry, so the group at position 0 in the core's list
    // arrives here as 1.
    connect(groupChooser, &QComboBox::currentIndexChanged, this, [this](int index) { m_core.cbGroupChange(index); });
    connect(model, &QAbstractItemModel::modelReset, this, &DirectoryWindow::toFirstRow);
    connect(peopleGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { m_core.toggleTick(index.row()); });
    connect(tickAllButton, &QPushButton::clicked, this, [this] { m_core.tickAll(); });
    connect(okButton, &QPushButton::clicked, this, [this] {
        // When the core declines, the window stays open and the operator can go on.
        if (m_core.confirm()) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int DirectoryWindow::openDirectory(RequestPath &requests, const ConsoleValues &values, const Settings &settings,
                            Dialogs &dialogs, LogPane &log, GroupSend &groups, QWidget *owner)
{
    // The core is declared before the window so that it is destroyed after it: the window's model
    // still detaches itself from the core's list on the way out.
    DirectoryImport core(requests, values, settings, dialogs, log);
    DirectoryWindow window(core, owner);
    if (window.exec() != QDialog::Accepted) return 0;
    // By now done() has already called cancel() on the core, so the import starts with the loading
    // stopped.
    return core.importTicked(groups);
}

void DirectoryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_core.startLoading(); // once: later showings leave the lists as they are
}

void DirectoryWindow::done(int result)
{
    // OK, Cancel, Escape and the title bar's close button all end here.
    m_core.cancel();
    QDialog::done(result);
}

void DirectoryWindow::fillGroups()
{
    // Clearing and refilling the picker would fire currentIndexChanged along the way, sending the
    // core passing indexes such as -1.
    const QSignalBlocker quiet(groupChooser);
    groupChooser->clear();
    groupChooser->addItem(QStringLiteral("전체보기"));
    for (const DirectoryGroup &g : m_core.groups()) groupChooser->addItem(g.name, g.number);
    groupChooser->setCurrentIndex(0);
    // The blocked signal told the core nothing, so the choice of the first entry is passed on by
    // hand, exactly once.
    m_core.cbGroupChange(0);
}

void DirectoryWindow::toFirstRow()
{
    // An empty list has no row to select; otherwise Space works at once, without a click first.
    if (model->rowCount() > 0) peopleGrid->setCurrentIndex(model->index(0, 0));
}

bool DirectoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == peopleGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (peopleGrid->currentIndex().isValid()) m_core.toggleTick(peopleGrid->currentIndex().row());
        // Space is consumed even with no current row, so the view never applies its own handling
        // of the key.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

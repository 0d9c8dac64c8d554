#include "VoteChart.h"

#include "vote/VoteBoard.h"
#include "vote/VoteChartData.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QHorizontalStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

VoteChart::VoteChart(VoteBoard &board, QWidget *parent) : QChartView(parent), m_board(board)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 8, 2));
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    m_series = new QHorizontalStackedBarSeries;
    m_series->setBarWidth(0.6);
    m_votes = new QBarSet(QStringLiteral("득표"));
    m_votes->setColor(QColor(0x2f, 0x6f, 0xc0));
    m_waiting = new QBarSet(QStringLiteral("미투표"));
    m_waiting->setColor(QColor(0xb0, 0xb0, 0xb0));
    m_series->append(m_votes);
    m_series->append(m_waiting);
    chart->addSeries(m_series);

    m_axis = new QBarCategoryAxis;
    QFont small = m_axis->labelsFont();
    small.setPixelSize(11);
    m_axis->setLabelsFont(small);
    m_valueAxis = new QValueAxis;
    m_valueAxis->setLabelFormat(QStringLiteral("%d"));
    m_valueAxis->setLabelsFont(small);
    chart->addAxis(m_axis, Qt::AlignLeft);
    chart->addAxis(m_valueAxis, Qt::AlignBottom);
    m_series->attachAxis(m_axis);
    m_series->attachAxis(m_valueAxis);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing, false);

    connect(&m_board.table(), &VoteTable::wasReset, this, &VoteChart::rebuild);
    connect(&m_board, &VoteBoard::countsApplied, this, &VoteChart::refresh);
    rebuild();
}

QString VoteChart::caption(const QString &category)
{
    // Axis labels are rich text: an answer's own "<" must stay a character.
    return category.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

void VoteChart::rebuild()
{
    ++m_rebuilds;
    m_votes->remove(0, m_votes->count());
    m_waiting->remove(0, m_waiting->count());
    m_axis->clear();
    m_shown.clear();
    refresh();
}

void VoteChart::refresh()
{
    std::vector<VoteBar> bars = VoteChartData::bars(m_board, m_locale);
    // A horizontal chart draws its first category at the bottom: answer 1 goes on top.
    std::reverse(bars.begin(), bars.end());
    const qsizetype n = qsizetype(bars.size());
    if (n != m_shown.size()) {
        // The not-yet-voted bar came or a configuration changed the answers: lay out anew.
        m_votes->remove(0, m_votes->count());
        m_waiting->remove(0, m_waiting->count());
        m_axis->clear();
        m_shown.clear();
        QList<qreal> votes, waiting;
        for (const VoteBar &b : bars) {
            m_shown << caption(b.category);
            votes << (b.waiting ? 0 : b.value);
            waiting << (b.waiting ? b.value : 0);
        }
        m_axis->append(m_shown);
        m_votes->append(votes);
        m_waiting->append(waiting);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const VoteBar &b = bars[size_t(i)];
            QBarSet *set = b.waiting ? m_waiting : m_votes;
            if (set->at(int(i)) != b.value) set->replace(int(i), b.value);
            const QString text = caption(b.category);
            if (m_shown.at(i) != text) {
                m_axis->replace(m_shown.at(i), text);
                m_shown[i] = text;
            }
        }
    }
    int top = 1;
    for (const VoteBar &b : bars) top = std::max(top, b.value);
    // Whole-number ticks at 1, 2 or 5 times a power of ten, at most four steps.
    qint64 step = 1;
    while (step * 4 < top) step = (QString::number(step).startsWith(QLatin1Char('2'))) ? step / 2 * 5 : step * 2;
    const qint64 max = (top + step - 1) / step * step;
    if (m_valueAxis->max() != max || m_valueAxis->min() != 0) {
        m_valueAxis->setRange(0, qreal(max));
        m_valueAxis->setTickCount(int(max / step) + 1);
    }
}

QStringList VoteChart::categories() const
{
    QStringList top(m_shown.rbegin(), m_shown.rend());
    return top;
}

QList<qreal> VoteChart::values() const
{
    QList<qreal> out;
    for (int i = m_votes->count() - 1; i >= 0; --i) out << m_votes->at(i) + m_waiting->at(i);
    return out;
}

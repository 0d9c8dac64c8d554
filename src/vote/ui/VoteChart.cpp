/*
 * Draws the vote board as horizontal stacked bars with a text item at each bar's end. A table
 * reset goes through rebuild and applied counts go straight to refresh; both end in placeDetails,
 * which also runs when the plot area or the widget's size changes. The bar sets, m_shown, m_texts
 * and m_values share one bottom-up index, which the public list readers turn round. refresh
 * fetches the bars afresh and compares their captions with m_shown to choose between a new layout
 * and an update in place.
 */
#include "VoteChart.h"

#include "vote/VoteBoard.h"
#include "vote/VoteChartData.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

// The view is built with its chart: a view's own default chart would be released,
// not deleted, when replaced.
VoteChart::VoteChart(VoteBoard &board, QWidget *parent) : QChartView(new QChart, parent), m_board(board)
{
    QChart *chart = this->chart();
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
    // A series can be tied to an axis only when both are in the chart, so this follows addSeries
    // and addAxis.
    m_series->attachAxis(m_axis);
    m_series->attachAxis(m_valueAxis);
    setRenderHint(QPainter::Antialiasing, false);

    connect(chart, &QChart::plotAreaChanged, this, &VoteChart::placeDetails);
    connect(&m_board.table(), &VoteTable::wasReset, this, &VoteChart::rebuild);
    connect(&m_board, &VoteBoard::countsApplied, this, &VoteChart::refresh);
    // Comes last, since refresh writes to the sets and axes made above.
    rebuild();
}

// Escapes markup so that it shows as typed: "A<B" becomes "A&lt;B". m_shown, and so categories(),
// holds this escaped form.
QString VoteChart::caption(const QString &category)
{
    return category.toHtmlEscaped();
}

// An empty m_shown differs from any non-empty caption list, so refresh lays out anew even if the
// captions are the same as before.
void VoteChart::rebuild()
{
    ++m_rebuilds;
    m_shown.clear(); // the next refresh lays the bars out anew
    refresh();
}

void VoteChart::refresh()
{
    std::vector<VoteBar> bars = VoteChartData::bars(m_board, m_locale);
    // A horizontal chart draws its first category at the bottom: answer 1 goes on top.
    std::reverse(bars.begin(), bars.end());
    const qsizetype n = qsizetype(bars.size());
    QStringList captions;
    for (const VoteBar &b : bars)
        captions << caption(b.category);

    if (captions != m_shown) {
        // A new configuration, or the not-yet-voted bar has come: lay out anew.
        QList<qreal> votes, waiting;
        for (const VoteBar &b : bars) {
            // Each bar has a slot in both sets, zero in the one it does not belong to. The stack
            // then shows a single colour and one index serves both sets.
            votes << (b.waiting ? 0 : b.value);
            waiting << (b.waiting ? b.value : 0);
        }
        m_votes->remove(0, m_votes->count());
        m_waiting->remove(0, m_waiting->count());
        m_axis->setCategories(captions);
        m_votes->append(votes);
        m_waiting->append(waiting);
        m_shown = captions;
        // The chart is the parent of these items; deleting one also takes it out of the chart, and
        // the list is emptied before new ones go in.
        for (QGraphicsSimpleTextItem *t : m_texts)
            delete t;
        m_texts.clear();
        QFont small = font();
        small.setPixelSize(11);
        for (qsizetype i = 0; i < n; ++i) {
            auto *t = new QGraphicsSimpleTextItem(chart());
            t->setFont(small);
            t->setZValue(10);
            m_texts.push_back(t);
        }
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const VoteBar &b = bars[size_t(i)];
            QBarSet *set = b.waiting ? m_waiting : m_votes;
            if (set->at(int(i)) != b.value) set->replace(int(i), b.value);
        }
    }

    m_values.clear();
    // Starting at 1 keeps the axis range from being empty while all counts are zero.
    int top = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const VoteBar &b = bars[size_t(i)];
        if (m_texts[size_t(i)]->text() != b.detail) m_texts[size_t(i)]->setText(b.detail);
        m_values.push_back(b.value);
        top = std::max(top, b.value);
    }
    // Whole-number ticks at 1, 2 or 5 times a power of ten, at most four steps, with
    // room to the right of the longest bar for its text.
    const qint64 reach = qint64(top) * 3 / 2 + 1;
    // With a longest bar of 10, reach is 16; step goes 1, 2, 5 and stops as 5 * 4 covers 16. max
    // is then 16 rounded up to a multiple of 5, 20, with 5 ticks.
    qint64 step = 1;
    while (step * 4 < reach)
        step = QString::number(step).startsWith(QLatin1Char('2')) ? step / 2 * 5 : step * 2;
    const qint64 max = (reach + step - 1) / step * step;
    if (m_valueAxis->max() != max || m_valueAxis->min() != 0) {
        m_valueAxis->setRange(0, qreal(max));
        m_valueAxis->setTickCount(int(max / step) + 1);
    }
    placeDetails();
}

void VoteChart::placeDetails()
{
    const QRectF plot = chart()->plotArea();
    // Stops at the shorter list, so a call that comes while refresh has filled only one of them
    // stays in range.
    for (size_t i = 0; i < m_texts.size() && i < m_values.size(); ++i) {
        const QPointF end = chart()->mapToPosition(QPointF(m_values[i], qreal(i)), m_series);
        const QRectF box = m_texts[i]->boundingRect();
        // Beside the bar's end where there is room, else inside the bar in white.
        const bool inside =
            end.x() + 4 + box.width() > plot.right() && end.x() - 4 - box.width() >= plot.left();
        // With the plot from 50 to 300 and a text 60 wide, a bar ending at 200 has its text at
        // 204. One ending at 250 would need 314, so its text goes inside at 186. If neither side
        // fits, the text is pushed back from the right edge, but not past the left one.
        const qreal x =
            inside ? end.x() - 4 - box.width() : std::min(end.x() + 4, plot.right() - box.width());
        m_texts[i]->setBrush(inside ? Qt::white : Qt::black);
        m_texts[i]->setPos(std::max(plot.left() + 2, x), end.y() - box.height() / 2);
    }
}

void VoteChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // The base class resizes the chart first; the texts are then placed by the new plot area.
    placeDetails();
}

QStringList VoteChart::categories() const
{
    return QStringList(m_shown.rbegin(), m_shown.rend());
}

QStringList VoteChart::details() const
{
    QStringList out;
    for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it)
        out << (*it)->text();
    return out;
}

QList<qreal> VoteChart::values() const
{
    QList<qreal> out;
    // One of the two sets holds zero at each index, so the sum is the bar's own value.
    for (int i = m_votes->count() - 1; i >= 0; --i)
        out << m_votes->at(i) + m_waiting->at(i);
    return out;
}

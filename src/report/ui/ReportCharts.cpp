/*
 * Turns the head count over time and each vote's answers into recorded pictures. Both chart
 * functions follow one path: a bare chart is filled with its series, gets axes scaled to the
 * highest count, and is passed to draw, which lays it out in a temporary scene, records the
 * painting and destroys the chart with the scene. Nothing is kept between calls, and input without
 * points or answers gives an empty picture.
 */
#include "ReportCharts.h"

#include "report/ui/ReportFonts.h"
#include "report/ui/ReportText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <cmath>

namespace ReportCharts {

namespace {
QChart *plainChart(const QString &title)
{
    auto *chart = new QChart;
    // The chart is painted once, right after it is built, so an animation would be recorded before
    // it had played.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->hide();
    chart->setTitle(title);
    chart->setTitleFont(ReportFonts::font(9, true));
    return chart;
}

// A count axis from 0 with whole, round steps (1, 2, 5 times a power of ten).
QValueAxis *countAxis(int top)
{
    // A top of 120 gives raw 24 and power 10; 10 and 20 are too small, so the step is 50 and the
    // axis ends at 150. The floor of 1.0 keeps steps whole for small counts.
    const double raw = std::max(1.0, top / 5.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    auto *axis = new QValueAxis;
    // The added 1 keeps the end above the highest count even when that falls on a step: a top of
    // 10 with step 2 ends at 12.
    axis->setRange(0, std::ceil((top + 1) / step) * step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

void styleAxis(QAbstractAxis *axis)
{
    axis->setLabelsFont(ReportFonts::font(7));
    axis->setTitleFont(ReportFonts::font(7));
}

QPicture draw(QChart *chart, QSizeF size)
{
    // A scene of its own, never shown: laid out now, recorded, and gone.
    QGraphicsScene scene;
    // The scene takes ownership, so the chart and its series and axes are deleted when this
    // function returns.
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    if (chart->layout()) chart->layout()->activate();
    QPicture picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    p.end();
    return picture;
}

} // namespace

QPicture presenceChart(const std::vector<PresencePoint> &points)
{
    if (points.empty()) return {};
    QChart *chart = plainChart(QStringLiteral("시간대별 참석 인원"));
    auto *line = new QLineSeries;
    int top = 1;
    // A step line: the count holds until the next point.
    for (size_t i = 0; i < points.size(); ++i) {
        // Counts of 3 at 0 ms and 5 at 60000 ms become (0, 3), (60000, 3), (60000, 5): flat, then
        // straight up.
        if (i > 0) line->append(qreal(points[i].atMs), points[i - 1].count);
        line->append(qreal(points[i].atMs), points[i].count);
        top = std::max(top, points[i].count);
    }
    QPen pen(QColor(0x2B, 0x4C, 0x7E));
    pen.setWidthF(1.2);
    line->setPen(pen);
    chart->addSeries(line);
    auto *x = new QDateTimeAxis;
    // The first and last points give the span, so the points must come in time order.
    const qint64 span = points.back().atMs - points.front().atMs;
    x->setFormat(span > 20 * 3600 * 1000 ? QStringLiteral("MM-dd HH:mm")
                 : span < 10 * 60 * 1000 ? QStringLiteral("HH:mm:ss")
                                         : QStringLiteral("HH:mm"));
    // At least ten seconds wide, so that a single point still gets an axis with some length.
    x->setRange(QDateTime::fromMSecsSinceEpoch(points.front().atMs),
                QDateTime::fromMSecsSinceEpoch(std::max(points.back().atMs, points.front().atMs + 10000)));
    x->setTickCount(7);
    QValueAxis *y = countAxis(top);
    styleAxis(x);
    styleAxis(y);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Series and axes must already belong to the chart when they are attached, hence the adding
    // above.
    line->attachAxis(x);
    line->attachAxis(y);
    return draw(chart, kPresenceSize);
}

QPicture voteChart(const VoteRecord &vote)
{
    if (vote.answers.empty()) return {};
    QChart *chart = plainChart(QString());
    auto *set = new QBarSet(QStringLiteral("투표수"));
    set->setColor(QColor(0x2B, 0x4C, 0x7E));
    QStringList names;
    int top = 1;
    for (const VoteAnswer &a : vote.answers) {
        *set << a.count;
        // The axis reads its labels as HTML: an answer is shown as typed, on one line.
        names << QStringLiteral("%1. %2").arg(a.slot).arg(ReportText::oneLine(a.text).toHtmlEscaped());
        top = std::max(top, a.count);
    }
    auto *bars = new QBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    set->setLabelFont(ReportFonts::font(7));
    set->setLabelColor(Qt::black);
    chart->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(names);
    // A top of 80 is passed on as 90, which gives step 20 and an axis up to 100. Below 8 the
    // division adds nothing, and the margin is what countAxis leaves.
    QValueAxis *y = countAxis(top + top / 8); // room for the labels above the bars
    styleAxis(x);
    styleAxis(y);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    return draw(chart, kVoteSize);
}

Pictures render(const std::vector<PresencePoint> &presence, const std::vector<VoteRecord> &votes)
{
    Pictures out;
    if (!presence.empty()) out.presence = presenceChart(presence);
    // A vote without answers still takes its place with an empty picture, so index i here stays
    // vote i.
    for (const VoteRecord &v : votes)
        out.votes.push_back(v.answers.empty() ? QPicture() : voteChart(v));
    return out;
}

} // namespace ReportCharts

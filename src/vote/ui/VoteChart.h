#pragma once
// The live chart beside the vote grid: a bar per answer with its count and share,
// and the voters still to vote. A count message changes the bars' values and the
// plain texts at their ends in place; the axis captions (the answers) change only
// with a new configuration, since laying out axis text is what a chart pays most for.
#include <QChartView>
#include <QLocale>
#include <vector>

class QBarCategoryAxis;
class QBarSet;
class QGraphicsSimpleTextItem;
class QHorizontalStackedBarSeries;
class QValueAxis;
class VoteBoard;

class VoteChart : public QChartView
{
    Q_OBJECT
public:
    explicit VoteChart(VoteBoard &board, QWidget *parent = nullptr);

    void setLocale(const QLocale &locale) { m_locale = locale; }

    // A caption as the axis shows it: the axis takes rich text.
    static QString caption(const QString &category);
    // From the top down, as shown (tests): captions, the texts beside the bars, values.
    QStringList categories() const;
    QStringList details() const;
    QList<qreal> values() const;
    int rebuilds() const { return m_rebuilds; }

public slots:
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeDetails();

    VoteBoard &m_board;
    QLocale m_locale;
    QHorizontalStackedBarSeries *m_series = nullptr;
    QBarSet *m_votes = nullptr;   // the answers' counts
    QBarSet *m_waiting = nullptr; // the not-yet-voted count, on its own bar
    QBarCategoryAxis *m_axis = nullptr;
    QValueAxis *m_valueAxis = nullptr;
    QStringList m_shown;                            // captions bottom-up, as the axis holds them
    std::vector<QGraphicsSimpleTextItem *> m_texts; // beside each bar, bottom-up
    std::vector<qreal> m_values;                    // bottom-up
    int m_rebuilds = 0;
};

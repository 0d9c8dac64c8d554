#pragma once
// The live chart beside the vote grid: a bar per answer with its count and share,
// and the voters still to vote. Bars are updated in place on every count message;
// only a new configuration rebuilds them.
#include <QChartView>
#include <QLocale>

class QBarCategoryAxis;
class QBarSet;
class QHorizontalStackedBarSeries;
class QValueAxis;
class VoteBoard;

class VoteChart : public QChartView
{
    Q_OBJECT
public:
    explicit VoteChart(VoteBoard &board, QWidget *parent = nullptr);

    void setLocale(const QLocale &locale) { m_locale = locale; }

    // A bar's caption as the axis shows it.
    static QString caption(const QString &category);
    // The categories from the top down and their values, as shown (tests).
    QStringList categories() const;
    QList<qreal> values() const;
    int rebuilds() const { return m_rebuilds; }

public slots:
    void refresh();

private:
    void rebuild();

    VoteBoard &m_board;
    QLocale m_locale;
    QHorizontalStackedBarSeries *m_series = nullptr;
    QBarSet *m_votes = nullptr;   // the answers' counts
    QBarSet *m_waiting = nullptr; // the not-yet-voted count, on its own bar
    QBarCategoryAxis *m_axis = nullptr;
    QValueAxis *m_valueAxis = nullptr;
    QStringList m_shown; // categories bottom-up, as the axis holds them
    int m_rebuilds = 0;
};

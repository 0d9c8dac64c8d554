/*
 * Lays out a meeting snapshot and its charts on A4 pages and returns the finished PDF as bytes.
 * render() orders the participants, works out how many the table holds, then drives one Document
 * from top to bottom: heading, presence chart, attendance, questions, votes. Document keeps the
 * running position m_y; line(), row() and picture() ask ensure() for their height first, which
 * moves on to a new page when it would pass kBottom. Names and other free text pass through
 * oneLine() before they are drawn. finish() has to come before the bytes are read, and the marks
 * draw() collected are applied to them last.
 */
#include "ReportPdf.h"

#include "base/TextUtil.h"
#include "report/ui/PdfTextLayer.h"
#include "report/ui/ReportFonts.h"
#include "report/ui/ReportText.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

namespace ReportPdf {

namespace {
using ReportText::oneLine;

// A4 is 595 by 842 points, so 36 to 559 leaves equal side margins and kWidth is 523. The body
// stops at 800; footer() draws below it, at 812.
constexpr qreal kLeft = 36, kRight = 559, kTop = 40, kBottom = 800, kWidth = kRight - kLeft;
constexpr qreal kRow = 12.5;

// A time on another day than `day` carries its date: with day the 3rd of June, ten past midnight
// that night prints as "06-04 00:10:00". The comparison is in local time.
QString clock(const QDateTime &t, const QDate &day)
{
    if (!t.isValid()) return QStringLiteral("-");
    const QDateTime local = t.toLocalTime();
    return local.date() == day ? local.toString(QStringLiteral("HH:mm:ss"))
                               : local.toString(QStringLiteral("MM-dd HH:mm:ss"));
}

QString outcomeText(QuestionEntry::Outcome o)
{
    switch (o) {
    case QuestionEntry::Outcome::Waiting:
        return QStringLiteral("대기 중");
    case QuestionEntry::Outcome::Removed:
        return QStringLiteral("대기 중 삭제");
    case QuestionEntry::Outcome::OnFloor:
        return QStringLiteral("발언 중");
    case QuestionEntry::Outcome::Ended:
        return QStringLiteral("발언 종료");
    case QuestionEntry::Outcome::PeriodEnded:
        return QStringLiteral("질의응답 종료 때 대기 중");
    }
    return {};
}

struct Column
{
    QString title;
    qreal width;
    Qt::Alignment align = Qt::AlignLeft;
};

// Pages, a running position on the page, and tables that carry their titles over
// page breaks.
class Document
{
public:
    Document(QIODevice &out, const QString &title) : m_pdf(&out)
    {
        m_pdf.setPageSize(QPageSize(QPageSize::A4));
        m_pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_pdf.setResolution(72); // one unit is one point
        m_pdf.setTitle(title);
        m_pdf.setCreator(QStringLiteral("Orvanta Conference Control"));
        m_painter.begin(&m_pdf);
        m_footer = title;
        m_body = ReportFonts::font(7.5);
        m_bold = ReportFonts::font(7.5, true);
        m_y = kTop;
    }
    // Closes the last page, which no newPage() will do, then ends painting, which makes the writer
    // complete the file. Until then the device holds an unfinished PDF, and nothing can be drawn
    // afterwards.
    void finish()
    {
        footer();
        m_painter.end();
    }
    const PdfTextLayer::Marks &marks() const { return m_marks; }

    QPainter &painter() { return m_painter; }
    qreal y() const { return m_y; }
    void skip(qreal h) { m_y += h; }
    void newPage()
    {
        // The footer belongs to the page being left, so it is drawn before m_page goes up.
        footer();
        m_pdf.newPage();
        ++m_page;
        m_y = kTop;
        if (m_columns) header(*m_columns);
    }
    // A row at 787.5 ends exactly at 800 and stays; one at 788 moves to the next page. m_y must be
    // read after this call, as it may have changed.
    void ensure(qreal h)
    {
        if (m_y + h > kBottom) newPage();
    }

    void line(const QString &text, const QFont &font, qreal height, const QColor &color = Qt::black)
    {
        // Comes before setFont(): a page break draws the footer and perhaps table titles, which
        // leave their own font on the painter.
        ensure(height);
        m_painter.setFont(font);
        // One line each: a text longer than the page (a long question) is cut with "…".
        const QString shown = QFontMetricsF(font, &m_pdf).elidedText(text, Qt::ElideRight, kWidth);
        draw(QRectF(kLeft, m_y, kWidth, height), Qt::AlignLeft | Qt::AlignVCenter, shown, color);
        m_y += height;
    }
    // keepWith: what must follow the title on its page.
    void section(const QString &title, qreal keepWith = 40)
    {
        // The table above is over; left open, a page break in ensure() would repeat its titles
        // above this section's heading.
        endTable();
        // 32 is what the heading itself takes: 10 above, 18 for the title line and 4 for the rule.
        // The default 40 then holds a 14-point note and the 25 points beginTable() asks for.
        ensure(32 + keepWith);
        m_y += 10;
        line(title, ReportFonts::font(11, true), 18, QColor(0x2B, 0x4C, 0x7E));
        m_painter.setPen(QPen(QColor(0x2B, 0x4C, 0x7E), 0.8));
        m_painter.drawLine(QPointF(kLeft, m_y), QPointF(kRight, m_y));
        m_y += 4;
    }

    void beginTable(const std::vector<Column> &columns)
    {
        m_table = columns;
        m_columns = &m_table;
        ensure(kRow * 2);
        header(m_table);
    }
    void endTable() { m_columns = nullptr; }
    // Needs beginTable() before it, which sets the widths. ensure() comes before the shading test
    // because a title row on a new page resets m_shade, so the first row under it is plain. The
    // band is filled before the text, which it would otherwise cover.
    void row(const QStringList &cells, bool muted = false)
    {
        ensure(kRow);
        if (m_shade) m_painter.fillRect(QRectF(kLeft, m_y, kWidth, kRow), QColor(0xF2, 0xF4, 0xF8));
        m_shade = !m_shade;
        cellsAt(cells, m_body, muted ? QColor(0x80, 0x80, 0x80) : Qt::black);
        m_y += kRow;
    }
    int page() const { return m_page; }

private:
    void header(const std::vector<Column> &columns)
    {
        m_painter.fillRect(QRectF(kLeft, m_y, kWidth, kRow + 2), QColor(0xDD, 0xE3, 0xEE));
        QStringList titles;
        for (const Column &c : columns)
            titles << c.title;
        cellsAt(titles, m_bold, Qt::black, kRow + 2);
        m_y += kRow + 2;
        m_shade = false;
    }
    // Lays the cells out from left to right at m_y without moving it. Cells beyond the last column
    // are dropped, and missing ones leave their columns blank. In a first column 65 wide the box
    // runs from 38 to 99, and the next column starts at 101.
    void cellsAt(const QStringList &cells, const QFont &font, const QColor &color, qreal height = kRow)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_pdf);
        qreal x = kLeft;
        for (qsizetype i = 0; i < cells.size() && i < qsizetype(m_table.size()); ++i) {
            const Column &c = m_table[size_t(i)];
            const QRectF box(x + 2, m_y, c.width - 4, height);
            draw(box, c.align | Qt::AlignVCenter, metrics.elidedText(cells[i], Qt::ElideRight, box.width()),
                 color);
            x += c.width;
        }
    }
    void footer()
    {
        m_painter.setFont(ReportFonts::font(7));
        const QColor grey(0x60, 0x60, 0x60);
        draw(QRectF(kLeft, 812, kWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, m_footer, grey);
        draw(QRectF(kLeft, 812, kWidth, 14), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("- %1 -").arg(m_page), grey);
    }
    // Every text goes through here: one the writer cannot map back to its characters
    // (see PdfTextLayer) is drawn in a colour that marks it for the text layer.
    void draw(const QRectF &box, int flags, const QString &shown, const QColor &color)
    {
        // The text arrives here already shortened, so the marks hold what the page shows and not
        // the full original.
        m_painter.setPen(PdfTextLayer::needsOwnText(shown) ? m_marks.add(shown, color) : color);
        m_painter.drawText(box, flags, shown);
    }

    // Declared before m_painter, so the painter is destroyed first, while the device it paints on
    // still exists.
    QPdfWriter m_pdf;
    QPainter m_painter;
    QString m_footer;
    QFont m_body, m_bold;
    qreal m_y = 0;
    int m_page = 1;
    std::vector<Column> m_table;
    const std::vector<Column> *m_columns = nullptr; // repeated at the top of a new page
    bool m_shade = false;
    PdfTextLayer::Marks m_marks;
};

// size only reserves room; the picture is not fitted to it, so it must be the size the picture was
// drawn for. A null picture returns before ensure() and takes no space.
void picture(Document &doc, const QPicture &pic, QSizeF size)
{
    if (pic.isNull()) return;
    doc.ensure(size.height());
    // Recorded at the picture's own resolution; drawn at the size the page leaves it.
    QPainter &p = doc.painter();
    p.save();
    p.translate(kLeft, doc.y());
    // Playback scales a picture by the device's resolution over the picture's own, and this factor
    // cancels that. For a picture of 96 dpi on this 72 dpi writer, 0.75 times 96/72 gives 1, so
    // one recorded unit is one point.
    const qreal scale = qreal(pic.logicalDpiX()) / doc.painter().device()->logicalDpiX();
    p.scale(scale, scale);
    p.drawPicture(QPointF(0, 0), pic);
    p.restore();
    doc.skip(size.height() + 4);
}
} // namespace

QByteArray render(const MeetingSnapshot &s, const ReportCharts::Pictures &charts,
                  const std::function<void(int)> &progress, qsizetype listLimit)
{
    const QLocale numbers(QLocale::Korean, QLocale::SouthKorea);
    auto count = [&numbers](qint64 n) { return numbers.toString(n); };
    const QDate day =
        s.startedAt.isValid() ? s.startedAt.toLocalTime().date() : s.takenAt.toLocalTime().date();
    // Those who attended first, then those who never did, each by name: past the limit
    // the table leaves out absentees before any attendee.
    std::vector<const ReportParticipant *> rows;
    // Two passes keep the order of s.participants within each group. Nothing is sorted here, so
    // the list is by name only if the snapshot is. The pointers refer into s, which must stay
    // unchanged meanwhile.
    rows.reserve(s.participants.size());
    for (const ReportParticipant &p : s.participants)
        if (p.attended) rows.push_back(&p);
    const qsizetype attendees = qsizetype(rows.size());
    for (const ReportParticipant &p : s.participants)
        if (!p.attended) rows.push_back(&p);
    const qsizetype everyone = qsizetype(rows.size());
    const qsizetype listed = std::min(everyone, std::max<qsizetype>(0, listLimit));
    // With 7000 people, 5500 of them attendees, and a limit of 5000, attendeesLeft is 500 and
    // absenteesLeft is 7000 - 5000 - 500 = 1500. With 4000 attendees they are 0 and 2000.
    const qsizetype attendeesLeft = std::max<qsizetype>(0, attendees - listed);
    const qsizetype absenteesLeft = everyone - listed - attendeesLeft;
    // Units of progress: one for each listed row and each question, ten for each vote, ten for the
    // heading with its chart, and ten never advanced, which leave a share for finish() and the
    // text layer.
    const qsizetype work = listed + qsizetype(s.questions.size()) + 10 * qsizetype(s.votes.size()) + 20;
    qsizetype done = 0;
    int told = -1;
    // Tells a percentage only when it changes, and at most 99: 100 is told at the end, once the
    // bytes are complete. The callback runs on the calling thread, in the middle of drawing.
    auto advance = [&](qsizetype n) {
        done += n;
        const int percent = int(std::min<qsizetype>(99, done * 100 / std::max<qsizetype>(1, work)));
        if (progress && percent != told) progress(told = percent);
    };

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const QString confName = oneLine(s.confName);
    Document doc(out, QStringLiteral("회의 보고서 - %1").arg(confName));

    // Heading.
    doc.line(QStringLiteral("회의 보고서"), ReportFonts::font(18, true), 28, QColor(0x2B, 0x4C, 0x7E));
    doc.line(confName, ReportFonts::font(13, true), 22);
    doc.skip(4);
    const QFont info = ReportFonts::font(9);
    const QString end = s.endedAt.isValid() ? clock(s.endedAt, day) : QStringLiteral("진행 중");
    doc.line(QStringLiteral("날짜: %1     시작: %2     종료: %3     회의 시간: %4")
                 .arg(day.toString(QStringLiteral("yyyy-MM-dd")), clock(s.startedAt, day), end,
                      TextUtil::clockDuration(s.durationMs())),
             info, 15);
    doc.line(QStringLiteral("최대 참석: %1명 (%2)     최종 참석: %3명     접속한 참석자: %4명 / 명단 %5명")
                 .arg(count(s.peak), clock(s.peakAt, day), count(s.presentNow), count(s.attendedCount()),
                      count(qint64(s.participants.size()))),
             info, 15);
    // The remainder is taken from gapCount, not from the length of the list: a gapCount of 9 with
    // 8 gaps listed shows six and counts 3 more. A gap without a valid end prints its start and
    // "~" alone.
    if (s.gapCount > 0) {
        // What the console did not see is shown as such: the record holds nothing for it.
        // "~" joins the two times, as Korean ranges are written; the PDF's text layer
        // holds it as typed, where a dash came back as another character.
        constexpr size_t kShownGaps = 6;
        QStringList shown;
        for (size_t i = 0; i < s.gaps.size() && i < kShownGaps; ++i)
            shown << QStringLiteral("%1~%2").arg(clock(s.gaps[i].from, day),
                                                 s.gaps[i].to.isValid() ? clock(s.gaps[i].to, day) : QString());
        QString text = QStringLiteral("기록 없음 ") + shown.join(QStringLiteral(", "));
        if (s.gapCount > qint64(shown.size()))
            text += QStringLiteral(" 외 %1건").arg(count(s.gapCount - qint64(shown.size())));
        doc.line(text, info, 15, QColor(0xA0, 0x30, 0x30));
    }
    doc.line(QStringLiteral("작성: %1")
                 .arg(s.takenAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
             ReportFonts::font(8), 13, QColor(0x60, 0x60, 0x60));
    doc.skip(6);
    picture(doc, charts.presence, ReportCharts::kPresenceSize);
    advance(10);

    // Attendance: attendees, then absentees, by name.
    doc.section(QStringLiteral("참석 현황"));
    if (everyone > listed)
        doc.line(
            QStringLiteral(
                "명단이 %1명이어서 참석자부터 이름순으로 %2명만 싣습니다. 전체 명단은 \"참석현황 저장\"의 "
                "참석현황 CSV에 있습니다.")
                .arg(count(everyone), count(listed)),
            ReportFonts::font(8, true), 14, QColor(0xA0, 0x30, 0x30));
    // The widths add up to 523, which is kWidth. Nothing clips a table to the page, so a wider
    // column must take its points from another.
    doc.beginTable({{QStringLiteral("이름"), 65},
                    {QStringLiteral("전화번호"), 66},
                    {QStringLiteral("회사명"), 66},
                    {QStringLiteral("역할"), 28, Qt::AlignHCenter},
                    {QStringLiteral("최초접속"), 62, Qt::AlignHCenter},
                    {QStringLiteral("마지막종료"), 62, Qt::AlignHCenter},
                    {QStringLiteral("접속횟수"), 34, Qt::AlignRight},
                    {QStringLiteral("접속시간"), 40, Qt::AlignRight},
                    {QStringLiteral("발언시간"), 40, Qt::AlignRight},
                    {QStringLiteral("발언권"), 27, Qt::AlignRight},
                    {QStringLiteral("참석"), 33, Qt::AlignHCenter}});
    for (qsizetype i = 0; i < listed; ++i) {
        const ReportParticipant &p = *rows[size_t(i)];
        const QString state = !p.attended    ? QStringLiteral("불참")
                              : p.presentNow ? QStringLiteral("접속 중")
                                             : QStringLiteral("참석");
        doc.row({oneLine(p.name), oneLine(p.phone), oneLine(p.company), p.host ? QStringLiteral("주최자") : QString(),
                 p.attended ? clock(p.firstConnected, day) : QStringLiteral("-"),
                 clock(p.lastDisconnected, day), p.connections ? count(p.connections) : QStringLiteral("-"),
                 p.attended ? TextUtil::clockDuration(p.connectedMs) : QStringLiteral("-"),
                 p.talkMs > 0 ? TextUtil::clockDuration(p.talkMs) : QStringLiteral("-"),
                 p.floors ? count(p.floors) : QStringLiteral("-"), state},
                !p.attended);
        // Progress goes in blocks of 256 rows, and the rest follows the loop: 600 rows advance by
        // 256 twice, then by 600 & 255 = 88.
        if ((i & 255) == 255) advance(256);
    }
    advance(listed & 255);
    if (attendeesLeft > 0 || absenteesLeft > 0) {
        QStringList left;
        if (attendeesLeft > 0) left << QStringLiteral("참석자 %1명").arg(count(attendeesLeft));
        if (absenteesLeft > 0) left << QStringLiteral("불참자 %1명").arg(count(absenteesLeft));
        doc.endTable();
        doc.skip(2);
        doc.line(left.join(QStringLiteral(", ")) + QStringLiteral("은 싣지 않았습니다."),
                 ReportFonts::font(8, true), 14, QColor(0xA0, 0x30, 0x30));
    }

    // The question-and-answer period, in the order people queued.
    doc.section(QStringLiteral("질의응답"));
    if (s.questionsCut)
        doc.line(QStringLiteral("질문자가 너무 많아 처음 %1명까지만 기록했습니다.")
                     .arg(count(qint64(s.questions.size()))),
                 ReportFonts::font(8, true), 14, QColor(0xA0, 0x30, 0x30));
    if (s.questions.empty())
        doc.line(QStringLiteral("질문자가 없었습니다."), ReportFonts::font(8), 14);
    else {
        doc.beginTable({{QStringLiteral("순서"), 30, Qt::AlignRight},
                        {QStringLiteral("이름"), 90},
                        {QStringLiteral("회사명"), 110},
                        {QStringLiteral("대기 시작"), 60, Qt::AlignHCenter},
                        {QStringLiteral("발언 시작"), 60, Qt::AlignHCenter},
                        {QStringLiteral("발언 시간"), 60, Qt::AlignRight},
                        {QStringLiteral("결과"), 113, Qt::AlignHCenter}});
        int n = 0;
        for (const QuestionEntry &q : s.questions) {
            doc.row({QString::number(++n), oneLine(q.name), oneLine(q.company), clock(q.queuedAt, day),
                     clock(q.floorAt, day),
                     q.floorAt.isValid() ? TextUtil::clockDuration(q.floorMs(s.nowMono)) : QStringLiteral("-"),
                     outcomeText(q.outcome)});
        }
        advance(qsizetype(s.questions.size()));
    }

    // Every vote with its answers, counts and shares.
    doc.section(QStringLiteral("투표"), s.votes.empty()
                                            ? 14
                                            : 60 + kRow * qreal(s.votes.front().answers.size() + 1) +
                                                  ReportCharts::kVoteSize.height());
    if (s.votesCut)
        doc.line(QStringLiteral("투표가 너무 많아 처음 %1건까지만 기록했습니다.")
                     .arg(count(qint64(s.votes.size()))),
                 ReportFonts::font(8, true), 14, QColor(0xA0, 0x30, 0x30));
    if (s.votes.empty()) doc.line(QStringLiteral("투표가 없었습니다."), ReportFonts::font(8), 14);
    for (size_t v = 0; v < s.votes.size(); ++v) {
        const VoteRecord &vote = s.votes[v];
        doc.endTable();
        // A vote stays on one page with its table and chart.
        doc.ensure(60 + kRow * qreal(vote.answers.size() + 1) + ReportCharts::kVoteSize.height());
        // From this gap to the one below the chart, a vote takes 4 + 16 + 14 + 14.5 + 4 + 4 = 56.5
        // points besides its answer rows and chart. 72.5 are reserved for that (60 and one kRow),
        // so more than 16 points of new content needs a larger sum, here and in the section() call
        // above.
        doc.skip(4);
        // The question goes in last, so a "%1" or "%2" typed in it is not taken for a placeholder.
        doc.line(QStringLiteral("투표 %1. %2").arg(v + 1).arg(oneLine(vote.question)),
                 ReportFonts::font(10, true), 16);
        qint64 total = 0;
        for (const VoteAnswer &a : vote.answers)
            total += a.count;
        doc.line(
            QStringLiteral("시작: %1     종료: %2     총 투표수: %3     미투표: %4")
                .arg(vote.startedAt.isValid() ? clock(vote.startedAt, day) : QStringLiteral("시작 시각 모름"),
                     !vote.finished             ? QStringLiteral("진행 중")
                     : vote.stoppedAt.isValid() ? clock(vote.stoppedAt, day)
                                                : QStringLiteral("종료 시각 모름"),
                     count(total),
                     vote.notVoted < 0 ? QStringLiteral("-") : count(vote.notVoted) + QStringLiteral("명")),
            ReportFonts::font(8), 14);
        doc.beginTable({{QStringLiteral("번호"), 40, Qt::AlignRight},
                        {QStringLiteral("답변"), 303},
                        {QStringLiteral("투표수"), 90, Qt::AlignRight},
                        {QStringLiteral("비율(%)"), 90, Qt::AlignRight}});
        // shareHundredths counts hundredths of a percent: 3333 prints as 33.33.
        for (const VoteAnswer &a : vote.answers)
            doc.row({QString::number(a.slot), oneLine(a.text), count(a.count),
                     numbers.toString(double(a.shareHundredths) / 100.0, 'f', 2)});
        doc.endTable();
        doc.skip(4);
        // Charts are matched to votes by index; a vote past the end of charts.votes goes without
        // one.
        if (v < charts.votes.size()) picture(doc, charts.votes[v], ReportCharts::kVoteSize);
        advance(10);
    }
    // Must precede apply(): only now are the bytes in out complete and the marks of the last
    // footer collected.
    doc.finish();
    const QByteArray pdf = PdfTextLayer::apply(out.data(), doc.marks());
    if (progress) progress(100);
    return pdf;
}

} // namespace ReportPdf

/*
 * Draws a cell's text from a QStaticText kept by font and text, and leaves cells with a check box
 * or an icon to the base class. paint() first settles the background or highlight, then gets the
 * layout from laidOut(), shortens it if needed and places it. The keep changes inside const
 * methods without a lock, so painting must stay on one thread.
 */
#include "PartyCellDelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

// The reference holds only until the next call, which may clear or rehash the hash it points into.
const QStaticText &PartyCellDelegate::laidOut(const QFont &font, const QString &text) const
{
    auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&font](const FontTexts &k) { return k.font == font; });
    if (kept == m_kept.end()) {
        m_kept.push_back({font, {}});
        kept = m_kept.end() - 1;
    }
    auto found = kept->texts.constFind(text);
    if (found != kept->texts.constEnd()) return *found;
    // At 4096 texts the next new one empties this font's hash; other fonts keep theirs.
    if (kept->texts.size() >= kKeptTexts) kept->texts.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText); // a name is never taken for markup
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return *kept->texts.insert(text, laid);
}

void PartyCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if ((opt.features & QStyleOptionViewItem::HasCheckIndicator) || (opt.features & QStyleOptionViewItem::HasDecoration))
        return QStyledItemDelegate::paint(painter, option, index);

    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    if (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        // The picked row's highlight and the focus frame, as the style draws them.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
        // Any other cell lies on the grid's own background: only a ticked row's colour is drawn.
        painter->fillRect(opt.rect, opt.backgroundBrush);
    }
    if (text.isEmpty()) return;

    // The margin Qt's common style puts beside item text, so these cells line up with those the
    // style draws.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = opt.rect.adjusted(margin, 0, -margin, 0);
    if (room.width() <= 0) return;
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;

    const QStaticText *laid = &laidOut(opt.font, text);
    if (laid->size().width() > room.width()) {
        // Longer than its column: cut with an ellipsis, as the style would.
        laid = &laidOut(opt.font, opt.fontMetrics.elidedText(text, Qt::ElideRight, room.width()));
    }
    const QSizeF size = laid->size();
    qreal x = room.left();
    // QRect::right() is left + width - 1, hence the 1 added back for right alignment: with left 4
    // and width 92 it is 95, and a text 30 wide starts at 66.
    if (opt.displayAlignment & Qt::AlignHCenter)
        x += (room.width() - size.width()) / 2;
    else if (opt.displayAlignment & Qt::AlignRight)
        x = room.right() + 1 - size.width();
    const qreal y = room.top() + (room.height() - size.height()) / 2;

    painter->save();
    // A text taller than its row gets a y above the cell; the clip keeps it off the neighbouring
    // rows.
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawStaticText(QPointF(x, y), *laid);
    painter->restore();
}

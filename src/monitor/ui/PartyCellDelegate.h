#pragma once
// Paints the participant grid's text cells from text laid out once and kept.
//
// The style lays a cell's text out twice on every paint (to size it and to draw it),
// and Korean names go through the full shaping each time: with the grid repainted
// after every slice of a burst, a screen of cells took most of a frame. A name laid
// out once is drawn again from its glyphs; the grid shows the same few hundred texts
// from one frame to the next. Check boxes and cells without text are the style's.
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <vector>

class PartyCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Texts kept per font before the keep starts afresh: several screens' worth.
    static constexpr qsizetype kKeptTexts = 4096;

private:
    const QStaticText &laidOut(const QFont &font, const QString &text) const;

    struct FontTexts
    {
        QFont font;
        QHash<QString, QStaticText> texts;
    };
    mutable std::vector<FontTexts> m_kept;
};

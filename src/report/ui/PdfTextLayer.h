#pragma once
// The report's text layer for what Qt's PDF writer cannot map back to characters.
// The writer tells a reader which character each glyph stands for through the
// font's own character map, and only for the first 65,536 code points: a glyph the
// shaping made (a Devanagari conjunct, a Thai tone mark moved over a vowel) or a
// character beyond them (a CJK extension B name) reads back as nothing. Such a text
// is drawn in a colour one to three steps off its own, unseen, that names it; after
// the writer is done its glyphs are wrapped in an ActualText span holding the text
// as it was typed, so searching and copying find the name.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringView>
#include <vector>

namespace PdfTextLayer {

// Whether the writer's own mapping loses any of the text. Right-to-left text keeps
// the writer's mapping: readers reorder it from the page, and would turn a span's
// text around.
bool needsOwnText(QStringView text);

// The texts to wrap, in the order they are drawn.
class Marks
{
public:
    // The colour to draw text in instead of base (a grey): the pen's colour names the text.
    QColor add(const QString &text, const QColor &base);
    bool empty() const { return m_marks.empty(); }

    struct Mark
    {
        QString text;
        QRgb color;
    };
    const std::vector<Mark> &marks() const { return m_marks; }

private:
    std::vector<Mark> m_marks;
};

// The PDF with the marked texts' glyphs wrapped in their texts. A PDF it cannot read
// (not the writer's layout) is returned as it came: its glyphs still show, only the
// text layer stays the writer's.
QByteArray apply(const QByteArray &pdf, const Marks &marks);

} // namespace PdfTextLayer

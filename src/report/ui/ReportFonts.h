#pragma once
// The report's typeface: a Korean font the PDF embeds, so every name reads the
// same on any machine and the text stays selectable. Nanum Barun Gothic first: with
// Nanum Gothic, PDF readers lose the blanks between words.
//
// Names come from anywhere: a character the Korean fonts lack is taken from the
// fonts after them (Noto for Latin, Greek and Cyrillic beyond Nanum's, Thai,
// Devanagari, Bengali, Tamil, Arabic and Hebrew, and the control pictures that
// stand for a line break or a tab in a name; Hanazono for Chinese characters, CJK extensions A and B
// included), and embedded like the first. Without them such a letter is an empty
// box in the PDF and nothing in its text.
#include <QFont>
#include <QStringList>

namespace ReportFonts {

inline QStringList families()
{
    return {QStringLiteral("NanumBarunGothic"),
            QStringLiteral("NanumGothic"),
            QStringLiteral("Gulim"),
            QStringLiteral("Noto Sans"),
            QStringLiteral("Noto Sans Thai"),
            QStringLiteral("Noto Sans Devanagari"),
            QStringLiteral("Noto Sans Bengali"),
            QStringLiteral("Noto Sans Tamil"),
            QStringLiteral("Noto Sans Arabic"),
            QStringLiteral("Noto Sans Hebrew"),
            QStringLiteral("Noto Sans Symbols2"),
            QStringLiteral("HanaMinA"),
            QStringLiteral("HanaMinB")};
}

inline QFont font(qreal points, bool bold = false)
{
    QFont f;
    f.setFamilies(families());
    f.setPointSizeF(points);
    f.setBold(bold);
    // Kerning and hinting off: the same widths whatever device measures them.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace ReportFonts

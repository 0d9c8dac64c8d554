#pragma once
// The report's typeface: a Korean font the PDF embeds, so every name reads the
// same on any machine and the text stays selectable. Nanum Barun Gothic first: with
// Nanum Gothic, PDF readers lose the blanks between words.
#include <QFont>

namespace ReportFonts {

inline QFont font(qreal points, bool bold = false)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic"), QStringLiteral("Gulim")});
    f.setPointSizeF(points);
    f.setBold(bold);
    // Kerning and hinting off: the same widths whatever device measures them.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace ReportFonts

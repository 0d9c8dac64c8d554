#pragma once
// A text field of a received message, kept as the bytes it arrived in until it is
// stored. Most updates repeat what a row already holds: comparing the incoming text
// with the stored one, decoded into scratch space on the stack, costs no allocation;
// only a text that changed becomes a new QString.
#include "base/ShortUnits.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>

class IncomingText
{
public:
    IncomingText() = default;
    IncomingText(const QString &text) : m_text(text) {} // already decoded
    IncomingText(const char *utf8) : m_text(QString::fromUtf8(utf8)) {}

    // A trimmed field in the console's code page, or in the wide-text hex form.
    static IncomingText cp949(QByteArrayView bytes) { return IncomingText(Form::Cp949, bytes); }
    static IncomingText wide(QByteArrayView hex) { return IncomingText(Form::Wide, hex); }

    // Where a text arriving as bytes is decoded; lives as long as the view it gives.
    struct Scratch
    {
        QVarLengthArray<char16_t, 128> units;
        QString text;
    };
    // The text, decoded into the scratch space when needed. Throws ConsoleError
    // (conversion) on a malformed wide text.
    QStringView view(Scratch &scratch) const;
    // The text as a string of its own; a short code comes from the shared pool.
    QString text() const;
    // The bytes as they came when they are ASCII in the console's code page, as nearly
    // every code is: read in place, without decoding.
    std::optional<QLatin1String> ascii() const;
    // False when the decoded text cannot be this one (a wide text of another length):
    // a check that spares decoding most texts compared with one known text.
    bool mayEqual(QStringView text) const;

    // Whether the text (adjusted, then cut to the byte width) differs from current;
    // when it does, the new text's units are written to out, which has room for twice
    // the width (a character beyond the first plane takes two units), and their count
    // is returned; -1 when nothing changed. A row's texts live packed in one block, so
    // a changed text needs no string of its own on its way there.
    using Adjust = QStringView (*)(QStringView);
    qsizetype differsFrom(QStringView current, qsizetype width, Adjust adjust, char16_t *out) const
    {
        // Asked of every field of every participant message: the two cases nearly every
        // field is (left empty, or an ASCII code or number) are answered here, in place.
        if (m_form != Form::Text) {
            if (m_bytes.isEmpty()) return current.isEmpty() ? -1 : 0;
            if (m_form == Form::Cp949 && !adjust) {
                const qsizetype n = asciiDiffersFrom(current, width, out);
                if (n != kNotAscii) return n;
            }
        } else if (m_text.isEmpty()) {
            return current.isEmpty() ? -1 : 0;
        }
        return decodedDiffersFrom(current, width, adjust, out);
    }

private:
    static constexpr qsizetype kNotAscii = -2;
    // The bytes as they came, one a character, when the part that fits the width is
    // ASCII (kNotAscii when not).
    qsizetype asciiDiffersFrom(QStringView current, qsizetype width, char16_t *out) const
    {
        const qsizetype n = std::min(m_bytes.size(), std::max<qsizetype>(width, 0));
        // Widened into the room first: a changed text is wanted there anyway.
        if (!ShortUnits::widenAscii(m_bytes.data(), n, out)) return kNotAscii;
        if (current.size() == n && ShortUnits::same(current.utf16(), out, n)) return -1;
        return n;
    }
    qsizetype decodedDiffersFrom(QStringView current, qsizetype width, Adjust adjust, char16_t *out) const;

    enum class Form { Text, Cp949, Wide };
    IncomingText(Form form, QByteArrayView bytes) : m_form(form), m_bytes(bytes) {}

    Form m_form = Form::Text;
    QString m_text;
    QByteArrayView m_bytes;
};

#include "PdfTextLayer.h"

#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <optional>

namespace PdfTextLayer {

bool needsOwnText(QStringView text)
{
    bool lost = false;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
            // Readers put right-to-left glyphs back in reading order themselves, and
            // turn a span's text around as if it were drawn: such a text keeps the
            // writer's mapping.
            return false;
        default:
            break;
        }
        if (c.isSurrogate()) lost = true; // beyond the first 65,536 code points
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            lost = true; // shaped together with their letter, often into one glyph or another order
            break;
        default:
            break;
        }
        const char16_t u = c.unicode();
        // Conjoining Hangul jamo become one syllable glyph; Mongolian letters join.
        if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) || (u >= 0xD7B0 && u <= 0xD7FF) ||
            (u >= 0x1800 && u <= 0x18AF))
            lost = true;
    }
    return lost;
}

// Fifteen colours in turn: two texts drawn one after the other never share one, and
// a text that drew no glyph at all is passed over by the next of another colour.
constexpr size_t kColours = 15;

QColor Marks::add(const QString &text, const QColor &base)
{
    const int code = int(m_marks.size() % kColours) + 1;
    auto step = [](int channel, int by) { return channel + by <= 255 ? channel + by : channel - by; };
    const QColor colour(base.red(), step(base.green(), code >> 2), step(base.blue(), code & 3));
    m_marks.push_back({text, colour.rgb()});
    return colour;
}

namespace {

// Whitespace-separated words of the writer's plain PDF syntax.
class Words
{
public:
    Words(const QByteArray &d, qsizetype at) : m_d(d), m_at(at) {}
    QByteArray next()
    {
        while (m_at < m_d.size() && isSpace(m_d[m_at]))
            ++m_at;
        const qsizetype from = m_at;
        while (m_at < m_d.size() && !isSpace(m_d[m_at]))
            ++m_at;
        return m_d.mid(from, m_at - from);
    }
    qsizetype at() const { return m_at; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    const QByteArray &m_d;
    qsizetype m_at;
};

std::optional<qint64> number(const QByteArray &word)
{
    bool ok = false;
    const qint64 n = word.toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

// "N 0 R" right after key in an object's dictionary.
std::optional<int> reference(const QByteArray &object, const QByteArray &key)
{
    const qsizetype at = object.indexOf(key);
    if (at < 0) return std::nullopt;
    Words w(object, at + key.size());
    const auto n = number(w.next());
    if (!n || w.next() != "0" || w.next() != "R") return std::nullopt;
    return int(*n);
}

// A stream's length: written in its dictionary or, as the writer does, in an object of its own.
std::optional<qint64> streamLength(const QByteArray &dict, const QHash<int, QByteArray> &objects)
{
    if (const auto ref = reference(dict, "/Length")) {
        const QByteArray object = objects.value(*ref);
        Words w(object, 0);
        if (w.next() != QByteArray::number(*ref) || w.next() != "0" || w.next() != "obj") return std::nullopt;
        return number(w.next());
    }
    const qsizetype at = dict.indexOf("/Length");
    return at < 0 ? std::nullopt : number(Words(dict, at + 7).next());
}

struct Entry
{
    qsizetype offset = -1; // -1: free
    QByteArray generation;
};

// The fill colour of "/CSp cs r g b scn", the writer's way to set a text's colour.
std::optional<QRgb> fillColour(const QByteArray &line)
{
    if (!line.endsWith(" scn")) return std::nullopt;
    const QList<QByteArray> w = line.split(' ');
    if (w.size() != 6 || w[1] != "cs") return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double v = w[2 + i].toDouble(&ok);
        if (!ok || v < 0 || v > 1) return std::nullopt;
        rgb[i] = int(v * 255 + 0.5);
    }
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

QByteArray actualText(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out = "/Span << /ActualText <FEFF";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out += hex[(u >> 12) & 15];
        out += hex[(u >> 8) & 15];
        out += hex[(u >> 4) & 15];
        out += hex[u & 15];
    }
    out += "> >> BDC";
    return out;
}

// One page's content: every text the writer drew as
//   q / <colour> scn / <state> gs / BT ... ET / Q
// whose colour names the next mark is wrapped, with the runs right after it that
// share the colour (one text drawn in several fonts), in that mark's text. The
// writer's own empty span (the second stroke of a made-up bold) goes: inside ours
// it would blank the text.
std::optional<QByteArray> wrapPage(const QByteArray &content, const std::vector<Marks::Mark> &marks,
                                   size_t &next)
{
    const QList<QByteArray> lines = content.split('\n');
    struct Run
    {
        qsizetype bt, et;
        QRgb colour;
    };
    std::vector<Run> runs;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (lines[i] != "BT" || lines[i - 3] != "q" || !lines[i - 1].endsWith(" gs")) continue;
        const std::optional<QRgb> colour = fillColour(lines[i - 2]);
        if (!colour) continue;
        qsizetype et = i + 1;
        while (et < lines.size() && lines[et] != "ET")
            ++et;
        if (et == lines.size()) return std::nullopt;
        runs.push_back({i, et, *colour});
        i = et;
    }

    std::map<qsizetype, QByteArray> before; // line -> span opened before it
    QSet<qsizetype> closeAfter, dropped;
    for (size_t r = 0; r < runs.size();) {
        const QRgb colour = runs[r].colour;
        size_t last = r;
        while (last + 1 < runs.size() && runs[last + 1].colour == colour &&
               runs[last + 1].bt == runs[last].et + 5 && lines[runs[last].et + 1] == "Q")
            ++last;
        const size_t stop = std::min(marks.size(), next + kColours);
        size_t m = next;
        while (m < stop && marks[m].color != colour)
            ++m;
        if (m < stop) {
            before[runs[r].bt] = actualText(marks[m].text);
            closeAfter.insert(runs[last].et);
            for (size_t k = r; k <= last; ++k)
                for (qsizetype i = runs[k].bt; i < runs[k].et; ++i)
                    if (lines[i] == "/Span << /ActualText <> >> BDC") {
                        dropped.insert(i);
                        for (qsizetype j = i + 1; j < runs[k].et; ++j)
                            if (lines[j] == "EMC") {
                                dropped.insert(j);
                                break;
                            }
                    }
            next = m + 1;
        }
        r = last + 1;
    }
    if (before.empty()) return QByteArray();

    QByteArray out;
    out.reserve(content.size() + qsizetype(before.size()) * 64);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto it = before.find(i); it != before.end()) out += it->second + '\n';
        if (!dropped.contains(i)) {
            out += lines[i];
            if (i + 1 < lines.size()) out += '\n';
        }
        if (closeAfter.contains(i)) out += "EMC\n";
    }
    return out;
}

} // namespace

QByteArray apply(const QByteArray &pdf, const Marks &marks)
{
    if (marks.empty()) return pdf;

    // The cross-reference table: where each object starts.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return pdf;
    const auto xrefAt = number(Words(pdf, startxref + 9).next());
    if (!xrefAt || *xrefAt >= startxref || pdf.mid(*xrefAt, 4) != "xref") return pdf;
    Words table(pdf, *xrefAt + 4);
    std::vector<Entry> entries;
    QByteArray word = table.next();
    while (word != "trailer") {
        const auto first = number(word), count = number(table.next());
        if (!first || !count || *first + *count > 10000000) return pdf;
        if (qsizetype(entries.size()) < *first + *count) entries.resize(size_t(*first + *count));
        for (qint64 k = 0; k < *count; ++k) {
            const auto offset = number(table.next());
            const QByteArray generation = table.next(), type = table.next();
            if (!offset || (type != "n" && type != "f")) return pdf;
            if (type == "n") entries[size_t(*first + k)] = {qsizetype(*offset), generation};
        }
        word = table.next();
    }
    const qsizetype trailerAt = table.at() - 7;
    const QByteArray trailer = pdf.mid(trailerAt, startxref - trailerAt);
    if (trailer.contains("/Prev")) return pdf; // updated after writing: not the writer's layout

    std::vector<int> order; // objects by where they start
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n].offset >= 0) order.push_back(int(n));
    if (order.empty()) return pdf;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return entries[size_t(a)].offset < entries[size_t(b)].offset; });
    QHash<int, QByteArray> objects;
    for (size_t k = 0; k < order.size(); ++k) {
        const qsizetype from = entries[size_t(order[k])].offset;
        const qsizetype to = k + 1 < order.size() ? entries[size_t(order[k + 1])].offset : *xrefAt;
        if (from >= to || !pdf.mid(from, to - from).startsWith(QByteArray::number(order[k]) + ' '))
            return pdf;
        objects.insert(order[k], pdf.mid(from, to - from));
    }

    // The pages in order, each one's content wrapped.
    const auto root = reference(trailer, "/Root");
    const auto pages = root ? reference(objects.value(*root), "/Pages") : std::nullopt;
    const QByteArray pagesObject = pages ? objects.value(*pages) : QByteArray();
    const qsizetype kidsAt = pagesObject.indexOf("/Kids");
    const qsizetype open = pagesObject.indexOf('[', kidsAt), close = pagesObject.indexOf(']', open);
    if (kidsAt < 0 || open < 0 || close < 0) return pdf;
    const QByteArray kidList = pagesObject.left(close);
    Words kids(kidList, open + 1);
    QHash<int, QByteArray> replaced;
    size_t next = 0;
    for (QByteArray kid = kids.next(); !kid.isEmpty(); kid = kids.next()) {
        const auto page = number(kid);
        if (!page || kids.next() != "0" || kids.next() != "R") return pdf;
        const auto contents = reference(objects.value(int(*page)), "/Contents");
        if (!contents) return pdf;
        const QByteArray object = objects.value(*contents);
        const qsizetype dictEnd = object.indexOf(">>");
        const qsizetype streamAt = object.indexOf("stream", dictEnd);
        if (dictEnd < 0 || streamAt < 0) return pdf;
        const QByteArray dict = object.left(dictEnd);
        const std::optional<qint64> length = streamLength(dict, objects);
        qsizetype dataAt = streamAt + 6;
        if (object.mid(dataAt, 2) == "\r\n")
            dataAt += 2;
        else if (object.mid(dataAt, 1) == "\n")
            dataAt += 1;
        if (!length || dataAt + *length > object.size()) return pdf;
        const QByteArray stored = object.mid(dataAt, *length);
        const bool deflated = dict.contains("/FlateDecode");
        if (!deflated && dict.contains("/Filter")) return pdf;
        QByteArray content = stored;
        if (deflated) {
            QByteArray sized(4, '\0');
            qToBigEndian<quint32>(quint32(std::min<qsizetype>(stored.size() * 8, 1 << 26)), sized.data());
            content = qUncompress(sized + stored);
            if (content.isEmpty() && !stored.isEmpty()) return pdf;
        }
        const std::optional<QByteArray> wrapped = wrapPage(content, marks.marks(), next);
        if (!wrapped) return pdf;
        if (wrapped->isEmpty()) continue;
        const QByteArray data = qCompress(*wrapped).mid(4); // the zlib stream FlateDecode reads
        replaced.insert(*contents, QByteArray::number(*contents) + " 0 obj\n<<\n/Length " +
                                       QByteArray::number(data.size()) +
                                       "\n/Filter /FlateDecode\n>>\nstream\n" + data +
                                       "\nendstream\nendobj\n");
    }
    if (replaced.isEmpty()) return pdf;

    // Written again whole, the table telling the objects' new places.
    QByteArray out = pdf.left(entries[size_t(order.front())].offset);
    out.reserve(pdf.size() + pdf.size() / 8);
    std::vector<qsizetype> at(entries.size(), -1);
    for (const int n : order) {
        at[size_t(n)] = out.size();
        out += replaced.contains(n) ? replaced.value(n) : objects.value(n);
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(entries.size())) + '\n';
    for (size_t n = 0; n < entries.size(); ++n) {
        if (at[n] < 0) {
            out += "0000000000 65535 f \n";
            continue;
        }
        out += QByteArray::number(at[n]).rightJustified(10, '0') + ' ' +
               entries[n].generation.rightJustified(5, '0') + " n \n";
    }
    out += trailer + "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

} // namespace PdfTextLayer

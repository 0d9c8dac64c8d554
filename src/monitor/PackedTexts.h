#pragma once
// A participant's thirty texts in one block of UTF-16: their end offsets, then the
// texts back to back. A conference of 100,000 participants would otherwise hold three
// million string headers and a heap block for nearly every text; here a row costs one
// block, an empty text nothing but its offset, and a reader gets a view into the
// block without copying or decoding. A row's texts nearly always come to fewer than
// 256 units: its offsets then take a byte each, 30 bytes a row less than in units.
#include "monitor/PartyField.h"

#include <QStringView>
#include <array>
#include <memory>
#include <span>

struct PartyTexts;

class PackedTexts
{
public:
    // Rows hold at most this many UTF-16 units of text in all; the table's byte
    // widths keep a participant far below it, and a longer text is cut there.
    static constexpr qsizetype kMaxUnits = 0x7FFF;

    PackedTexts() = default;
    explicit PackedTexts(const PartyTexts &texts);
    struct Change;
    // These texts, every other empty.
    explicit PackedTexts(std::span<const Change> texts);
    PackedTexts(const PackedTexts &other);
    PackedTexts &operator=(const PackedTexts &other);
    PackedTexts(PackedTexts &&) noexcept = default;
    PackedTexts &operator=(PackedTexts &&) noexcept = default;

    QStringView text(PartyField field) const
    {
        if (!m_block) return {};
        const char16_t *block = m_block.get();
        const qsizetype i = qsizetype(field);
        if (block[0] & kWideEnds) {
            const qsizetype begin = i == 0 ? 0 : block[kEnds + i - 1];
            return QStringView(block + kWideHeader + begin, block[kEnds + i] - begin);
        }
        const quint8 *ends = byteEnds(block);
        const qsizetype begin = i == 0 ? 0 : ends[i - 1];
        return QStringView(block + kByteHeader + begin, ends[i] - begin);
    }

    // Asks memory for the block ahead of a walk that will read it (a sort, a filter).
    void prefetch() const
    {
        if (!m_block) return;
        const char *p = reinterpret_cast<const char *>(m_block.get());
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
    }

    struct Change
    {
        PartyField field;
        QStringView text;
    };
    // Writes the changed texts (of one field twice, the last). Within the block's room
    // only the texts behind a changed one move (a code changing to another of its
    // length moves nothing); past it the block is built anew.
    void write(std::span<const Change> changes);

private:
    // Unit 0: the room for texts, its top bit set when the ends take a unit each; then
    // where each text ends, 30 bytes (in 15 units) or 30 units; then the texts.
    static constexpr char16_t kWideEnds = 0x8000;
    static constexpr qsizetype kEnds = 1;
    static constexpr qsizetype kByteHeader = kEnds + kPartyFieldCount / 2;
    static constexpr qsizetype kWideHeader = kEnds + kPartyFieldCount;
    static constexpr qsizetype kMaxByteEnd = 0xFF;
    static_assert(kPartyFieldCount % 2 == 0);

    static const quint8 *byteEnds(const char16_t *block) { return reinterpret_cast<const quint8 *>(block + kEnds); }
    static quint8 *byteEnds(char16_t *block) { return reinterpret_cast<quint8 *>(block + kEnds); }
    bool wideEnds() const { return m_block[0] & kWideEnds; }
    qsizetype header() const { return wideEnds() ? kWideHeader : kByteHeader; }
    qsizetype room() const { return m_block ? qsizetype(m_block[0] & ~kWideEnds) : 0; }
    // Writes the changes within the block when they fit its room: over the old texts
    // when every one keeps its length, else moving the texts behind each; false (and
    // nothing written) when the block must be built anew.
    bool writeInPlace(std::span<const Change> changes);
    template <typename End> bool writeInPlace(std::span<const Change> changes, End *ends, qsizetype header);
    template <typename End> static void splice(End *ends, char16_t *texts, qsizetype field, QStringView text);
    // Builds a new block of these texts (which may view the old one).
    void build(const std::array<QStringView, kPartyFieldCount> &texts);

    std::unique_ptr<char16_t[]> m_block;
};

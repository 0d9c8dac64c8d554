#include "PackedTexts.h"

#include "base/ShortUnits.h"
#include "monitor/PartyTexts.h"

#include <algorithm>
#include <cstring>

namespace {
// The room a block of this many units of text gets: the allocator hands out memory
// in steps of 16 bytes less its own 8-byte header, so the rest of the last step is
// the row's for free, and a later text a little longer still fits without a new block.
qsizetype roomFor(qsizetype header, qsizetype units, qsizetype most)
{
    const qsizetype bytes = (header + units) * qsizetype(sizeof(char16_t));
    const qsizetype usable = ((bytes + 8 + 15) & ~qsizetype(15)) - 8;
    return std::min(usable / qsizetype(sizeof(char16_t)) - header, most);
}
} // namespace

PackedTexts::PackedTexts(const PartyTexts &texts)
{
    std::array<QStringView, kPartyFieldCount> views;
    for (int i = 0; i < kPartyFieldCount; ++i) views[size_t(i)] = texts.text(PartyField(i));
    build(views);
}

PackedTexts::PackedTexts(std::span<const Change> texts)
{
    std::array<QStringView, kPartyFieldCount> views;
    for (const Change &c : texts) views[size_t(c.field)] = c.text;
    build(views);
}

PackedTexts::PackedTexts(const PackedTexts &other)
{
    if (!other.m_block) return;
    const qsizetype units = other.header() + other.room();
    m_block = std::make_unique_for_overwrite<char16_t[]>(size_t(units));
    std::memcpy(m_block.get(), other.m_block.get(), size_t(units) * sizeof(char16_t));
}

PackedTexts &PackedTexts::operator=(const PackedTexts &other)
{
    if (this != &other) *this = PackedTexts(other);
    return *this;
}

void PackedTexts::write(std::span<const Change> changes)
{
    if (changes.empty()) return;
    if (m_block && writeInPlace(changes)) return;
    // A new block: the texts are read from the old one, which lives until it is replaced.
    std::array<QStringView, kPartyFieldCount> texts;
    if (m_block)
        for (size_t i = 0; i < texts.size(); ++i) texts[i] = text(PartyField(i));
    for (const Change &c : changes) texts[size_t(c.field)] = c.text;
    build(texts);
}

bool PackedTexts::writeInPlace(std::span<const Change> changes)
{
    // The form is looked at once; every offset after that is read in it.
    char16_t *block = m_block.get();
    if (block[0] & kWideEnds) return writeInPlace(changes, block + kEnds, kWideHeader);
    return writeInPlace(changes, byteEnds(block), kByteHeader);
}

template <typename End> bool PackedTexts::writeInPlace(std::span<const Change> changes, End *ends, qsizetype header)
{
    // One look at the changes decides. A text that views this very block, or a field
    // changed twice, takes the rebuild, which copies the texts out first and keeps
    // the last of a field's changes.
    static_assert(kPartyFieldCount <= 32);
    const auto beginOf = [ends](qsizetype field) { return field == 0 ? qsizetype(0) : qsizetype(ends[field - 1]); };
    const qsizetype room = this->room();
    char16_t *texts = m_block.get() + header;
    const char16_t *blockBegin = m_block.get(), *blockEnd = texts + room;
    quint32 seen = 0;
    qsizetype total = ends[kPartyFieldCount - 1];
    bool sameLengths = true;
    for (const Change &c : changes) {
        const quint32 bit = 1u << unsigned(c.field);
        const char16_t *t = c.text.utf16();
        if ((seen & bit) || (!c.text.isEmpty() && t < blockEnd && t + c.text.size() > blockBegin)) return false;
        seen |= bit;
        const qsizetype field = qsizetype(c.field);
        const qsizetype delta = c.text.size() - (ends[field] - beginOf(field));
        sameLengths = sameLengths && delta == 0;
        total += delta;
    }
    if (sameLengths) {
        // A state message changes codes to others of their length ("2" to "4", "연결"
        // to "듣기"): those are written over where they stand, and no other text moves.
        for (const Change &c : changes)
            ShortUnits::copy(texts + beginOf(qsizetype(c.field)), c.text.utf16(), c.text.size());
        return true;
    }
    // A location grows from "1" to "1024", a note comes and goes: the block mostly has
    // the room, and moving the few texts behind the changed one costs far less than
    // building the block again. A block whose ends take a byte each has no more room
    // than a byte can reach.
    if (total > room) return false;
    // Shorter texts first, so the block never holds more than it will at the end.
    const auto lengthOf = [&](const Change &c) { return ends[qsizetype(c.field)] - beginOf(qsizetype(c.field)); };
    for (const Change &c : changes)
        if (c.text.size() <= lengthOf(c)) splice(ends, texts, qsizetype(c.field), c.text);
    for (const Change &c : changes)
        if (c.text.size() > lengthOf(c)) splice(ends, texts, qsizetype(c.field), c.text);
    return true;
}

template <typename End> void PackedTexts::splice(End *ends, char16_t *texts, qsizetype field, QStringView text)
{
    const qsizetype begin = field == 0 ? 0 : ends[field - 1];
    const qsizetype oldEnd = ends[field], total = ends[kPartyFieldCount - 1];
    const qsizetype delta = text.size() - (oldEnd - begin);
    if (delta != 0) {
        std::memmove(texts + oldEnd + delta, texts + oldEnd, size_t(total - oldEnd) * sizeof(char16_t));
        for (qsizetype j = field; j < kPartyFieldCount; ++j) ends[j] = End(ends[j] + delta);
    }
    ShortUnits::copy(texts + begin, text.utf16(), text.size());
}

void PackedTexts::build(const std::array<QStringView, kPartyFieldCount> &texts)
{
    // Where each text will end; whatever would pass the limit is cut there.
    std::array<char16_t, kPartyFieldCount> ends;
    qsizetype total = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        total += texts[i].size();
        ends[i] = char16_t(total);
    }
    if (total > kMaxUnits) {
        total = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            total += std::min(texts[i].size(), kMaxUnits - total);
            ends[i] = char16_t(total);
        }
    }
    if (total == 0) {
        m_block.reset();
        return;
    }
    const bool wide = total > kMaxByteEnd;
    const qsizetype header = wide ? kWideHeader : kByteHeader;
    const qsizetype room = roomFor(header, total, wide ? kMaxUnits : kMaxByteEnd);
    auto block = std::make_unique_for_overwrite<char16_t[]>(size_t(header + room));
    block[0] = char16_t(room | (wide ? kWideEnds : 0));
    if (wide)
        std::copy(ends.begin(), ends.end(), block.get() + kEnds);
    else
        std::transform(ends.begin(), ends.end(), byteEnds(block.get()), [](char16_t end) { return quint8(end); });
    // Texts that follow one another where they come from (those of the old block a
    // message left alone) are copied in one run.
    char16_t *to = block.get() + header;
    const char16_t *run = nullptr;
    qsizetype runLength = 0, at = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const qsizetype n = ends[i] - at;
        at = ends[i];
        if (n == 0) continue;
        const char16_t *from = texts[i].utf16();
        if (from != run + runLength) {
            if (runLength) std::memcpy(to, run, size_t(runLength) * sizeof(char16_t));
            to += runLength;
            run = from;
            runLength = 0;
        }
        runLength += n;
    }
    if (runLength) std::memcpy(to, run, size_t(runLength) * sizeof(char16_t));
    m_block = std::move(block);
}

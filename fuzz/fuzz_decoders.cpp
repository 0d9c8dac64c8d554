// The text decoders every received field goes through, on arbitrary bytes. A
// ConsoleError is how they refuse input; any other exception, a crash or a broken
// promise (round trips, width limits, strict integers) is a finding.
#include "FuzzChecks.h"
#include "base/Cp949.h"
#include "wire/WideText.h"
#include "base/ConsoleError.h"
#include "wire/LaunchCipher.h"
#include "base/TextUtil.h"
#include "wire/BridgeViewMessages.h"
#include "wire/ConfViewMessages.h"
#include "wire/ControlMessages.h"
#include "wire/FieldList.h"
#include "wire/FieldReader.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using Fuzz::check;
using Fuzz::fail;

template <typename F> void refusesOnlyWithConsoleError(F &&work)
{
    try {
        work();
    } catch (const ConsoleError &) {
    }
}

// Strict decimal with an optional sign, within int: what TextUtil::toInt accepts.
bool referenceInt(QByteArrayView t, int &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (!t.isEmpty() && (t[0] == '+' || t[0] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return false;
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    while (i < t.size() - 1 && t[i] == '0') ++i; // leading zeros
    if (t.size() - i > 10) return false;
    long long v = 0;
    for (; i < t.size(); ++i) v = v * 10 + (t[i] - '0');
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = int(v);
    return true;
}

// The wire form cannot carry code units whose high byte reads as a marker.
bool wideRepresentable(const QString &s)
{
    for (QChar c : s) {
        const char16_t hi = c.unicode() >> 8, lo = c.unicode() & 0xFF;
        if (lo != 0 && (hi == 0xF7 || hi == 0xF8)) return false;
    }
    return true;
}

// The error a throwing read gives, as text; empty when it reads.
template <typename F> QString thrownBy(F &&read)
{
    try {
        read();
    } catch (const ConsoleError &e) {
        return e.caption() + e.message();
    }
    return {};
}

QString described(const std::optional<ConsoleError> &e)
{
    return e ? e->caption() + e->message() : QString();
}

// The message decoders take any envelope without throwing, and the reader they are
// built on refuses exactly what the throwing reads refuse, with the same error.
void checkMessageDecoders(QByteArrayView bytes)
{
    const FieldList f{bytes.toByteArray()};
    for (qsizetype i = 0; i <= std::min<qsizetype>(f.count(), 40); ++i) {
        FieldReader r(f);
        r.integer(i);
        check(described(r.error()) == thrownBy([&] { (void)f.integer(i); }), "reader and integer() disagree");
        FieldReader w(f);
        w.wide(i);
        check(described(w.error()) == thrownBy([&] { (void)f.wide(i); }), "reader and wide() disagree");
        FieldReader z(f);
        z.integerOrZero(i);
        check(described(z.error()) == thrownBy([&] { (void)f.integerOrZero(i); }),
              "reader and integerOrZero() disagree");
    }
    try {
        (void)Wire::decodeConferenceAttributes(f);
        (void)Wire::decodeParticipantListPage(f);
        (void)Wire::decodeParticipantJoined(f);
        (void)Wire::decodeParticipantId(f);
        (void)Wire::decodeParticipantDigits(f);
        (void)Wire::decodeParticipantAttributes(f);
        (void)Wire::decodeOperatorList(f);
        (void)Wire::decodeOperatorAdded(f);
        (void)Wire::decodeBridgeId(f);
        (void)Wire::decodeBridgeAttributes(f);
        (void)Wire::decodeActiveConference(f);
        (void)Wire::decodeRemovedConference(f);
        (void)Wire::decodeBridgeList(f);
        (void)Wire::decodeConferenceList(f);
        (void)Wire::decodeConferenceReply(f);
        (void)Wire::decodeOperatorAttributes(f);
    } catch (...) {
        fail("a message decoder threw");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same bytes read as UTF-16 (lone surrogates and all): texts the console builds.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    const QString text16 = QString::fromStdU16String(units);
    const QString text949 = Cp949::decode(bytes);

    // Wide text: refuses non-hex groups, otherwise one unit per group.
    refusesOnlyWithConsoleError([&] {
        const QString s = WideText::decode(bytes);
        check(s.size() == bytes.size() / 4, "wide text gave a unit count other than one per group");
    });
    if (wideRepresentable(text16))
        check(WideText::decode(WideText::encode(text16)) == text16, "wide text round trip");

    // Launch cipher: refuses non-hex pairs; what it scrambles it gives back, as CP949 would.
    refusesOnlyWithConsoleError([&] { (void)LaunchCipher::decode(bytes); });
    refusesOnlyWithConsoleError([&] { (void)LaunchCipher::decode(bytes, size ? quint16(data[0] * 257) : 0); });
    check(LaunchCipher::decode(LaunchCipher::encode(text949)) == Cp949::decode(Cp949::encode(text949)),
          "launch cipher round trip");

    // CP949: decoding its own encoding is stable, and the width cut keeps its promise.
    const QByteArray encoded = Cp949::encode(text16);
    check(Cp949::encode(Cp949::decode(encoded)) == encoded, "CP949 re-encoding changed the bytes");
    check(Cp949::byteWidth(text16) >= encoded.size(), "byte width below the encoded size");
    const qsizetype maxBytes = size ? qsizetype(qint8(data[0])) : 0; // negative widths included
    for (const QString *s : {&text16, &text949}) {
        const QString cut = Cp949::cutToWidth(*s, maxBytes);
        check(s->startsWith(cut), "cut is not a prefix");
        check(Cp949::encode(cut).size() <= std::max<qsizetype>(maxBytes, 0), "cut does not fit its width");
        check(Cp949::byteWidth(cut) <= std::max<qsizetype>(maxBytes, 0), "cut wider than its width");
        if (cut.size() < s->size()) {
            const QChar next = s->at(cut.size());
            check(!(cut.size() > 0 && cut.back().isHighSurrogate() && next.isLowSurrogate()),
                  "cut splits a surrogate pair");
            const qsizetype step = next.isHighSurrogate() && cut.size() + 1 < s->size() ? 2 : 1;
            check(Cp949::byteWidth(s->left(cut.size() + step)) > maxBytes, "cut shorter than it needs to be");
        }
    }

    // Integers: exactly the strict decimal form, whichever text type carries it.
    int expected = 0;
    const bool valid = referenceInt(bytes, expected);
    int got = -7;
    check(TextUtil::tryToInt(bytes, got) == valid, "tryToInt disagrees with strict decimal");
    try {
        got = TextUtil::toInt(bytes);
        check(valid && got == expected, "toInt accepted or misread a number");
    } catch (const ConsoleError &e) {
        check(!valid && e.kind() == ConsoleError::Kind::Conversion, "toInt refused a number");
    }
    try {
        got = TextUtil::toInt(QString::fromLatin1(bytes));
        check(valid && got == expected, "toInt(QString) accepted or misread a number");
    } catch (const ConsoleError &) {
        check(!valid, "toInt(QString) refused a number");
    }
    refusesOnlyWithConsoleError([&] { (void)TextUtil::toInt(text16); });

    checkMessageDecoders(bytes);

    // The small text helpers at their edges.
    const qsizetype count = size ? qsizetype(qint8(data[size - 1])) : 0;
    check(TextUtil::leftOf(text949, count).size() == std::clamp<qsizetype>(count, 0, text949.size()), "leftOf");
    (void)TextUtil::rightOf(text949, count);
    (void)TextUtil::tokenBefore(text949, QLatin1Char('~'));
    (void)TextUtil::trimOrZero(text16);
    (void)TextUtil::folderOf(text949);
    const QByteArrayView trimmed = TextUtil::trimmed(bytes);
    check(trimmed.isEmpty() || (quint8(trimmed.front()) > 32 && quint8(trimmed.back()) > 32), "trimmed bytes");
    check(TextUtil::trimmed(QString::fromLatin1(bytes)) == QString::fromLatin1(trimmed), "trimmed text and bytes disagree");
    return 0;
}

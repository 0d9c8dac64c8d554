/*
 * Translates line state and role codes into the Korean status text and category letter, and maps a
 * stored status text back to the LineStatus that PartyTable::recount and PartyFilter work with.
 * Each public pair of overloads ends in one template, so a code gives the same answer in either
 * string form; only the number reading differs. One constant table serves both directions between
 * status and text. The phone rule stands apart and works on views, and nothing here keeps state
 * between calls.
 */
#include "PartyCodes.h"

#include "base/TextUtil.h"

namespace PartyCodes {

namespace {
// A code's number: trimmed, and an empty code reads as 0; anything else but a
// decimal integer throws, as every conversion of the console does.
int codeValue(QLatin1String code)
{
    const QByteArrayView bytes = TextUtil::trimmed(QByteArrayView(code.data(), code.size()));
    if (bytes.isEmpty()) return 0;
    // A single digit is answered here without calling the general conversion; signs, longer
    // numbers and bad texts go on to toInt.
    if (bytes.size() == 1 && bytes.front() >= '0' && bytes.front() <= '9') return bytes.front() - '0';
    return TextUtil::toInt(bytes);
}

// A code already decoded (typed, or not ASCII as it came): rare, read as a string.
int codeValue(QStringView code)
{
    return TextUtil::toInt(TextUtil::trimOrZero(code.toString()));
}

template <typename Text> QString statusFor(Text connectState, Text location)
{
    // An empty state reads as 0 and so shows as "끊김". A number outside 0 to 5 gives an empty text,
    // which lineStatus files under Other.
    switch (codeValue(connectState)) {
    case 0: return QStringLiteral("끊김");
    case 1: return QStringLiteral("종료");
    case 2: return QStringLiteral("연결");
    case 3:
        // The location is compared as text and not trimmed, so "1024" matches but " 1024" falls
        // through to the empty text.
        if (location == QLatin1String("1024")) return QStringLiteral("대기");
        if (location == QLatin1String("1025")) return QStringLiteral("보류");
        if (location == QLatin1String("1026")) return QStringLiteral("뮤직");
        return QString();
    case 4: return QStringLiteral("듣기");
    case 5: return location == QLatin1String("1") ? QStringLiteral("대화") : QStringLiteral("OP대화");
    default: return QString();
    }
}

template <typename Text> QString letterFor(Text isModerator)
{
    // An empty role code reads as 0 and gives "G"; numbers other than 0, 1 and 2, negative ones
    // included, give "A".
    switch (codeValue(isModerator)) {
    case 0: return QStringLiteral("G");
    case 1: return QStringLiteral("H");
    case 2: return QStringLiteral("O");
    default: return QStringLiteral("A");
    }
}
} // namespace

QString statusText(QStringView connectState, QStringView location)
{
    return statusFor(connectState, location);
}

QString statusText(QLatin1String connectState, QLatin1String location)
{
    return statusFor(connectState, location);
}

QString categoryLetter(QStringView isModerator)
{
    return letterFor(isModerator);
}

QString categoryLetter(QLatin1String isModerator)
{
    return letterFor(isModerator);
}

bool countsAsPresent(QStringView connectState)
{
    // Stored states were checked when stored; a text that is not a number never counts.
    if (connectState.isEmpty()) return false;
    qint64 v = 0;
    qsizetype i = 0;
    const bool negative = connectState.front() == QLatin1Char('-');
    if (negative || connectState.front() == QLatin1Char('+')) ++i;
    // A sign with no digits after it is not a number.
    if (i == connectState.size()) return false;
    for (; i < connectState.size(); ++i) {
        const char16_t c = connectState.at(i).unicode();
        if (c < '0' || c > '9') return false;
        // Once v reaches 1000000 it stops growing, so a long run of digits cannot overflow:
        // "123456789" stays at 1234567. The loop still goes on, because a later non-digit must
        // reject the text.
        if (v < 1000000) v = v * 10 + (c - '0');
    }
    return !negative && v >= 2;
}

namespace {
struct StatusName
{
    LineStatus status;
    const char16_t *text;
};
// Each text must be exactly two UTF-16 units, since lineStatus compares only text[0] and text[1]
// after checking for size 2; a longer text needs a case of its own there.
constexpr StatusName kStatusNames[] = {
    {LineStatus::Talk, u"대화"},   {LineStatus::Listen, u"듣기"}, {LineStatus::Music, u"뮤직"},
    {LineStatus::Wait, u"대기"},   {LineStatus::Hold, u"보류"},   {LineStatus::Ended, u"종료"},
    {LineStatus::Dropped, u"끊김"}, {LineStatus::Connected, u"연결"},
};
} // namespace

LineStatus lineStatus(QStringView conStatus)
{
    // Asked on every stored change: the two characters are compared directly.
    if (conStatus.size() == 2) {
        const char16_t first = conStatus.at(0).unicode(), second = conStatus.at(1).unicode();
        for (const StatusName &n : kStatusNames)
            if (n.text[0] == first && n.text[1] == second) return n.status;
        return LineStatus::Other;
    }
    if (conStatus == QStringView(u"OP대화")) return LineStatus::Talk; // the operator's line talking
    return LineStatus::Other;
}

QString lineStatusName(LineStatus status)
{
    for (const StatusName &n : kStatusNames)
        if (n.status == status) return QString::fromUtf16(n.text);
    // Reached for Other and Count, which have no entry in the table.
    return QStringLiteral("기타");
}

QStringView phoneRuleView(QStringView phone)
{
    while (!phone.isEmpty() && phone.front().unicode() <= 32) phone = phone.sliced(1);
    while (!phone.isEmpty() && phone.back().unicode() <= 32) phone.chop(1);
    // Each prefix goes at most once and in this order, with no trimming in between: " -0311234"
    // becomes "1234", while "031-1234" keeps its dash as "-1234". The result points into the
    // caller's text, which must outlive it.
    if (phone.startsWith(QLatin1Char('-'))) phone = phone.sliced(1);
    if (phone.startsWith(QLatin1String("031"))) phone = phone.sliced(3);
    return phone;
}

QString phoneRule(const QString &phone)
{
    const QStringView p = phoneRuleView(phone);
    // The view is only ever shortened, so an equal size means nothing was removed and the string
    // itself is returned without copying its characters.
    return p.size() == phone.size() ? phone : p.toString();
}

} // namespace PartyCodes

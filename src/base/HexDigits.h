#pragma once
// The one table of hexadecimal digits: checksums, wide texts and the launch
// cipher all write upper-case digits and read either case.
#include <QByteArray>

namespace HexDigits {

inline constexpr char kUpper[] = "0123456789ABCDEF";

// Value of one hex digit, or -1 for anything else.
constexpr int value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two upper-case digits of one byte.
inline void appendPair(QByteArray &out, unsigned char byte)
{
    out.append(kUpper[byte >> 4]);
    out.append(kUpper[byte & 0x0F]);
}

} // namespace HexDigits

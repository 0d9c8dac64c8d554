#pragma once
// The link a conference's web page opens the console with:
//   orvanta-console://launch?key=K&pass=P&dir=D&role=R
// where K, P and D are the scrambled launch parameters and every value may be
// percent-encoded. It carries exactly the four launch arguments, nothing else.
#include <QString>
#include <QStringList>
#include <optional>

namespace LaunchLink {

// A scrambled parameter decodes to at most 255 bytes: 510 hexadecimal digits. The
// role is held to the same bound. A longer link is refused before it is looked into.
inline constexpr qsizetype kMaxValueLength = 510;
inline constexpr qsizetype kMaxLinkLength = 4096;

// The four launch arguments in their command-line order (key, passcode, directory
// number, role), or nothing for a link that is malformed, names another scheme or
// host, lacks a value, carries one twice or one it does not know, is too long, or
// decodes to a control character or to bytes that are not UTF-8.
std::optional<QStringList> arguments(QStringView link);

} // namespace LaunchLink

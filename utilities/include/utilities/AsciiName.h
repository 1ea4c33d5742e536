#pragma once
// The rule for names the device keeps in 7-bit codes (voice names, the multi's name). The yen
// sign, which Japanese keyboards type for the backslash, becomes the backslash (0xA5 to 0x5C);
// any other character from 0x80 to 0xFF is refused. Codes above 0xFF pass, as the device's own
// editor lets them.

#include <QString>

#include <optional>

namespace NS_Utilities {

QString withBackslashForYen(QString name);

// The name to store, or nothing when it holds a refused character.
std::optional<QString> asciiName(const QString& name);

} // namespace NS_Utilities

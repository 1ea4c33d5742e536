/*
 * Turns yen signs into backslashes first, because the yen sign itself lies in the range 0x80 to
 * 0xFF that gets a name refused; characters above 0xFF pass.
 */
#include "utilities/AsciiName.h"

namespace NS_Utilities {

namespace {
constexpr char16_t kYen = 0xA5;
constexpr char16_t kBackslash = 0x5C;
} // namespace

QString withBackslashForYen(QString name)
{
    return name.replace(QChar(kYen), QChar(kBackslash));
}

std::optional<QString> asciiName(const QString& name)
{
    const QString replaced = withBackslashForYen(name);
    for (const QChar c : replaced) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0xFF)
            return std::nullopt;
    }
    return replaced;
}

} // namespace NS_Utilities

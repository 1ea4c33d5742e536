#include "utilities/AsciiName.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiName, TheYenSignBecomesTheBackslashAndOtherEightBitCodesAreRefused)
{
    const struct {
        QString typed;
        // No value means refused, whereas an empty name is accepted and stays empty.
        std::optional<QString> stored;
    } cases[] = {
        {QStringLiteral("Plain Name"), QStringLiteral("Plain Name")},
        {QString(), QString()},
        {QStringLiteral("A\u00A5B"), QStringLiteral("A\\B")},
        {QStringLiteral("Caf\u00E9"), std::nullopt},
        {QStringLiteral("\u0080"), std::nullopt},
        {QStringLiteral("\u00FF"), std::nullopt},
        {QStringLiteral("\u007F"), QStringLiteral("\u007F")},
        {QStringLiteral("\u0100\u3042"), QStringLiteral("\u0100\u3042")}, // above 0xFF: let through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(NS_Utilities::asciiName(c.typed), c.stored);
    }
    // This function only swaps the yen sign and lets through a character that asciiName refuses.
    EXPECT_EQ(NS_Utilities::withBackslashForYen(QStringLiteral("\u00A5\u00E9")), QStringLiteral("\\\u00E9"));
}

} // namespace

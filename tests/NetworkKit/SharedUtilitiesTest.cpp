/*
 * Pins two small conversions between text and typed values: hex colour strings and integers to
 * HexColor, and the raw strings of the DevelopmentStatus enums to and from their cases. The
 * parsers answer with an optional, so malformed input shows up as an empty result.
 */
#include "NetworkKit/DevelopmentStatus.h"
#include "QtPrinters.h"
#include "Support/HexColor.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedUtilitiesTest, hexColours)
{
    const auto rgb = [](int r, int g, int b) { return HexColor{r / 255.0, g / 255.0, b / 255.0, 1.0}; };
    // Three digits are doubled, so #F0A means FF 00 AA. "0x0FFF" has the right length of six, yet
    // fails because x is no hex digit; spaces and a second # are not skipped either.
    const std::pair<const char *, std::optional<HexColor>> rows[] = {
        {"#FF3A30", rgb(0xFF, 0x3A, 0x30)},
        {"FF3A30", rgb(0xFF, 0x3A, 0x30)},
        {"ff3a30", rgb(0xFF, 0x3A, 0x30)},
        {"#F0A", rgb(0xFF, 0x00, 0xAA)},
        {"#000", rgb(0, 0, 0)},
        {"#FF3A3", std::nullopt},
        {"#FF3A30FF", std::nullopt},
        {"##FF3A30", std::nullopt},
        {"#GG0000", std::nullopt},
        {"0x0FFF", std::nullopt},
        {" FF3A30", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(HexColor::fromHexString(QString::fromUtf8(text)), expected) << text;

    EXPECT_EQ(HexColor::fromHexString(QStringLiteral("#FFFFFF"), 0.5)->alpha, 0.5);
    EXPECT_EQ(HexColor::fromHex(0xFFFFFF), rgb(255, 255, 255));
    // 0xFFFFFF is the top of the range; one more is refused, not cut down to 24 bits.
    EXPECT_FALSE(HexColor::fromHex(0x1000000).has_value());
    EXPECT_FALSE(HexColor::fromHex(-1).has_value());
}

TEST(SharedUtilitiesTest, developmentStatusRawValues)
{
    using namespace DevelopmentStatus;
    QStringList texts;
    for (ApplicationType type : allApplicationTypes) {
        texts << rawValue(type);
        EXPECT_EQ(applicationTypeFromRawValue(rawValue(type)), type);
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("GitHub"), QStringLiteral("GitLab"), QStringLiteral("bitbucket")}));
    // Lookup is case sensitive, and the raw text may differ from the enumerator: pullRequest is
    // written "pullrequest".
    EXPECT_FALSE(applicationTypeFromRawValue(QStringLiteral("github")).has_value());
    EXPECT_EQ(dataTypeFromRawValue(QStringLiteral("pullrequest")), DataType::pullRequest);
    EXPECT_FALSE(dataTypeFromRawValue(QStringLiteral("pullRequest")).has_value());
}

} // namespace

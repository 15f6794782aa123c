/*
 * Checks colour parsing, palette-based colours and two image helpers against fixed expected
 * values. The hex and fill size tests walk tables of cases, where an empty expectation means the
 * helper must refuse the input. The palette test passes its own light and dark palettes, so the
 * desktop's theme has no part in the result. The image tests draw small pictures in memory and
 * read back sizes and pixels.
 */
#include "UI/Appearance.h"
#include "UI/ImageTools.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

TEST(AppearanceTest, hexColoursAreSixDigitsOrNothing)
{
    struct Case
    {
        QString text;
        std::optional<QRgb> expected;
    };
    const Case cases[] = {
        {u"  #2488f5\n"_s, qRgb(36, 136, 245)}, // blanks and case do not matter
        {u"2488F5"_s, qRgb(36, 136, 245)},
        {u"#000000"_s, qRgb(0, 0, 0)},
        {u"#FFF"_s, std::nullopt},        // three digits
        {u"2488F5FF"_s, std::nullopt},    // eight digits
        {u"GGGGGG"_s, std::nullopt},      // not hex: no colour, not black
        {u"12ZZZZ"_s, std::nullopt},      // a hex prefix is not enough
        {u"##2488F"_s, std::nullopt},     // only one "#" is dropped
        {u"0X1234"_s, std::nullopt},      // no number prefix
        {u"+12345"_s, std::nullopt},      // no sign
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QColor> colour = Appearance::colorFromHex(c.text);
        // This has to be an ASSERT: if a text that should parse gave nothing, reading colour->
        // below would touch an empty optional.
        ASSERT_EQ(colour.has_value(), c.expected.has_value()) << c.text.toStdString();
        if (c.expected) {
            EXPECT_EQ(colour->rgba(), *c.expected) << c.text.toStdString();
        }
    }
}

TEST(AppearanceTest, darkIsReadFromThePalette)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 42));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));

    EXPECT_FALSE(Appearance::isDark(light));
    EXPECT_TRUE(Appearance::isDark(dark));
    EXPECT_EQ(Appearance::color(Appearance::Color::jiraBlue, light), QColor(36, 136, 245));
    EXPECT_EQ(Appearance::color(Appearance::Color::border, light), QColor(223, 226, 229));
    EXPECT_NE(Appearance::color(Appearance::Color::appWhite, dark), QColor(Qt::white));
    // Label colours follow the palette's text, at lower strength for the lesser ones.
    EXPECT_EQ(Appearance::color(Appearance::Color::textPrimary, dark), QColor(230, 230, 230));
    // Secondary text is the palette's text colour with less alpha. rgb() leaves the alpha out, so
    // the hue and the strength are checked apart.
    const QColor secondary = Appearance::color(Appearance::Color::textSecondary, light);
    EXPECT_EQ(secondary.rgb(), QColor(Qt::black).rgb());
    EXPECT_LT(secondary.alphaF(), 1.0);
}

TEST(AppearanceTest, fillSizeCoversTheTargetAtTheSameAspect)
{
    struct Case
    {
        QSize image, target, expected;
    };
    // The larger of the two side ratios sets the scale. For 100x50 into 30x30 they are 0.3 and
    // 0.6, and 0.6 gives 60x30, which covers the target and overhangs in width. A zero side on
    // either size gives {}, which is the invalid QSize of -1 by -1 and not 0x0.
    const Case cases[] = {
        {{100, 50}, {30, 30}, {60, 30}},
        {{100, 50}, {10, 40}, {80, 40}},
        {{7, 3}, {3, 3}, {7, 3}},
        {{50, 50}, {100, 20}, {100, 100}},
        {{0, 50}, {10, 10}, {}},
        {{10, 10}, {0, 10}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageTools::fillSize(c.image, c.target), c.expected) << c.image.width() << "x" << c.image.height();

    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const auto resized = ImageTools::resizedToFill(image, {30, 30});
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->size(), QSize(60, 30));
    EXPECT_FALSE(ImageTools::resizedToFill(QImage(), {30, 30}).has_value());
}

TEST(AppearanceTest, tintKeepsTransparencyAndColoursTheRest)
{
    // Pixel 0 is clear, pixel 1 opaque and pixel 2 half transparent, one for each way a tint can
    // meet alpha.
    QImage icon(4, 1, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixelColor(1, 0, Qt::black);
    icon.setPixelColor(2, 0, QColor(0, 0, 0, 128));
    const QImage tinted = ImageTools::tinted(icon, Qt::blue).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tinted.pixelColor(1, 0), QColor(Qt::blue));
    // One step of tolerance, as alpha can shift by rounding when the tint is painted and the
    // format converted.
    EXPECT_NEAR(tinted.pixelColor(2, 0).alpha(), 128, 1);
    EXPECT_EQ(tinted.pixelColor(2, 0).blue(), 255);
}

} // namespace

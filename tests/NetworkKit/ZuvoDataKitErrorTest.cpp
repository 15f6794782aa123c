/*
 * Checks what ZuvoDataKitError shows to the user, namely title, description and field errors, and
 * which errors count as equal.
 */
#include "Support/ZuvoDataKitError.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ZuvoDataKitErrorTest, casesWithoutPayloadUseTheDefaultTitleAndTheirOwnText)
{
    const ZuvoDataKitError cases[] = {ZuvoDataKitError::serialization(), ZuvoDataKitError::parsing(),
                                      ZuvoDataKitError::coreData(), ZuvoDataKitError::empty(),
                                      ZuvoDataKitError::noAccount()};
    QStringList descriptions;
    for (const auto &error : cases) {
        EXPECT_EQ(error.title(), ZuvoDataKitError::defaultTitle());
        EXPECT_FALSE(error.description().isEmpty());
        // A text that starts with its lookup key means that no translation was found for it.
        EXPECT_FALSE(error.description().startsWith(QLatin1String("ZuvoError_"))) << "a raw key is shown";
        EXPECT_FALSE(error.dictionary().has_value());
        descriptions << error.description();
    }
    descriptions.removeDuplicates();
    // If two of the five cases shared a text, removing duplicates would leave fewer than five.
    EXPECT_EQ(descriptions.size(), 5);
    EXPECT_FALSE(ZuvoDataKitError::defaultTitle().startsWith(QLatin1String("ErrorHandler_")));
}

TEST(ZuvoDataKitErrorTest, customKeepsItsTextsEvenWhenEmpty)
{
    // An empty title given by the caller is kept as it is; the default title does not step in for
    // it.
    const auto error = ZuvoDataKitError::custom(QString(), QStringLiteral("message"),
                                                ZuvoDataKitError::FieldErrors{{QStringLiteral("summary"),
                                                                               QStringLiteral("required")}});
    EXPECT_TRUE(error.title().isEmpty());
    EXPECT_EQ(error.description(), QStringLiteral("message"));
    ASSERT_TRUE(error.dictionary().has_value());
    EXPECT_EQ(error.dictionary()->value(QStringLiteral("summary")), QStringLiteral("required"));
}

TEST(ZuvoDataKitErrorTest, equality)
{
    // a and b differ only in their field errors and are still equal, while another message is
    // enough to set c apart. Code that cares about field errors has to compare dictionary()
    // itself.
    const auto a = ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("m"),
                                            ZuvoDataKitError::FieldErrors{{QStringLiteral("k"), QStringLiteral("v")}});
    const auto b = ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("m"));
    const auto c = ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("other"));
    EXPECT_EQ(a, b) << "field errors are not compared";
    EXPECT_NE(a, c);
    EXPECT_EQ(ZuvoDataKitError::empty(), ZuvoDataKitError::empty());
    EXPECT_NE(ZuvoDataKitError::empty(), ZuvoDataKitError::serialization());
    // Title and text are the same as those of empty() here, so only the kind of error can make the
    // two unequal.
    const auto titledLikeDefault =
        ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), ZuvoDataKitError::empty().description());
    EXPECT_NE(titledLikeDefault, ZuvoDataKitError::empty()) << "custom never equals a case without payload";
}

} // namespace

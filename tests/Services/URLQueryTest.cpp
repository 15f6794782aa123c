/*
 * Checks how query items of an address are replaced, added and removed, and how avatar addresses
 * are built from those steps. Results of the item functions are compared as text, so a bare
 * question mark or a different escape counts as a difference.
 */
#include "Services/URLQuery.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Strict parsing does not repair a mistyped address in a test; it gives an invalid QUrl.
QUrl url(const QString &text)
{
    return QUrl(text, QUrl::StrictMode);
}

TEST(URLQueryTest, settingQueryItemsKeepsOtherItemsAndReplacesByNameInAnyCase)
{
    struct Case
    {
        const char *name;
        QString url;
        URLQuery::Parameters parameters;
        QString expected;
    };
    // A parameter first drops the items of its name in any case, then adds its own at the end:
    // SIZE=small&b=1&size=large with size xxxlarge becomes b=1&size=xxxlarge. Without a value it
    // only removes. Kept items stay escaped as they were, such as a%26b.
    const Case cases[] = {
        {"appendsAfterKeptItems", u"https://x.test/a?s=48&d=mm"_s, {{u"format"_s, QVariant(u"png"_s)}},
         u"https://x.test/a?s=48&d=mm&format=png"_s},
        {"dropsEveryItemOfTheNameInAnyCase", u"https://x.test/a?SIZE=small&b=1&size=large"_s,
         {{u"size"_s, QVariant(u"xxxlarge"_s)}}, u"https://x.test/a?b=1&size=xxxlarge"_s},
        {"absentValueOnlyRemoves", u"https://x.test/a?b=1&c=2"_s, {{u"B"_s, std::nullopt}}, u"https://x.test/a?c=2"_s},
        {"emptyQueryLeavesAQuestionMark", u"https://x.test/a"_s, {{u"b"_s, std::nullopt}}, u"https://x.test/a?"_s},
        {"noParametersNoChange", u"https://x.test/a?B=1"_s, {}, u"https://x.test/a?B=1"_s},
        {"numbersAndBooleansAsText", u"https://x.test/a"_s,
         {{u"n"_s, QVariant(48)}, {u"on"_s, QVariant(true)}}, u"https://x.test/a?n=48&on=true"_s},
        {"delimitersInValuesAreEscaped", u"https://x.test/a?q=a%26b"_s, {{u"r"_s, QVariant(u"c&d=e#f"_s)}},
         u"https://x.test/a?q=a%26b&r=c%26d%3De%23f"_s},
        {"percentSignsSurvive", u"https://x.test/a"_s, {{u"p"_s, QVariant(u"100%"_s)}}, u"https://x.test/a?p=100%25"_s},
        {"keepsTheFragment", u"https://x.test/a?b=1#top"_s, {{u"c"_s, QVariant(2)}}, u"https://x.test/a?b=1&c=2#top"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(URLQuery::settingQueryItems(url(c.url), c.parameters), c.expected) << c.name;
}

TEST(URLQueryTest, avatarAddressesAskForLargePNGs)
{
    EXPECT_EQ(URLQuery::avatarURL(url(u"https://secure.gravatar.com/avatar/ab?s=48&d=mm"_s)),
              url(u"https://secure.gravatar.com/avatar/ab?s=48&d=mm&format=png"_s));
    // SIZE goes and the new size follows avatarId; the address above keeps s=48 and gains only the
    // format.
    EXPECT_EQ(URLQuery::avatarURL(url(u"https://site.test/secure/useravatar?SIZE=small&avatarId=10"_s)),
              url(u"https://site.test/secure/useravatar?avatarId=10&size=xxxlarge&format=png"_s));
    EXPECT_EQ(URLQuery::pngFormatURL(url(u"https://site.test/i?format=gif"_s)), url(u"https://site.test/i?format=png"_s));
    EXPECT_EQ(URLQuery::removingQueryItem(url(u"https://site.test/i?a=1&b=2"_s), u"a"_s), u"https://site.test/i?b=2"_s);
    // The new item takes the spelling of the request, A, not that of the item it replaces.
    EXPECT_EQ(URLQuery::settingQueryItem(url(u"https://site.test/i?a=1"_s), u"A"_s, QVariant(3)),
              u"https://site.test/i?A=3"_s);
}

} // namespace

/*
 * Checks that account and authentication types survive conversion to their raw text and back, that
 * parsing takes nothing but the exact text, and that default account values hold only a web
 * protocol.
 */
#include "Accounts/AccountManagerService.h"

#include <gtest/gtest.h>

TEST(AccountTypeTest, RawValuesRoundTripAndMatchExactly)
{
    for (AccountType type : {AccountType::server, AccountType::cloud})
        EXPECT_EQ(accountTypeFromRawValue(rawValue(type)), type);
    for (AuthenticationType type : {AuthenticationType::cookie, AuthenticationType::basic, AuthenticationType::OAuth2})
        EXPECT_EQ(authenticationTypeFromRawValue(rawValue(type)), type);
    EXPECT_EQ(rawValue(AuthenticationType::OAuth2), QStringLiteral("OAUTH2.0"));

    // Parsing neither trims nor ignores case: "CLOUD " fails for its trailing space and "oauth2.0"
    // for its case. Empty and null text match no type.
    for (const QString &text : {QStringLiteral("server"), QStringLiteral(""), QString(), QStringLiteral("CLOUD "),
                                QStringLiteral("Basic"), QStringLiteral("oauth2.0")}) {
        EXPECT_FALSE(accountTypeFromRawValue(text)) << text.toStdString();
        EXPECT_FALSE(authenticationTypeFromRawValue(text)) << text.toStdString();
    }
}

TEST(AccountTypeTest, DefaultValuesAreThoseOfNoAccount)
{
    CurrentAccountValues values;
    EXPECT_EQ(values.webProtocol, QStringLiteral("https://"));
    EXPECT_FALSE(values.hostname);
    EXPECT_FALSE(values.username);
    EXPECT_FALSE(values.password);
    EXPECT_FALSE(values.accountType);
    EXPECT_FALSE(values.authenticationType);
    EXPECT_FALSE(values.sessionCookie);
}
